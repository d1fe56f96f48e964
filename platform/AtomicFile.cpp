#include "AtomicFile.h"

#include "OutputGuard.h"
#include "Reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;
// Room for the marker within a file system's 255 bytes of a name.
constexpr qsizetype kNameBytes = 200;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString randomTag() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return tag;
}

// The front of `name` that fits the room, cut between characters.
QString shortened(QString name) {
    while (encoded(name).size() > kNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files in `folder` whose writer has ended: a running writer holds
// a lock on its file.
void removeEndedWrites(const QString& folder) {
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.mvdjtmp-[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*.mvdjtmp-*")},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QByteArray path = encoded(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(path.constData(), &named) == 0 && S_ISREG(opened.st_mode) && sameFile(opened, named))
            ::unlink(path.constData());
        ::close(fd);
    }
}

void syncFolder(const QString& folder) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::AtomicFile(const QString& path, Target target) : path_(path), kind_(target) {}

AtomicFile::~AtomicFile() {
    drop();
}

QString AtomicFile::writingPath() const {
    return temp_.isEmpty() ? target_ : temp_;
}

bool AtomicFile::fail(int error) {
    if (error_ == 0) {
        error_ = error;
        setErrorString(Reasons::ofFile(error));
    }
    return false;
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || (mode & (ReadOnly | Append)) || !(mode & WriteOnly)) {
        setErrorString(Reasons::ofFile(EINVAL));
        return false;
    }
    error_ = 0;
    if (kind_ == Target::Chosen) {
        const QString why = OutputGuard::refusal(path_);
        if (!why.isEmpty()) {
            setErrorString(why);
            return false;
        }
    }
    target_ = OutputGuard::resolved(path_);
    const QFileInfo info(target_);
    const QString folder = info.absolutePath();
    removeEndedWrites(folder);

    struct stat existing {};
    const bool exists = ::stat(encoded(target_).constData(), &existing) == 0;
    targetMode_ = exists ? existing.st_mode & 07777 : 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QString temp = folder + QStringLiteral("/.") + shortened(info.fileName()) +
                             QStringLiteral(".mvdjtmp-") + randomTag();
        const QByteArray name = encoded(temp);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            if (error == EEXIST)
                continue;
            if (directFallback_ && exists && (error == EACCES || error == EPERM)) {
                fd_ = ::open(encoded(target_).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
                if (fd_ < 0)
                    return fail(errno);
                break;
            }
            return fail(error);
        }
        // The lock tells a later cleaner that this write runs. A cleaner that took the new
        // file before the lock has removed it: another is made.
        ::flock(fd, LOCK_EX);
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || ::lstat(name.constData(), &named) != 0 || !sameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temp_ = temp;
    }
    if (fd_ < 0)
        return fail(EEXIST);
    return QIODevice::open(mode | Unbuffered);
}

qint64 AtomicFile::readData(char*, qint64) {
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0 || error_ != 0)
        return -1;
    buffer_.append(data, size);
    if (buffer_.size() >= kBufferSize && !writeOut())
        return -1;
    return size;
}

bool AtomicFile::writeOut() {
    const char* at = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            return fail(ENOSPC);
        at += n;
        left -= n;
    }
    buffer_.clear();
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        if (error_ == 0 && errorString().isEmpty())
            setErrorString(Reasons::ofFile(EBADF));
        return false;
    }
    bool ok = error_ == 0 && writeOut();
    if (ok && targetMode_ != 0 && !temp_.isEmpty())
        ::fchmod(fd_, targetMode_);
    if (ok && ::fsync(fd_) != 0)
        ok = fail(errno);
    if (ok && !temp_.isEmpty()) {
        // The lock is kept until the new file has its name.
        if (::rename(encoded(temp_).constData(), encoded(target_).constData()) != 0) {
            ok = fail(errno);
        } else {
            temp_.clear();
            syncFolder(QFileInfo(target_).absolutePath());
        }
    }
    drop();
    QIODevice::close();
    return ok;
}

void AtomicFile::close() {
    drop();
    QIODevice::close();
}

void AtomicFile::drop() {
    if (!temp_.isEmpty())
        ::unlink(encoded(temp_).constData());
    temp_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

bool AtomicFile::writeAll(const QString& path, const QByteArray& bytes, Target target, QString* error) {
    AtomicFile file(path, target);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
