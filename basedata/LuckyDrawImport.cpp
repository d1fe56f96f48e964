#include "LuckyDrawImport.h"

#include "Errors.h"
#include "LuckyDrawSource.h"
#include "Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace LuckyDrawImport {
namespace {

struct KindSpec {
    const char* table;
    const char* projectColumn;
    const char* orderColumn;
    QStringList columns;
};

KindSpec specOf(Kind kind) {
    switch (kind) {
    case Kind::Teams:
        return {"cj_psnteam", "ct_file", "ct_index", {QStringLiteral("ct_index"), QStringLiteral("ct_team")}};
    case Kind::Names:
        return {"cj_person",
                "pn_file",
                "pn_num",
                {QStringLiteral("pn_num"), QStringLiteral("pn_verify"), QStringLiteral("pn_team"),
                 QStringLiteral("pn_tel"), QStringLiteral("pn_remark"), QStringLiteral("pn_photoname"),
                 QStringLiteral("pn_photopath")}};
    case Kind::Prizes:
        return {"cj_jianpin",
                "jx_file",
                "jx_index",
                {QStringLiteral("jx_level"), QStringLiteral("jx_index"), QStringLiteral("jx_caption"),
                 QStringLiteral("jx_md"), QStringLiteral("jx_jiabin"), QStringLiteral("jx_photoname"),
                 QStringLiteral("jx_photopath"), QStringLiteral("jx_qty"), QStringLiteral("jx_per"),
                 QStringLiteral("jx_mod"), QStringLiteral("jx_count"), QStringLiteral("jx_remark")}};
    case Kind::Winners:
        break;
    }
    return {"win_rut",
            "jw_file",
            "jw_num",
            {QStringLiteral("jw_num"), QStringLiteral("jw_lvidx"), QStringLiteral("jw_level"),
             QStringLiteral("jw_idxtime"), QStringLiteral("jw_idxsort"), QStringLiteral("jw_invalid")}};
}

// A failure of one row: the row's place in the source and its key.
struct RowError {
    int row;
    QString key;
    Outcome::Why why;
    QStringList args;
    QString reason;
};

// A number column holding something else than a whole number.
struct NotWhole {
    QStringList args; // column, value
};

// A text as the program stores it: a missing value is the empty text, never NULL.
QString text(const QVariant& v) {
    QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

// A whole number: a missing or empty value is 0; anything else must be a whole number.
int number(const QVariant& v, const QString& column) {
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toInt();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return 0;
    bool good = false;
    const int n = s.toInt(&good);
    if (!good) {
        const double d = s.toDouble(&good);
        if (good && d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<int>(d))
            return static_cast<int>(d);
        throw NotWhole{{column, s}};
    }
    return n;
}

QSqlQuery prepared(const QString& connection, const QString& sql) {
    QSqlQuery q(Sql::database(connection));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text() + QStringLiteral("\n\n") + sql);
    return q;
}

void exec(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(q.lastError().text().trimmed());
}

} // namespace

QString sourceTable(Kind kind) {
    return QString::fromLatin1(specOf(kind).table);
}

Outcome run(Kind kind, LuckyDrawSource& source, const Target& target, const Progress& progress) {
    const KindSpec spec = specOf(kind);
    const QString table = QString::fromLatin1(spec.table);
    Outcome out;
    out.table = table;
    try {
        const SourceRows rows = source.read(table, QString::fromLatin1(spec.projectColumn), target.source,
                                            QString::fromLatin1(spec.orderColumn), spec.columns);
        const int total = static_cast<int>(rows.rows.size());
        if (progress)
            progress(0, total);

        Transaction tx(target.connection);
        QSqlQuery insert;
        QSqlQuery exists;
        switch (kind) {
        case Kind::Teams:
            Sql::exec(target.connection, QStringLiteral("delete from psnteam where ct_file=?"),
                      {target.project});
            insert = prepared(
                target.connection,
                QStringLiteral("insert into psnteam(ct_file,ct_index,ct_team,ct_sort) values(?,?,?,?)"));
            break;
        case Kind::Names:
            Sql::exec(target.connection, QStringLiteral("delete from psnperson where pn_file=?"),
                      {target.project});
            insert = prepared(target.connection,
                              QStringLiteral("insert into psnperson(pn_file,pn_num,pn_verify,pn_team,pn_tel,"
                                             "pn_remark,pn_photoname,pn_photopath) values(?,?,?,?,?,?,?,?)"));
            break;
        case Kind::Prizes:
            Sql::exec(target.connection, QStringLiteral("delete from jianpin where jx_file=?"),
                      {target.project});
            insert = prepared(target.connection,
                              QStringLiteral("insert into jianpin(jx_file,jx_level,jx_index,jx_caption,jx_md,"
                                             "jx_jiabin,jx_photoname,jx_photopath,jx_qty,jx_per,jx_mod,"
                                             "jx_count,jx_remark) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"));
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
            const QString key = text(kind == Kind::Prizes ? r.at(1) : r.at(0));
            try {
                switch (kind) {
                case Kind::Teams:
                    exec(insert, {target.project, text(r.at(0)), text(r.at(1)),
                                  QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))});
                    ++out.count;
                    break;
                case Kind::Names: {
                    QVariantList values{target.project};
                    for (const QVariant& v : r)
                        values.append(text(v));
                    exec(insert, values);
                    ++out.count;
                    break;
                }
                case Kind::Prizes: {
                    QVariantList values{target.project};
                    for (int c = 0; c < r.size(); ++c) {
                        if (c >= 7 && c <= 10)
                            values.append(number(r.at(c), spec.columns.at(c)));
                        else
                            values.append(text(r.at(c)));
                    }
                    exec(insert, values);
                    ++out.count;
                    break;
                }
                case Kind::Winners: {
                    const int batch = number(r.at(3), spec.columns.at(3));
                    const int order = number(r.at(4), spec.columns.at(4));
                    exec(exists, {target.project, key});
                    const int tc = exists.next() ? exists.value(0).toInt() : 0;
                    exists.finish();
                    if (tc == 0) {
                        exec(insert, {target.project, key, text(r.at(1)), text(r.at(2)), batch, order,
                                      text(r.at(5)), target.user, today});
                        ++out.count;
                    }
                    break;
                }
                }
            } catch (const NotWhole& e) {
                throw RowError{i, key, Outcome::Why::NotWholeNumber, e.args, QString()};
            } catch (const DbError& e) {
                throw RowError{i, key, Outcome::Why::Database, {}, e.message()};
            }
            if (progress)
                progress(i, total);
        }
        tx.commit();
    } catch (const RowError& e) {
        out.ok = false;
        out.row = e.row;
        out.key = e.key;
        out.why = e.why;
        out.args = e.args;
        out.reason = e.reason;
    } catch (const SourceError& e) {
        out.ok = false;
        out.why = Outcome::Why::Source;
        out.fault = e.fault;
        out.args = e.args;
        out.reason = e.message();
    } catch (const AppError& e) {
        out.ok = false;
        out.why = Outcome::Why::Database;
        out.reason = e.message();
    }
    return out;
}

} // namespace LuckyDrawImport
