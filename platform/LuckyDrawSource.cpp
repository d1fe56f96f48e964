#include "LuckyDrawSource.h"

#include "DataLink.h"
#include "Errors.h"
#include "Paths.h"
#include "Sql.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <mdbtools.h>

#include <algorithm>
#include <vector>

namespace {

QString quotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// --- SQLite ---

class SqliteSource : public LuckyDrawSource {
public:
    explicit SqliteSource(const QString& connection) : connection_(connection) {}

    SourceRows read(const QString& table, const QString& projectColumn, const QString& project,
                    const QString& orderColumn, const QStringList& columns) override {
        const QString sql = QStringLiteral("select * from ") + quotedName(table) + QStringLiteral(" where ") +
                            quotedName(projectColumn) + QStringLiteral(" = ? collate nocase order by ") +
                            quotedName(orderColumn) + QStringLiteral(" collate nocase");
        const QVariant known = Sql::scalar(
            connection_,
            QStringLiteral("select count(*) from sqlite_master where type in ('table', 'view') and "
                           "name = ? collate nocase"),
            {table});
        if (known.toInt() == 0)
            throw SourceError(SourceError::NoTable, {table},
                              QStringLiteral("The lucky-draw database has no table %1.").arg(table));
        QSqlQuery q;
        try {
            q = Sql::run(connection_, sql, {project});
        } catch (const DbError& e) {
            throw SourceError(SourceError::Unreadable, {table, e.message()},
                              QStringLiteral("The table %1 of the lucky-draw database cannot be read: %2")
                                  .arg(table, e.message()));
        }
        const QSqlRecord record = q.record();
        std::vector<int> at;
        for (const QString& c : columns) {
            const int i = record.indexOf(c);
            if (i < 0)
                throw SourceError(SourceError::NoColumn, {table, c},
                                  QStringLiteral("The table %1 of the lucky-draw database has no column %2.")
                                      .arg(table, c));
            at.push_back(i);
        }
        SourceRows out;
        out.columns = columns;
        while (q.next()) {
            QVariantList row;
            row.reserve(static_cast<qsizetype>(at.size()));
            for (int i : at) {
                const QVariant v = q.value(i);
                if (v.isNull()) {
                    row.append(QVariant());
                    continue;
                }
                switch (v.typeId()) {
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Int:
                    row.append(v.toInt());
                    break;
                default:
                    row.append(v);
                }
            }
            out.rows.append(row);
        }
        return out;
    }

private:
    QString connection_;
};

// --- Access (Jet 4) through libmdb ---

class AccessSource : public LuckyDrawSource {
public:
    explicit AccessSource(MdbHandle* mdb) : mdb_(mdb) {}
    ~AccessSource() override { mdb_close(mdb_); }
    AccessSource(const AccessSource&) = delete;
    AccessSource& operator=(const AccessSource&) = delete;

    SourceRows read(const QString& table, const QString& projectColumn, const QString& project,
                    const QString& orderColumn, const QStringList& columns) override {
        QByteArray name = table.toUtf8();
        MdbTableDef* def = mdb_read_table_by_name(mdb_, name.data(), MDB_TABLE);
        if (!def)
            throw SourceError(SourceError::NoTable, {table},
                              QStringLiteral("The lucky-draw database has no table %1.").arg(table));
        struct Closer {
            MdbTableDef* def;
            ~Closer() { mdb_free_tabledef(def); }
        } closer{def};
        if (!mdb_read_columns(def))
            throw SourceError(SourceError::Unreadable, {table, QString()},
                              QStringLiteral("The columns of the table %1 cannot be read.").arg(table));

        // Bound columns: the asked ones, then the project and order columns; a column asked
        // twice is bound once (libmdb keeps one buffer per column).
        QStringList wanted = columns;
        wanted << projectColumn << orderColumn;
        QStringList bound;
        std::vector<size_t> slot; // wanted index -> bound buffer
        for (const QString& w : wanted) {
            qsizetype at = -1;
            for (qsizetype b = 0; b < bound.size(); ++b)
                if (bound.at(b).compare(w, Qt::CaseInsensitive) == 0)
                    at = b;
            if (at < 0) {
                at = bound.size();
                bound << w;
            }
            slot.push_back(static_cast<size_t>(at));
        }
        std::vector<std::vector<char>> buffers(static_cast<size_t>(bound.size()),
                                               std::vector<char>(MDB_BIND_SIZE + 1, 0));
        std::vector<int> lengths(static_cast<size_t>(bound.size()), 0);
        std::vector<int> types(static_cast<size_t>(bound.size()), 0);
        mdb_set_bind_size(mdb_, MDB_BIND_SIZE);
        for (qsizetype i = 0; i < bound.size(); ++i) {
            QByteArray col = bound.at(i).toUtf8();
            const auto k = static_cast<size_t>(i);
            const int n = mdb_bind_column_by_name(def, col.data(), buffers[k].data(), &lengths[k]);
            if (n < 1)
                throw SourceError(SourceError::NoColumn, {table, bound.at(i)},
                                  QStringLiteral("The table %1 of the lucky-draw database has no column %2.")
                                      .arg(table, bound.at(i)));
            types[k] = static_cast<MdbColumn*>(def->columns->pdata[n - 1])->col_type;
        }

        auto valueOf = [&](size_t wantedAt) -> QVariant {
            const size_t k = slot[wantedAt];
            const char* text = buffers[k].data();
            switch (types[k]) {
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                if (text[0] == 0)
                    return QVariant();
                return QByteArray(text).toInt();
            default:
                return QString::fromUtf8(text);
            }
        };

        struct Keyed {
            QVariant order;
            QVariantList values;
        };
        std::vector<Keyed> found;
        const auto projectAt = static_cast<size_t>(columns.size());
        const size_t orderAt = projectAt + 1;
        mdb_rewind_table(def);
        while (mdb_fetch_row(def)) {
            if (valueOf(projectAt).toString().compare(project, Qt::CaseInsensitive) != 0)
                continue;
            Keyed row;
            row.order = valueOf(orderAt);
            row.values.reserve(columns.size());
            for (size_t k = 0; k < projectAt; ++k)
                row.values.append(valueOf(k));
            found.push_back(std::move(row));
        }
        const bool numeric =
            types[orderAt] == MDB_BYTE || types[orderAt] == MDB_INT || types[orderAt] == MDB_LONGINT;
        std::stable_sort(found.begin(), found.end(), [numeric](const Keyed& a, const Keyed& b) {
            // Missing values sort first, as the Access engine orders them.
            if (a.order.isNull() || b.order.isNull())
                return a.order.isNull() && !b.order.isNull();
            if (numeric)
                return a.order.toInt() < b.order.toInt();
            return a.order.toString().compare(b.order.toString(), Qt::CaseInsensitive) < 0;
        });
        SourceRows out;
        out.columns = columns;
        out.rows.reserve(static_cast<qsizetype>(found.size()));
        for (Keyed& k : found)
            out.rows.append(std::move(k.values));
        return out;
    }

private:
    MdbHandle* mdb_;
};

} // namespace

