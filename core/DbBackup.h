#pragma once

#include "Errors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Backup and compaction of the program's SQLite database while it is in use, by this
// program and by other stations. Both work on connections of their own, so that a caller
// may run them on a thread of its own while its windows go on painting.
namespace DbBackup {

// The name of a backup file made at `when`: "YYYYMMDD-HHMM.bak" (24-hour clock).
QString fileName(const QDateTime& when);

// A chosen folder as the target text shows it: with "/" appended unless it ends with one.
QString folderText(const QString& chosen);

// The database file the connection has open (absolute).
QString databaseFile(const QString& connection);

// Why a backup or a compaction failed: the reason as SQLite or the system gave it, SQLite's
// primary result code (0 when the system refused a file operation, SQLITE_FULL for a full
// disk) and the file concerned.
class Failure : public IoError {
public:
    Failure(const QString& message, int code, const QString& file)
        : IoError(message), code(code), file(file) {}
    int code;
    QString file;
};

// How long the backup and the compaction wait for a lock another connection holds (tests
// shorten it).
inline int busyWaitMs = 10000;

// Called after each step of a backup with the bytes copied so far and the size the backup
// file will have; the last call has done == total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Copies the database file `databaseFile` into `target` as one consistent snapshot: a read
// transaction is held for the whole copy, so writes of other connections meanwhile neither
// disturb nor restart it (they are not in the copy). The copy is written to `target` +
// ".part" without a journal, synced and renamed to `target` when complete (an existing
// `target` is replaced), so a failed backup leaves no file that looks like a good one. What
// an interrupted earlier backup left in the target folder goes first (removeLeftovers).
// Returns the size of the backup. Throws Failure.
qint64 backup(const QString& databaseFile, const QString& target, const Progress& progress = {});

// Compacts `databaseFile` in place (VACUUM): the write lock is taken, other connections'
// writes wait for it and then see the compacted file, and the log keeps it whole if the
// program dies meanwhile. No file is ever replaced, so every row any connection commits
// before, during or after it stays. It makes no other file and removes none: a file beside
// the database with the name an earlier version's temporary file had may be the user's, or
// the database itself. Throws Failure (SQLITE_BUSY: another connection kept
// the write lock longer than the wait).
void compact(const QString& databaseFile);

// Removes from `folder` what an interrupted backup of this program left: files named
// "YYYYMMDD-HHMM.bak.part" and their "-journal" that no process holds a lock on (a backup
// running elsewhere keeps its own). Returns the names removed.
QStringList removeLeftovers(const QString& folder);

} // namespace DbBackup
