#include "ReportFiles.h"

#include "PlatformText.h"
#include "Sql.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString megabytes(qint64 bytes) {
    return QString::number(bytes >> 20);
}

} // namespace

bool readReportFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) {
    bytes->clear();
    const QString cannotOpen = PlatformText::text("0296", QStringLiteral("the file cannot be opened"));
    const QString notRegular =
        PlatformText::text("0294", QStringLiteral("not a regular file (a folder, a pipe or a device)"));
    const QString tooLarge =
        PlatformText::text("0293", QStringLiteral("larger than %1 MB"), {megabytes(maxBytes)});
    if (isOpenDatabase(path))
        return failWith(error, PlatformText::text("0297", QStringLiteral("the database the program uses")));
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return failWith(error, cannotOpen);
    // Nothing but a regular file is opened at all: opening a device can have effects of its own.
    if (!S_ISREG(info.st_mode))
        return failWith(error, notRegular);
    // Without waiting: should the name have become a pipe meanwhile, the open does not block.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, cannotOpen);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failWith(error, cannotOpen);
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return failWith(error, notRegular);
    if (info.st_size > maxBytes)
        return failWith(error, tooLarge);
    *bytes = file.read(maxBytes + 1); // one more byte tells a file that grew meanwhile
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return failWith(error, cannotOpen);
    }
    if (bytes->size() > maxBytes) {
        bytes->clear();
        return failWith(error, tooLarge);
    }
    return true;
}
