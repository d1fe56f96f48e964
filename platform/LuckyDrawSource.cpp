#include "LuckyDrawSource.h"

#include "DataLink.h"
#include "Errors.h"
#include "Paths.h"
#include "Sql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <mdbtools.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

int LuckyDrawSource::readLimitMs = 15000;
int LuckyDrawSource::busyWaitMs = 2000;

namespace {

QString quotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// --- SQLite ---

SourceError unreadable(const QString& where, const QSqlError& error) {
    const QString reason = error.text().trimmed();
    return SourceError(SourceError::Unreadable, {where, reason},
                       QStringLiteral("The lucky-draw database %1 cannot be read: %2").arg(where, reason),
                       Sql::resultCode(error));
}

// Stops the statements of a connection that run longer than the limit: SQLite calls the
// handler every few thousand steps of its machine, and a true answer interrupts the statement.
class ReadLimit {
public:
    ReadLimit(sqlite3* db, int limitMs) : db_(db), limitMs_(limitMs) {
        clock_.start();
        sqlite3_progress_handler(db_, 1000, &ReadLimit::check, this);
    }
    ~ReadLimit() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    ReadLimit(const ReadLimit&) = delete;
    ReadLimit& operator=(const ReadLimit&) = delete;
    bool expired() const { return expired_; }

private:
    static int check(void* self) {
        auto* limit = static_cast<ReadLimit*>(self);
        limit->expired_ = limit->clock_.elapsed() > limit->limitMs_;
        return limit->expired_ ? 1 : 0;
    }
    sqlite3* db_;
    int limitMs_;
    QElapsedTimer clock_;
    bool expired_ = false;
};

class SqliteSource : public LuckyDrawSource {
public:
    explicit SqliteSource(const QString& connection) : connection_(connection) {}

    SourceRows read(const QString& table, const QString& projectColumn, const QString& project,
                    const QString& orderColumn, const QStringList& columns) override {
        const QSqlDatabase db = Sql::database(connection_);
        {
            QSqlQuery known(db);
            if (!known.prepare(QStringLiteral("select count(*) from sqlite_master where type in ('table', "
                                              "'view') and name = ? collate nocase")))
                throw unreadable(table, known.lastError());
            known.addBindValue(table);
            if (!known.exec() || !known.next())
                throw unreadable(table, known.lastError());
            if (known.value(0).toInt() == 0)
                throw SourceError(SourceError::NoTable, {table},
                                  QStringLiteral("The lucky-draw database has no table %1.").arg(table));
        }
        const QString sql = QStringLiteral("select * from ") + quotedName(table) + QStringLiteral(" where ") +
                            quotedName(projectColumn) + QStringLiteral(" = ? collate nocase order by ") +
                            quotedName(orderColumn) + QStringLiteral(" collate nocase");
        const ReadLimit limit(Sql::sqliteHandle(connection_), readLimitMs);
        auto failed = [&](const QSqlError& error) {
            if (limit.expired()) {
                const QString seconds = QString::number((readLimitMs + 999) / 1000);
                return SourceError(SourceError::TimedOut, {table, seconds},
                                   QStringLiteral("Reading the table %1 of the lucky-draw database took "
                                                  "longer than %2 seconds.")
                                       .arg(table, seconds));
            }
            return unreadable(table, error);
        };
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw failed(q.lastError());
        q.addBindValue(project);
        // The first row is read here already: an endless view ends at the limit.
        if (!q.exec())
            throw failed(q.lastError());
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
            for (int i : at)
                row.append(valueOf(q.value(i)));
            out.rows.append(row);
        }
        // A read that breaks off is a failure, never the end of the table.
        if (q.lastError().isValid())
            throw failed(q.lastError());
        return out;
    }

private:
    // Whole numbers keep all their 64 bits; a floating-point value that is a whole number
    // (as some programs store them) is one too.
    static QVariant valueOf(const QVariant& v) {
        if (v.isNull())
            return QVariant();
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
            return v.toLongLong();
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18)
                return static_cast<qlonglong>(d);
            return v;
        }
        default:
            return v;
        }
    }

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

        // The type of a wanted column is the type of its bound buffer.
        auto isWhole = [&](size_t wantedAt) {
            const int type = types[slot[wantedAt]];
            return type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT;
        };
        auto valueOf = [&](size_t wantedAt) -> QVariant {
            const char* text = buffers[slot[wantedAt]].data();
            if (!isWhole(wantedAt))
                return QString::fromUtf8(text);
            if (text[0] == 0)
                return QVariant();
            return QByteArray(text).toLongLong();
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
        const bool numeric = isWhole(orderAt);
        std::stable_sort(found.begin(), found.end(), [numeric](const Keyed& a, const Keyed& b) {
            // Missing values sort first, as the Access engine orders them.
            if (a.order.isNull() || b.order.isNull())
                return a.order.isNull() && !b.order.isNull();
            if (numeric)
                return a.order.toLongLong() < b.order.toLongLong();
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

namespace {

// Opens the file read-only and reads its catalogue once, waiting only briefly for a lock.
void openAndProbe(const QString& connection, const QString& file, bool immutable) {
    if (immutable)
        Sql::openSqliteImmutable(connection, file);
    else
        Sql::openSqlitePlain(connection, file, true);
    sqlite3_busy_timeout(Sql::sqliteHandle(connection), LuckyDrawSource::busyWaitMs);
    Sql::scalar(connection, QStringLiteral("select count(*) from sqlite_master"));
}

// SQLite's code of the last failure on the connection: of its open, or of its last statement.
int lastCode(const QString& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (db.isOpen())
        return sqlite3_errcode(Sql::sqliteHandle(connection)) & 0xff;
    return Sql::resultCode(db.lastError());
}

bool canBeWritten(const QString& file) {
    const QFileInfo info(file);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

} // namespace

std::unique_ptr<LuckyDrawSource> LuckyDrawSource::openSqlite(const QString& file, const QString& connection) {
    if (!QFileInfo(file).isFile())
        throw SourceError(SourceError::FileMissing, {file},
                          QStringLiteral("The lucky-draw database %1 does not exist.").arg(file));
    // Read-only: the file is never switched to WAL and never given a table.
    try {
        openAndProbe(connection, file, false);
    } catch (const DbError& e) {
        const int code = lastCode(connection);
        QSqlDatabase::database(connection, false).close();
        // A file in WAL mode on read-only media cannot be opened so (its -shm file cannot be
        // made), yet nothing can change it there: it is read as it stands. A log beside it
        // would be left out, so then the first refusal stands.
        bool opened = false;
        if (!canBeWritten(file) && QFileInfo(file + QStringLiteral("-wal")).size() <= 0) {
            try {
                openAndProbe(connection, file, true);
                opened = true;
            } catch (const DbError&) {
                QSqlDatabase::database(connection, false).close();
            }
        }
        if (!opened)
            throw SourceError(
                SourceError::Unreadable, {file, e.message()},
                QStringLiteral("The lucky-draw database %1 cannot be read: %2").arg(file, e.message()), code);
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
