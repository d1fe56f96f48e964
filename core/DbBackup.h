#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Backup and compaction of the program's SQLite database, on the live connection.
namespace DbBackup {

// The name of a backup file made at `when`: "YYYYMMDD-HHMM.bak" (24-hour clock).
QString fileName(const QDateTime& when);

// A chosen folder as the target text shows it: with "/" appended unless it ends with one.
QString folderText(const QString& chosen);

// The database file the connection has open (absolute).
QString databaseFile(const QString& connection);

// The compaction's temporary file beside `databaseFile`: "mvdjtmp" followed by the
// database file's extension ("/x/mvdj.db" gives "/x/mvdjtmp.db").
QString compactTempFile(const QString& databaseFile);

// Called after each step of a backup with the bytes copied so far and the size the backup
// file will have; the last call has done == total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Copies the live database of `connection` into `target` with SQLite's online backup,
// a few pages per step: a consistent copy, committed data in the write-ahead log
// included. The copy is written to `target` + ".part" and renamed to `target` when
// complete (an existing `target` is replaced), so a failed backup leaves no file that
// looks like a good one. Returns the size of the backup. Throws IoError or DbError.
qint64 backup(const QString& connection, const QString& target, const Progress& progress = {});

// Writes a compacted copy of the live database of `connection` to `temp` (VACUUM INTO)
// and checks it. A `temp` that exists already is refused and left alone; a copy made here
// that fails its check is removed. Throws DbError.
void compactInto(const QString& connection, const QString& temp);

// After the database's connections are closed: moves the checked copy `temp` over
// `databaseFile` in one rename. Refused, with the database left as it was and `temp`
// removed, when the database still has a write-ahead log (another program has it open).
// False with the reason in `why` on failure.
bool replaceDatabase(const QString& temp, const QString& databaseFile, QString* why);

} // namespace DbBackup