std::unique_ptr<LuckyDrawSource> LuckyDrawSource::openSqlite(const QString& file, const QString& connection) {
    if (!QFileInfo(file).isFile())
        throw SourceError(SourceError::FileMissing, {file},
                          QStringLiteral("The lucky-draw database %1 does not exist.").arg(file));
    // Read-only: the file is never switched to WAL and never given a table.
    try {
        Sql::openSqlite(connection, file, true);
        Sql::scalar(connection, QStringLiteral("select count(*) from sqlite_master"));
    } catch (const DbError& e) {
        throw SourceError(
            SourceError::Unreadable, {file, e.message()},
            QStringLiteral("The lucky-draw database %1 cannot be read: %2").arg(file, e.message()));
    }
    return std::make_unique<SqliteSource>(connection);
}

std::unique_ptr<LuckyDrawSource> LuckyDrawSource::openAccess(const QString& file) {
    if (!QFileInfo(file).isFile())
        throw SourceError(SourceError::FileMissing, {file},
                          QStringLiteral("The lucky-draw database %1 does not exist.").arg(file));
    const QByteArray path = QFile::encodeName(file);
    MdbHandle* mdb = mdb_open(path.constData(), MDB_NOFLAGS);
    if (!mdb)
        throw SourceError(SourceError::NotAccess, {file},
                          QStringLiteral("The lucky-draw database %1 is not an Access file.").arg(file));
    if (!mdb_read_catalog(mdb, MDB_ANY)) {
        mdb_close(mdb);
        throw SourceError(
            SourceError::NotAccess, {file},
            QStringLiteral("The catalogue of the lucky-draw database %1 cannot be read.").arg(file));
    }
    return std::make_unique<AccessSource>(mdb);
}

std::unique_ptr<LuckyDrawSource> LuckyDrawSource::open(const QString& udlPath, const QString& baseDir,
                                                       const QString& connection) {
    if (!QFileInfo(udlPath).isFile())
        throw SourceError(SourceError::LinkMissing, {udlPath},
                          QStringLiteral("The data-link file %1 does not exist.").arg(udlPath));
    DataLink link;
    QString why;
    if (!DataLink::read(udlPath, &link, &why))
        throw SourceError(SourceError::LinkUnreadable, {udlPath, why}, why);
    const QString source = link.dataSource.trimmed();
    if (source.isEmpty())
        throw SourceError(SourceError::NoDataSource, {udlPath},
                          QStringLiteral("The data-link file %1 names no Data Source.").arg(udlPath));
    const QString file = Paths::absolute(baseDir, source);
    if (link.isSqlite())
        return openSqlite(file, connection);
    if (link.isJet())
        return openAccess(file);
    throw SourceError(
        SourceError::UnknownProvider, {udlPath, link.provider},
        QStringLiteral("The data-link file %1 names the provider %2, which is neither SQLite nor "
                       "Microsoft.Jet.OLEDB.4.0.")
            .arg(udlPath, link.provider));
}
