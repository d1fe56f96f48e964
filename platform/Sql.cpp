/*
 * Wraps Qt's SQL classes for SQLite connections looked up by name. run, exec and scalar prepare a
 * statement, bind values converted by toDb and throw DbError with the SQL text on any failure.
 * openSqlite opens with a busy timeout and puts writable databases in WAL mode with a sync per
 * commit; DeferredSync lowers that for a stretch and then syncs the log once through the raw
 * handle. Prepared keeps one statement for repeated runs. Transaction objects nest through a
 * per-connection depth count, so only the outermost one sends BEGIN and COMMIT or ROLLBACK.
 */
#include "Sql.h"

#include "Errors.h"
#include "TextLimit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

namespace Sql {
namespace {

// Open Transaction objects per connection name, shared by all of them; zero or absent means no
// transaction was begun here.
QHash<QString, int>& transactionDepth() {
    static QHash<QString, int> depth;
    return depth;
}

// The driver's message, or a fallback when it is empty, with the statement after a blank line so
// the error shows which SQL failed.
QString describe(const QSqlError& error, const QString& sql) {
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return sql.isEmpty() ? text : text + QStringLiteral("\n\n") + sql;
}

// The DbError also carries the primary SQLite result code, so callers can tell kinds of failure
// apart.
DbError failure(const QSqlError& error, const QString& sql) {
    return DbError(describe(error, sql), resultCode(error));
}

} // namespace

// Passing false means the connection is looked up but never opened here: a closed connection
// throws instead of being reopened silently.
QSqlDatabase database(const QString& connection) {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("The database connection \"%1\" is not open.").arg(connection));
    return db;
}

// Dates and times are stored as text to the second, so milliseconds are dropped; a date alone gets
// a midnight time, and a bool becomes 1 or 0.
QVariant toDb(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return QString(value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
        // Half a surrogate pair would be stored as bytes that are not UTF-8.
        if (TextLimit::hasLoneSurrogate(value.toString()))
            return TextLimit::withoutLoneSurrogates(value.toString());
        return value;
    default:
        return value;
    }
}

// Forward-only, so rows are not cached for scrolling back. Parameters bind by position in list
// order, each through toDb.
QSqlQuery run(const QString& connection, const QString& sql, const QVariantList& params) {
    QSqlQuery query(database(connection));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError(), sql);
    for (const QVariant& p : params)
        query.addBindValue(toDb(p));
    if (!query.exec())
        throw failure(query.lastError(), sql);
    return query;
}

// QSqlQuery::next returns false both at the end of the rows and on an error while stepping; this
// tells the two apart and throws for the error.
bool next(QSqlQuery& query) {
    if (query.next())
        return true;
    if (query.lastError().isValid())
        throw failure(query.lastError(), query.lastQuery());
    return false;
}

int exec(const QString& connection, const QString& sql, const QVariantList& params) {
    return run(connection, sql, params).numRowsAffected();
}

// The first column of the first row, or a null QVariant when the query returns no rows.
QVariant scalar(const QString& connection, const QString& sql, const QVariantList& params) {
    QSqlQuery q = run(connection, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

// A connection of the same name is closed and reused, not added again, so the new file and options
// take effect on the next open. The busy timeout waits up to ten seconds for another connection's
// lock before failing.
QSqlDatabase openSqlitePlain(const QString& connection, const QString& file, bool readOnly) {
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::database(connection, false).close();
    }
    QSqlDatabase db = QSqlDatabase::contains(connection)
                          ? QSqlDatabase::database(connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
        throw failure(db.lastError(), QString());
    return db;
}

// The path goes in as a file URI with immutable=1, so SQLite takes no locks and assumes the file
// does not change; URI parsing must be switched on for that parameter to count, and full encoding
// keeps spaces or '#' in the path from breaking the URI.
QSqlDatabase openSqliteImmutable(const QString& connection, const QString& file) {
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::database(connection, false).close();
    }
    QSqlDatabase db = QSqlDatabase::contains(connection)
                          ? QSqlDatabase::database(connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?immutable=1"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    if (!db.open())
        throw failure(db.lastError(), QString());
    return db;
}

void useWal(const QString& connection) {
    const QString mode = scalar(connection, QStringLiteral("PRAGMA journal_mode=WAL")).toString();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw DbError(
            QStringLiteral("The database cannot be switched to WAL mode (it stays in %1 mode).").arg(mode));
    // FULL: in WAL mode the log is synced at every commit, so a redemption shown as done
    // survives a power cut or a system crash, not only the end of the program.
    exec(connection, QStringLiteral("PRAGMA synchronous=FULL"));
}

// Native codes may be extended result codes; the low eight bits give the primary one, e.g. 517 &
// 0xff = 5. A missing or non-numeric code gives 0.
int resultCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

// The driver hands out its sqlite3* inside a QVariant; the type name is checked before the cast,
// and a null pointer means the connection is closed.
sqlite3* sqliteHandle(const QString& connection) {
    const QSqlDatabase db = database(connection);
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The connection %1 is not a SQLite database.").arg(connection));
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    if (!h)
        throw DbError(QStringLiteral("The connection %1 is not open.").arg(connection));
    return h;
}

// For each SQLite file connection, its path as named and as canonical (empty when the file does
// not exist), each with its -wal, -shm and -journal companions; a path already listed is not added
// twice, and in-memory databases are skipped.
QStringList databaseFiles() {
    QStringList files;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driverName() != QLatin1String("QSQLITE"))
            continue;
        QString file = db.databaseName();
        if (file.startsWith(QLatin1String("file:")))
            file = QUrl(file).toLocalFile(); // the URI form, e.g. with "?immutable=1"
        if (file.isEmpty() || file == QLatin1String(":memory:"))
            continue;
        const QString real = QFileInfo(file).canonicalFilePath();
        for (const QString& base : {file, real})
            if (!base.isEmpty() && !files.contains(base))
                for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                    files << base + QLatin1String(suffix);
    }
    return files;
}

