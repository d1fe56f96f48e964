#include "BoundedFile.h"

#include "PlatformText.h"
#include "Sql.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {
namespace {

bool failWith(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// Whether `path` is a database file (or its log) of a connection the program holds.
bool isOpenDatabase(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    return !file.isEmpty() && Sql::databaseFiles().contains(file);
}

QString cannotOpen() {
    return PlatformText::text("0296", QStringLiteral("the file cannot be opened"));
}

QString notRegular() {
    return PlatformText::text("0294", QStringLiteral("not a regular file (a folder, a pipe or a device)"));
}

QString tooLarge(qint64 maxBytes) {
    // The message names megabytes; a bound under one is named as 1 MB.
    return PlatformText::text("0293", QStringLiteral("larger than %1 MB"),
                              {QString::number(std::max<qint64>(1, maxBytes >> 20))});
}

} // namespace

bool check(const QString& path, qint64 maxBytes, QString* error) {
    if (isOpenDatabase(path))
        return failWith(error, PlatformText::text("0297", QStringLiteral("the database the program uses")));
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return failWith(error, cannotOpen());
    // Nothing but a regular file is opened at all: opening a device can have effects of its own.
    if (!S_ISREG(info.st_mode))
        return failWith(error, notRegular());
    if (info.st_size > maxBytes)
        return failWith(error, tooLarge(maxBytes));
    return true;
}

bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) {
    return readHead(path, maxBytes, -1, bytes, error);
}

bool readHead(const QString& path, qint64 maxBytes, qint64 count, QByteArray* bytes, QString* error) {
    bytes->clear();
    if (!check(path, maxBytes, error))
        return false;
    // Without waiting: should the name have become a pipe meanwhile, the open does not block.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, cannotOpen());
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failWith(error, cannotOpen());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return failWith(error, notRegular());
    if (info.st_size > maxBytes)
        return failWith(error, tooLarge(maxBytes));
    if (count >= 0) {
        *bytes = file.read(count);
        if (file.error() == QFileDevice::NoError)
            return true;
        bytes->clear();
        return failWith(error, cannotOpen());
    }
    // The size the file has, not the bound (a buffer of the bound's size would be allocated
    // for every small file); a file that grew meanwhile is read on up to one byte past the bound.
    *bytes = file.read(info.st_size + 1);
    if (bytes->size() > info.st_size && file.error() == QFileDevice::NoError)
        bytes->append(file.read(maxBytes + 1 - bytes->size()));
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return failWith(error, cannotOpen());
    }
    if (bytes->size() > maxBytes) {
        bytes->clear();
        return failWith(error, tooLarge(maxBytes));
    }
    return true;
}

} // namespace BoundedFile
