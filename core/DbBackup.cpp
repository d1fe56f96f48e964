#include "DbBackup.h"

#include "Errors.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DbBackup {
namespace {

// Pages copied per step of a backup: small enough for a progress that moves smoothly.
constexpr int kPagesPerStep = 32;

QString errorOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Makes a rename or a new file in `folder` durable.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool renameOver(const QString& from, const QString& to, QString* why) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

// An own connection to a file outside Qt, closed when it goes.
class RawDb {
public:
    RawDb(const QString& file, int flags) {
        rc_ = sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_ERROR;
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

QString compactTempFile(const QString& databaseFile) {
    const QFileInfo info(databaseFile);
    const QString suffix = info.suffix();
    return info.absolutePath() + QStringLiteral("/mvdjtmp") +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

qint64 backup(const QString& connection, const QString& target, const Progress& progress) {
    sqlite3* source = Sql::sqliteHandle(connection);
    const qint64 pageSize = Sql::scalar(connection, QStringLiteral("pragma page_size")).toLongLong();
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QString why;
    {
        RawDb dest(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!dest.ok()) {
            why = errorOf(dest.get());
        } else if (sqlite3_backup* b = sqlite3_backup_init(dest.get(), "main", source, "main")) {
            int rc = SQLITE_OK;
            while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                rc = sqlite3_backup_step(b, kPagesPerStep);
                const qint64 total = qint64(sqlite3_backup_pagecount(b)) * pageSize;
                const qint64 done = total - qint64(sqlite3_backup_remaining(b)) * pageSize;
                if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE))
                    progress(done, total);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            }
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                why = errorOf(dest.get());
        } else {
            why = errorOf(dest.get());
        }
    }
    if (why.isEmpty())
        renameOver(part, target, &why);
    if (!why.isEmpty()) {
        QFile::remove(part);
        throw IoError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), why));
    }
    return QFileInfo(target).size();
}

void compactInto(const QString& connection, const QString& temp) {
    if (QFileInfo::exists(temp))
        throw DbError(QStringLiteral("%1 exists already.").arg(QDir::toNativeSeparators(temp)));
    try {
        Sql::exec(connection, QStringLiteral("vacuum into ?"), {temp});
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    QString why;
    {
        RawDb copy(temp, SQLITE_OPEN_READONLY);
        sqlite3_stmt* check = nullptr;
        if (!copy.ok() ||
            sqlite3_prepare_v2(copy.get(), "pragma integrity_check", -1, &check, nullptr) != SQLITE_OK) {
            why = errorOf(copy.get());
        } else {
            const int rc = sqlite3_step(check);
            const QString result =
                rc == SQLITE_ROW
                    ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)))
                    : errorOf(copy.get());
            if (result != QLatin1String("ok"))
                why = result;
        }
        sqlite3_finalize(check);
    }
    if (!why.isEmpty()) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(temp), why));
    }
}

bool replaceDatabase(const QString& temp, const QString& databaseFile, QString* why) {
    const QString wal = databaseFile + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0) {
        *why = QStringLiteral("%1 is still in use.").arg(QDir::toNativeSeparators(databaseFile));
        QFile::remove(temp);
        return false;
    }
    if (!renameOver(temp, databaseFile, why)) {
        QFile::remove(temp);
        return false;
    }
    // An empty log and shared-memory index left behind belong to the file replaced.
    QFile::remove(wal);
    QFile::remove(databaseFile + QStringLiteral("-shm"));
    return true;
}

} // namespace DbBackup
