#include "DbBackup.h"

#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DbBackup {
namespace {

// Pages copied per step of a backup: 4 MB at the usual page size, a step the progress shows.
constexpr int kPagesPerStep = 1024;

QString native(const QString& file) {
    return QDir::toNativeSeparators(file);
}

// A failed file operation of the system: a full disk counts as SQLite's SQLITE_FULL.
Failure systemFailure(const QString& file, int error) {
    return Failure(QString::fromLocal8Bit(std::strerror(error)), error == ENOSPC ? SQLITE_FULL : 0, file);
}

// Makes the file's contents durable.
void syncFile(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw systemFailure(file, error);
    }
    ::close(fd);
}

// Makes a rename or a new file in `folder` durable.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// True when another process holds a lock on the file (SQLite locks every file it writes).
// Only for files this process has not open: closing the probe's descriptor drops this
// process's own locks on the file.
bool lockedElsewhere(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // to the end, however far: SQLite's lock bytes lie beyond 1 GB
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// An own connection to a file outside Qt, closed when it goes.
class RawDb {
public:
    RawDb(const QString& file, int flags) : file_(file) {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK)
            throw failure();
        sqlite3_busy_timeout(db_, busyWaitMs);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }

    // The last failure of the connection, naming its file.
    Failure failure() const {
        return Failure(db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory"),
                       db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_NOMEM, file_);
    }

    // Runs statements that return no rows the caller needs.
    void exec(const char* sql) const {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw failure();
    }

    // The first column of the first row of a statement.
    qint64 scalar(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw failure();
        const int rc = sqlite3_step(statement);
        const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw failure();
        return value;
    }

private:
    QString file_;
    sqlite3* db_ = nullptr;
};

} // namespace

QString fileName(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".bak");
}

QString folderText(const QString& chosen) {
    return chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
}

QString databaseFile(const QString& connection) {
    return QFileInfo(Sql::database(connection).databaseName()).absoluteFilePath();
}

QStringList removeLeftovers(const QString& folder) {
    static const QRegularExpression ours(QStringLiteral("^\\d{8}-\\d{4}\\.bak\\.part(-journal)?$"));
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!ours.match(name).hasMatch())
            continue;
        const QString file = dir.filePath(name);
        if (!lockedElsewhere(file) && QFile::remove(file))
            removed << name;
    }
    return removed;
}

qint64 backup(const QString& databaseFile, const QString& target, const Progress& progress) {
    const QString part = target + QStringLiteral(".part");
    removeLeftovers(QFileInfo(target).absolutePath());
    if (QFileInfo::exists(part))
        throw Failure(QStringLiteral("another backup is writing %1").arg(native(part)), SQLITE_BUSY, part);
    try {
        RawDb source(databaseFile, SQLITE_OPEN_READONLY);
        // The snapshot: one read transaction from the first page to the last.
        source.exec("begin");
        source.scalar("select count(*) from sqlite_master");
        const qint64 pageSize = source.scalar("pragma page_size");
        {
            RawDb copy(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // The copy is a temporary file until it is complete: no journal beside it.
            copy.exec("pragma journal_mode=off");
            sqlite3_backup* b = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
            if (!b)
                throw copy.failure();
            int rc = SQLITE_OK;
            while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                rc = sqlite3_backup_step(b, kPagesPerStep);
                if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
                    const qint64 total = qint64(sqlite3_backup_pagecount(b)) * pageSize;
                    progress(total - qint64(sqlite3_backup_remaining(b)) * pageSize, total);
                }
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            }
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) {
                // The source's failure when it has one, else the copy's.
                const Failure f =
                    (sqlite3_errcode(source.get()) & 0xff) != SQLITE_OK ? source.failure() : copy.failure();
                throw Failure(f.message(), rc & 0xff, f.file);
            }
        }
        source.exec("commit");
        syncFile(part);
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
            throw systemFailure(target, errno);
        syncFolder(QFileInfo(target).absolutePath());
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    return QFileInfo(target).size();
}

void compact(const QString& databaseFile) {
    RawDb db(databaseFile, SQLITE_OPEN_READWRITE);
    // The program's database is in WAL mode: the compacted pages go through the log, each
    // commit synced.
    db.exec("pragma synchronous=FULL");
    db.exec("vacuum");
    // The log now holds the whole file: copied back and emptied at once when no reader
    // needs it (else at the program's next idle checkpoint). Waits only briefly for readers.
    sqlite3_busy_timeout(db.get(), 1000);
    sqlite3_exec(db.get(), "pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr);
}

} // namespace DbBackup
