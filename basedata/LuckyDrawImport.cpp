#include "LuckyDrawImport.h"

#include "Errors.h"
#include "LuckyDrawSource.h"
#include "PasteParser.h"
#include "ShownText.h"
#include "Sql.h"
#include "TextLimit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <cmath>
#include <memory>

namespace LuckyDrawImport {
namespace {

// A column the import writes: its name in both databases and, for a text, the number of
// characters the program's column holds (0: a whole number).
struct ColumnSpec {
    const char* name;
    int size;
};

struct KindSpec {
    const char* table;
    const char* projectColumn;
    const char* orderColumn;
    QVector<ColumnSpec> columns;

    QStringList names() const {
        QStringList out;
        for (const ColumnSpec& c : columns)
            out << QString::fromLatin1(c.name);
        return out;
    }
};

KindSpec specOf(Kind kind) {
    switch (kind) {
    case Kind::Teams:
        return {"cj_psnteam", "ct_file", "ct_index", {{"ct_index", 6}, {"ct_team", 20}}};
    case Kind::Names:
        return {"cj_person",
                "pn_file",
                "pn_num",
                {{"pn_num", 20},
                 {"pn_verify", 30},
                 {"pn_team", 6},
                 {"pn_tel", 20},
                 {"pn_remark", 50},
                 {"pn_photoname", 50},
                 {"pn_photopath", 200}}};
    case Kind::Prizes:
        return {"cj_jianpin",
                "jx_file",
                "jx_index",
                {{"jx_level", 20},
                 {"jx_index", 4},
                 {"jx_caption", 50},
                 {"jx_md", 6},
                 {"jx_jiabin", 80},
                 {"jx_photoname", 50},
                 {"jx_photopath", 200},
                 {"jx_qty", 0},
                 {"jx_per", 0},
                 {"jx_mod", 0},
                 {"jx_count", 0},
                 {"jx_remark", 50}}};
    case Kind::Winners:
        break;
    }
    return {"win_rut",
            "jw_file",
            "jw_num",
            {{"jw_num", 20},
             {"jw_lvidx", 4},
             {"jw_level", 20},
             {"jw_idxtime", 0},
             {"jw_idxsort", 0},
             {"jw_invalid", 1}}};
}

// A failure of one row: the row's place in the source and its key.
struct RowError {
    int row;
    QString key;
    Outcome::Why why;
    QStringList args;
    QString reason;
    int code;
};

// A value the row cannot be stored with: a number column holding something else than a
// whole number or one too large, a participant or winner number with a control character.
struct Malformed {
    Outcome::Why why;
    QStringList args; // column, value
};

// A statement of the program's database that failed, with SQLite's code.
struct Refused {
    QString reason;
    int code;
};

// A text as a pasted cell is stored: trimmed of blanks and control characters at its ends,
// cut to the column's size; a missing value is the empty text, never NULL.
QString text(const QVariant& v, const ColumnSpec& column) {
    const QString s = TextLimit::left(PasteParser::trimCell(v.toString()), column.size);
    return s.isNull() ? QStringLiteral("") : s;
}

// A whole number: a missing or empty value is 0; anything else must be a whole number that
// fits 64 bits.
qlonglong number(const QVariant& v, const ColumnSpec& column) {
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    const QString s = PasteParser::trimCell(v.toString());
    if (s.isEmpty())
        return 0;
    const QStringList args{QString::fromLatin1(column.name), s};
    bool good = false;
    const qlonglong n = s.toLongLong(&good);
    if (good)
        return n;
    const double d = s.toDouble(&good);
    if (!good || std::trunc(d) != d)
        throw Malformed{Outcome::Why::NotWholeNumber, args};
    // 2^63 is the first double beyond the range.
    if (d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw Malformed{Outcome::Why::TooLarge, args};
    return static_cast<qlonglong>(d);
}

QSqlQuery prepared(const QString& connection, const QString& sql) {
    QSqlQuery q(Sql::database(connection));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Refused{q.lastError().text().trimmed() + QStringLiteral("\n\n") + sql,
                      Sql::resultCode(q.lastError())};
    return q;
}

void exec(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, Sql::toDb(values.at(i)));
    if (!q.exec())
        throw Refused{q.lastError().text().trimmed(), Sql::resultCode(q.lastError())};
}

// A write transaction on the program's database; a refused start carries SQLite's code.
std::unique_ptr<Transaction> begin(const QString& connection) {
    try {
        return std::make_unique<Transaction>(connection);
    } catch (const DbError& e) {
        throw Refused{e.message(), e.code()};
    }
}

} // namespace

QString sourceTable(Kind kind) {
    return QString::fromLatin1(specOf(kind).table);
}

Outcome run(Kind kind, LuckyDrawSource& source, const Target& target, const Progress& progress) {
    const KindSpec spec = specOf(kind);
    const QString table = QString::fromLatin1(spec.table);
    const QVector<ColumnSpec>& cols = spec.columns;
    Outcome out;
    out.table = table;
    try {
        const SourceRows rows = source.read(table, QString::fromLatin1(spec.projectColumn), target.source,
                                            QString::fromLatin1(spec.orderColumn), spec.names());
        const int total = static_cast<int>(rows.rows.size());
        if (progress)
            progress(0, total);

        const std::unique_ptr<Transaction> tx = begin(target.connection);
        QSqlQuery insert;
        QSqlQuery exists;
        auto replace = [&](const char* deleteSql, const char* insertSql) {
            QSqlQuery remove = prepared(target.connection, QString::fromLatin1(deleteSql));
            exec(remove, {target.project});
            insert = prepared(target.connection, QString::fromLatin1(insertSql));
        };
        switch (kind) {
        case Kind::Teams:
            replace("delete from psnteam where ct_file=?",
                    "insert into psnteam(ct_file,ct_index,ct_team,ct_sort) values(?,?,?,?)");
            break;
        case Kind::Names:
            replace("delete from psnperson where pn_file=?",
                    "insert into psnperson(pn_file,pn_num,pn_verify,pn_team,pn_tel,pn_remark,pn_photoname,"
                    "pn_photopath) values(?,?,?,?,?,?,?,?)");
            break;
        case Kind::Prizes:
            replace(
                "delete from jianpin where jx_file=?",
                "insert into jianpin(jx_file,jx_level,jx_index,jx_caption,jx_md,jx_jiabin,jx_photoname,"
                "jx_photopath,jx_qty,jx_per,jx_mod,jx_count,jx_remark) values(?,?,?,?,?,?,?,?,?,?,?,?,?)");
            break;
        case Kind::Winners:
            exists =
                prepared(target.connection,
                         QStringLiteral("select count(*) as tc from win_rut where jw_file=? and jw_num=?"));
            insert =
                prepared(target.connection,
                         QStringLiteral("insert into win_rut(jw_file,jw_num,jw_lvidx,jw_level,jw_idxtime,"
                                        "jw_idxsort,jw_invalid,jw_createname,jw_createdate) "
                                        "values(?,?,?,?,?,?,?,?,?)"));
            break;
        }
        const QVariant today = Sql::toDb(target.today);

        for (int i = 1; i <= total; ++i) {
            const QVariantList& r = rows.rows.at(i - 1);
            const int keyAt = kind == Kind::Prizes ? 1 : 0;
            const QString key = text(r.at(keyAt), cols.at(keyAt));
            try {
                // No desk can type or scan such a number, so it could never be redeemed.
                if ((kind == Kind::Names || kind == Kind::Winners) && ShownText::hasControlCharacter(key))
                    throw Malformed{Outcome::Why::ControlCharacter,
                                    {QString::fromLatin1(cols.at(0).name), key}};
                switch (kind) {
                case Kind::Teams:
                    exec(insert, {target.project, key, text(r.at(1), cols.at(1)),
                                  QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))});
                    ++out.count;
                    break;
                case Kind::Names:
                case Kind::Prizes: {
                    QVariantList values{target.project};
                    for (int c = 0; c < r.size(); ++c)
                        values.append(cols.at(c).size > 0 ? QVariant(text(r.at(c), cols.at(c)))
                                                          : QVariant(number(r.at(c), cols.at(c))));
                    exec(insert, values);
                    ++out.count;
                    break;
                }
                case Kind::Winners: {
                    const qlonglong batch = number(r.at(3), cols.at(3));
                    const qlonglong order = number(r.at(4), cols.at(4));
                    exec(exists, {target.project, key});
                    const int tc = exists.next() ? exists.value(0).toInt() : 0;
                    exists.finish();
                    if (tc == 0) {
                        exec(insert,
                             {target.project, key, text(r.at(1), cols.at(1)), text(r.at(2), cols.at(2)),
                              batch, order, text(r.at(5), cols.at(5)), target.user, today});
                        ++out.count;
                    }
                    break;
                }
                }
            } catch (const Malformed& e) {
                throw RowError{i, key, e.why, e.args, QString(), 0};
            } catch (const Refused& e) {
                throw RowError{i, key, Outcome::Why::Database, {}, e.reason, e.code};
            }
            if (progress)
                progress(i, total);
        }
        try {
            tx->commit();
        } catch (const DbError& e) {
            throw Refused{e.message(), e.code()};
        }
    } catch (const RowError& e) {
        out.ok = false;
        out.row = e.row;
        out.key = e.key;
        out.why = e.why;
        out.args = e.args;
        out.reason = e.reason;
        out.code = e.code;
    } catch (const Refused& e) {
        out.ok = false;
        out.why = Outcome::Why::Database;
        out.reason = e.reason;
        out.code = e.code;
    } catch (const SourceError& e) {
        out.ok = false;
        out.why = Outcome::Why::Source;
        out.fault = e.fault;
        out.args = e.args;
        out.reason = e.message();
        out.code = e.code;
    } catch (const AppError& e) {
        out.ok = false;
        out.why = Outcome::Why::Database;
        out.reason = e.message();
    }
    return out;
}

} // namespace LuckyDrawImport