// Acts only in WAL mode with synchronous FULL; commits made before sync() then skip their own
// sync. In any other mode the object does nothing.
DeferredSync::DeferredSync(const QString& connection) : connection_(connection) {
    const bool wal = scalar(connection, QStringLiteral("PRAGMA journal_mode"))
                         .toString()
                         .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    // 2 = FULL: only then is there a sync per commit to move.
    if (!wal || scalar(connection, QStringLiteral("PRAGMA synchronous")).toInt() != 2)
        return;
    exec(connection, QStringLiteral("PRAGMA synchronous=NORMAL"));
    deferred_ = true;
}

// A destructor must not throw, so a failure here goes unreported.
DeferredSync::~DeferredSync() {
    try {
        sync();
    } catch (...) {
        // Reported by an explicit sync() only.
    }
}

// Cleared first, so a failing sync is not retried by the destructor.
void DeferredSync::sync() {
    if (!deferred_)
        return;
    deferred_ = false;
    // FULL again first: whatever happens below, later commits sync as before.
    exec(connection_, QStringLiteral("PRAGMA synchronous=FULL"));
    // The log file as SQLite holds it open; synced the way a FULL commit syncs it.
    sqlite3* db = sqliteHandle(connection_);
    sqlite3_file* log = nullptr;
    // In WAL mode this pointer is the WAL file's handle; no methods means the log was never
    // opened.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods)
        return; // no log open: nothing was written through it
    if (log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        throw DbError(QStringLiteral("The database log could not be written to the disk."));
}

// A writable database that cannot enter WAL mode is closed again, so no connection stays open
// without it.
QSqlDatabase openSqlite(const QString& connection, const QString& file, bool readOnly) {
    QSqlDatabase db = openSqlitePlain(connection, file, readOnly);
    if (!readOnly) {
        try {
            useWal(connection);
        } catch (...) {
            db.close();
            throw;
        }
    }
    return db;
}

Prepared::Prepared(const QString& connection, const QString& sql) : connection_(connection), sql_(sql) {}

// The statement is prepared at the first run and kept; the returned reference stays valid until
// the next run on this object.
QSqlQuery& Prepared::run(const QVariantList& params) {
    auto attempt = [&] {
        if (!prepared_) {
            query_ = QSqlQuery(database(connection_));
            query_.setForwardOnly(true);
            if (!query_.prepare(sql_))
                throw failure(query_.lastError(), sql_);
            prepared_ = true;
        }
        for (int i = 0; i < params.size(); ++i)
            query_.bindValue(i, toDb(params.at(i)));
        return query_.exec();
    };
    if (attempt())
        return query_;
    // A statement of a connection closed since is gone: prepare it again once. A statement
    // that failed changed nothing, so running it again is safe.
    const QSqlError first = query_.lastError();
    prepared_ = false;
    if (attempt())
        return query_;
    const QSqlError error = query_.lastError();
    query_.finish();
    // The second attempt may fail without an error set; then the first failure is the one
    // reported.
    throw failure(error.type() == QSqlError::NoError ? first : error, sql_);
}

// An empty list when there is no row. finish() ends the result so the kept statement holds no open
// read until its next run.
QVariantList Prepared::row(const QVariantList& params) {
    QSqlQuery& q = run(params);
    QVariantList out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i);
    q.finish();
    return out;
}

QVariant Prepared::scalar(const QVariantList& params) {
    QSqlQuery& q = run(params);
    const QVariant out = q.next() ? q.value(0) : QVariant();
    q.finish();
    return out;
}

int Prepared::exec(const QVariantList& params) {
    QSqlQuery& q = run(params);
    const int out = q.numRowsAffected();
    q.finish();
    return out;
}

bool inTransaction(const QString& connection) {
    return transactionDepth().value(connection) > 0;
}

} // namespace Sql

// BEGIN IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
// at a later write. If BEGIN throws, the depth stays unchanged.
Transaction::Transaction(const QString& connection) : connection_(connection) {
    int& depth = Sql::transactionDepth()[connection];
    if (depth == 0) {
        Sql::exec(connection, QStringLiteral("BEGIN IMMEDIATE"));
        outer_ = true;
    }
    ++depth;
}

// A transaction neither committed nor rolled back is rolled back when it goes out of scope.
Transaction::~Transaction() {
    if (!done_) {
        try {
            rollback();
        } catch (...) {
            // A failed rollback leaves nothing more to undo here.
        }
    }
}

// An inner commit only lowers the depth; the outermost sends COMMIT. If COMMIT fails, a plain
// ROLLBACK whose result is ignored ends the transaction before the error is passed on.
void Transaction::commit() {
    if (done_)
        return;
    done_ = true;
    int& depth = Sql::transactionDepth()[connection_];
    --depth;
    if (!outer_)
        return;
    try {
        Sql::exec(connection_, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(Sql::database(connection_)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// An inner rollback cannot undo its part alone, so it throws to make the outer transaction fail
// and roll back as a whole.
void Transaction::rollback() {
    if (done_)
        return;
    done_ = true;
    int& depth = Sql::transactionDepth()[connection_];
    --depth;
    if (outer_)
        Sql::exec(connection_, QStringLiteral("ROLLBACK"));
    else
        throw DbError(QStringLiteral("The transaction was rolled back.")); // makes the outer one fail too
}
