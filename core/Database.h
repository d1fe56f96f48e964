#pragma once

#include <QString>

#include <future>
#include <memory>

class IdleCheckpoint;

// The program's database, open under the connection `ado` for the whole run: found through
// the data-link file of the program folder, recognised before anything is written to it,
// brought forward from an earlier version, checked for damage while the login shows, and
// its log copied into it while the program is idle. Failures are answered with their reason;
// the caller shows them.
class Database {
public:
    // Connections, by name.
    static const QString ado;   // the program's database
    static const QString adocj; // the lucky-draw database, opened by the import

    // How an open or a check came out; `reason` says why it failed.
    struct Result {
        bool ok = true;
        QString reason;
    };

    // `appPath`: the program folder, ending with "/".
    explicit Database(const QString& appPath);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the SQLite file the data-link file `dataLink` (in the program folder) names. Only
    // a missing or empty file, or a database without any schema and mark (a first start
    // stopped before its tables), becomes a new database; a database of the program is taken, one
    // of an earlier version brought forward once it is found sound; any other file is refused
    // without a write, the connection closed. The integrity check of a database taken as it
    // is begins here, on a connection of its own.
    Result open(const QString& dataLink);
    // Opens the data link of the last open() again (after the compaction, which closes the
    // program's connection).
    Result reopen();

    // Waits for the answer of the integrity check begun by open(). A damaged database is
    // refused as at the open, the connection closed. Succeeds at once when no check runs (the
    // file was just made or brought forward, or it was answered already).
    Result checkIntegrity();

    // True when the file the connection has open is no longer the one its name points at:
    // deleted, or replaced by another file of that name (a backup restored under a running
    // station). What the connection writes then reaches no file anyone reads.
    static bool fileReplaced(const QString& connection);

    // The database file the last open() got to (empty when it failed before naming one).
    const QString& file() const { return file_; }

    // Tests: the answer of the integrity check, as if it had found `problems` ("" = sound).
    void setIntegrityForTests(const QString& problems);

private:
    Result openFile();

    QString appPath_;
    QString dataLink_;
    QString file_;
    std::future<QString> integrity_; // the problems the quick check found, "" when none
    std::unique_ptr<IdleCheckpoint> checkpoint_;
};
