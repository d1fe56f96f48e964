#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct sqlite3;

// SQL helpers: every value is bound, every error becomes a DbError naming the statement.
namespace Sql {

// The open connection of that name; throws DbError when it is not open.
QSqlDatabase database(const QString& connection);

// Prepares, binds (positional "?") and runs a statement; throws DbError on failure.
QSqlQuery run(const QString& connection, const QString& sql, const QVariantList& params = {});

// Moves a query run by run() to its next row: false at the end, DbError when a step fails
// (QSqlQuery::next() answers false for both, which would end a list early as if complete).
bool next(QSqlQuery& query);

// Runs a command; returns the number of rows it changed.
int exec(const QString& connection, const QString& sql, const QVariantList& params = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QString& connection, const QString& sql, const QVariantList& params = {});

// Converts a value for binding: dates to "yyyy-MM-dd HH:mm:ss" text, Booleans to 0/1, a
// text without any unpaired half of a surrogate pair.
QVariant toDb(const QVariant& value);

// Opens a SQLite file under a connection name: WAL with synchronous=FULL (a committed
// write is on disk before COMMIT returns), foreign keys off, a busy timeout so that two
// programs on one database wait for each other instead of failing.
QSqlDatabase openSqlite(const QString& connection, const QString& file, bool readOnly = false);

// Opens a SQLite file with the busy timeout only: no pragma is run, so nothing is written
// to the file. `readOnly` opens it so that SQLite cannot write to it at all.
QSqlDatabase openSqlitePlain(const QString& connection, const QString& file, bool readOnly);

// Opens a SQLite file that nothing writes to while the connection is open (SQLite's
// "immutable" mode): no lock is taken and no -wal or -shm file is made beside it. Only for a
// file without a -wal file, whose contents are then all in the file itself.
QSqlDatabase openSqliteImmutable(const QString& connection, const QString& file);

// Switches an open connection to WAL with synchronous=FULL.
void useWal(const QString& connection);

// True while a Transaction is open on the connection.
bool inTransaction(const QString& connection);

// SQLite's primary result code of a failed Qt call on a SQLite connection (0 when it has none).
int resultCode(const QSqlError& error);

// SQLite's own handle of an open SQLite connection; throws DbError for any other.
sqlite3* sqliteHandle(const QString& connection);

// The files of the SQLite database of every connection: each database file with the -wal,
// -shm and -journal files beside it, by the name the connection gives and, where that name
// goes through a symbolic link, also by the real path (SQLite keeps its files beside the real
// file).
QStringList databaseFiles();

// Lets the commits on a WAL connection with synchronous=FULL skip their disk sync until
// sync(), which syncs the log once and puts FULL back: for a caller that pauses after a
// write anyway and can spend the pause on the sync. Each commit stays atomic and is seen
// by every reader at once; it survives a power cut once sync() has returned, so nothing is
// shown as done before. On any other connection commits sync as they always do and sync()
// has nothing to do. Destroyed without sync(), it syncs (errors then go unreported).
class DeferredSync {
public:
    explicit DeferredSync(const QString& connection);
    ~DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;

    // Throws DbError when the log could not be synced.
    void sync();

private:
    QString connection_;
    bool deferred_ = false;
};

// A statement prepared once on a connection and run again with new values: SQLite parses
// and plans it only the first time. Each run reads what it needs and resets the statement,
// so that no read stays open between runs. When the connection was closed and opened again
// since, the statement is prepared anew.
class Prepared {
public:
    Prepared(const QString& connection, const QString& sql);
    const QString& sql() const { return sql_; }
    // The first row's values (empty when there is no row).
    QVariantList row(const QVariantList& params);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QVariantList& params);
    // Runs a command; returns the number of rows it changed.
    int exec(const QVariantList& params);
    // Runs the statement and leaves its rows to the caller, who reads them forward and then
    // calls finish() on the query.
    QSqlQuery& select(const QVariantList& params) { return run(params); }

private:
    QSqlQuery& run(const QVariantList& params);
    QString connection_;
    QString sql_;
    QSqlQuery query_;
    bool prepared_ = false;
};

} // namespace Sql

// A write transaction (BEGIN IMMEDIATE, so the write lock is taken at once). A
// transaction opened while another is open on the same connection joins the outer one.
// Destroyed without commit(), it rolls back.
class Transaction {
public:
    explicit Transaction(const QString& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    QString connection_;
    bool outer_ = false;
    bool done_ = false;
};
