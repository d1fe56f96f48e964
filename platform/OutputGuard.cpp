#include "OutputGuard.h"

#include "PlatformText.h"
#include "Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

QString& programFolder() {
    static QString folder;
    return folder;
}

QString canonicalFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical;
}

// The folder of `path` with its links resolved, then the name: two spellings of one place
// compare equal.
QString normalized(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return canonicalFolder(info.absolutePath()) + QLatin1Char('/') + info.fileName();
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity& o) const { return device == o.device && inode == o.inode; }
};

bool identityOf(const QString& path, Identity* id) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id->device = st.st_dev;
    id->inode = st.st_ino;
    return true;
}

bool isSettingsName(const QString& name) {
    const QString suffix = QFileInfo(name).suffix();
    return suffix.compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("udl"), Qt::CaseInsensitive) == 0;
}

// The program's own files that exist now, for the comparison as the same file on disk.
QStringList existingProgramFiles() {
    QStringList files = Sql::databaseFiles();
    if (!programFolder().isEmpty()) {
        const QDir folder(programFolder());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (isSettingsName(name))
                files << folder.filePath(name);
    }
    files << QCoreApplication::applicationFilePath();
    return files;
}

QString protectedRefusal(const QString& file) {
    return PlatformText::text("0320",
                              QStringLiteral("%1 is a file this program uses; it is not overwritten."),
                              {QDir::toNativeSeparators(file)});
}

QString nameRefusal(const QString& path) {
    return PlatformText::text(
        "0321", QStringLiteral("The file name \"%1\" cannot be used: a file system cannot hold it."),
        {QDir::toNativeSeparators(path)});
}

// A name that no file system holds, or that choosers and the Windows file systems take as
// a pattern ("*", "?").
bool unusableName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return true;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('*') || c == QLatin1Char('?'))
            return true;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    return QFile::encodeName(name).size() > nameMax ||
           QFile::encodeName(QFileInfo(path).absoluteFilePath()).size() >= PATH_MAX;
}

} // namespace

namespace OutputGuard {

void setProgramFolder(const QString& folder) {
    programFolder() = folder;
}

QString resolved(const QString& path) {
    QString current = path;
    // A loop of links ends at the last hop; the write then fails on it.
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        current = info.symLinkTarget();
    }
    return current;
}

QString refusal(const QString& path) {
    if (unusableName(path))
        return nameRefusal(path);
    const QString target = resolved(path);
    const QString where = normalized(target);

    // By name: the protected files need not exist yet (a -wal file, settings not yet written).
    for (const QString& file : Sql::databaseFiles())
        if (normalized(file) == where)
            return protectedRefusal(file);
    if (!programFolder().isEmpty() && isSettingsName(where) &&
        canonicalFolder(QFileInfo(where).absolutePath()) == canonicalFolder(programFolder()))
        return protectedRefusal(target);
    // As the same file on disk: a hard link or another name of a protected file.
    Identity wanted;
    if (identityOf(target, &wanted))
        for (const QString& file : existingProgramFiles()) {
            Identity id;
            if (identityOf(file, &id) && id == wanted)
                return protectedRefusal(file);
        }
    return QString();
}

} // namespace OutputGuard
