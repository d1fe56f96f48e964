#include "ReportExport.h"

#include "AtomicFile.h"
#include "Catalogue.h"
#include "OutputGuard.h"
#include "Reasons.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// Paints the pages on a paged device (PDF writer or printer), one device page per page.
template <typename Device>
bool paintPages(const ReportRenderer& report, Device& device, int from, int to, QString* error) {
    if (report.pageCount() == 0) {
        // An empty report still makes a valid file: one blank page.
        QPainter painter;
        if (!painter.begin(&device))
            return fail(error, CatalogueText(QStringLiteral("0266")));
        return painter.end();
    }
    QPainter painter;
    for (int i = from; i <= to; ++i) {
        device.setPageLayout(report.pageLayout(i));
        if (i == from) {
            if (!painter.begin(&device))
                return fail(error, CatalogueText(QStringLiteral("0266")));
        } else if (!device.newPage()) {
            return fail(error, CatalogueText(QStringLiteral("0267"), {QString::number(i + 1)}));
        }
        painter.setRenderHint(QPainter::TextAntialiasing);
        report.paintPage(i, painter, device.logicalDpiX() / 96.0);
        if (!report.pageDone(i)) {
            if constexpr (std::is_same_v<Device, QPrinter>)
                device.abort(); // nothing reaches the printer
            painter.end();
            return fail(error, QString());
        }
    }
    if (!painter.end())
        return fail(error, CatalogueText(QStringLiteral("0268")));
    return true;
}

QString csvField(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

bool writeText(const QString& path, const QByteArray& bytes, QString* error) {
    QString why;
    if (!AtomicFile::writeAll(path, bytes, AtomicFile::Target::Chosen, &why))
        return fail(error, why);
    return true;
}

// A page as an image file's bytes; TIFF pages LZW-compressed.
// A page into the run's own staging folder: written and synced in place (no temporary name
// of its own, no look for leftovers in a folder that fills with the run's pages); the renames
// at the end make the set whole.
bool writeStagedPage(const QString& path, const QByteArray& bytes, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    qsizetype written = 0;
    while (fd >= 0 && written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = fd >= 0 && written == bytes.size() && ::fdatasync(fd) == 0;
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        *error = Reasons::ofFile(why != 0 ? why : EIO);
    return ok;
}

bool encodeImage(const QImage& image, const QByteArray& format, QByteArray* bytes, QString* error) {
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "tiff")
        writer.setCompression(1); // LZW
    if (!writer.write(image))
        return fail(error, writer.errorString());
    return true;
}

QString pageSuffix(const QFileInfo& info, const QByteArray& format) {
    return info.suffix().isEmpty() ? QString::fromLatin1(format) : info.suffix();
}

// Page `index` (0-based) of an export of several pages to `info`.
QString pageFile(const QFileInfo& info, int index, const QByteArray& format) {
    return info.dir().filePath(QStringLiteral("%1_%2.%3")
                                   .arg(info.completeBaseName())
                                   .arg(index + 1, 4, 10, QLatin1Char('0'))
                                   .arg(pageSuffix(info, format)));
}

QStringList pageFilesOf(const QString& path, const QByteArray& format) {
    const QFileInfo info(path);
    const QRegularExpression page(QStringLiteral("^%1_[0-9]{4,}\\.%2$")
                                      .arg(QRegularExpression::escape(info.completeBaseName()),
                                           QRegularExpression::escape(pageSuffix(info, format))));
    QStringList files;
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (page.match(name).hasMatch())
            files << dir.filePath(name);
    return files;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const QString kStagingPrefix = QStringLiteral(".mvdjpages-");

// A hidden folder beside the pages of an export that holds them until all are written, then
// gives them their names. Its run holds a lock on it; one whose run has ended (a killed
// program) is removed by the next export into the folder. Removed, with what is left in it,
// when destroyed.
class PageStaging {
public:
    explicit PageStaging(const QString& folder) {
        removeEnded(folder);
        for (int attempt = 0; attempt < 10 && fd_ < 0; ++attempt) {
            auto dir = std::make_unique<QTemporaryDir>(folder + QLatin1Char('/') + kStagingPrefix +
                                                       QStringLiteral("XXXXXX"));
            if (!dir->isValid()) {
                error_ = errno != 0 ? errno : EACCES;
                return;
            }
            const QByteArray name = QFile::encodeName(dir->path());
            const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            // A cleaner that took the folder before the lock has removed it: another is made.
            ::flock(fd, LOCK_EX);
            struct stat opened {};
            struct stat named {};
            if (::fstat(fd, &opened) != 0 || ::lstat(name.constData(), &named) != 0 ||
                !sameFile(opened, named)) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            dir_ = std::move(dir);
        }
        if (fd_ < 0 && error_ == 0)
            error_ = EEXIST;
    }
    ~PageStaging() {
        dir_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }
    PageStaging(const PageStaging&) = delete;
    PageStaging& operator=(const PageStaging&) = delete;

    int error() const { return error_; }
    QString filePath(const QString& name) const { return dir_->filePath(name); }

private:
    static void removeEnded(const QString& folder) {
        // The six characters QTemporaryDir puts in place of "XXXXXX".
        static const QRegularExpression pattern(QStringLiteral("^\\.mvdjpages-[A-Za-z0-9_-]{6}$"));
        const QDir dir(folder);
        for (const QString& name : dir.entryList({kStagingPrefix + QLatin1Char('*')},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
            if (!pattern.match(name).hasMatch())
                continue;
            const int fd = ::open(QFile::encodeName(dir.filePath(name)).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                QDir(dir.filePath(name)).removeRecursively();
            ::close(fd);
        }
    }

    std::unique_ptr<QTemporaryDir> dir_;
    int fd_ = -1;
    int error_ = 0;
};

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QImage pageImage(const ReportRenderer& report, int index, int dpi) {
    if (report.pageCount() > 0)
        return report.pageImage(index, dpi);
    // An empty report still makes a picture: one blank A4 page.
    QImage image(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Removes the page files of an earlier export to `path` that are not among `kept`.
void removeEarlierPages(const QString& path, const QByteArray& format, const QStringList& kept) {
    const QSet<QString> keep(kept.cbegin(), kept.cend());
    for (const QString& file : pageFilesOf(path, format))
        if (!keep.contains(file))
            QFile::remove(file);
}

} // namespace

namespace ReportExport {

QStringList imagePageFiles(const QString& path, const QByteArray& format) {
    return pageFilesOf(path, format);
}

bool toPdf(const ReportRenderer& report, const QString& path, QString* error) {
    AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("mvdj"));
        writer.setTitle(report.document().name);
        if (report.pageCount() > 0)
            writer.setPageLayout(report.pageLayout(0));
        if (!paintPages(report, writer, 0, report.pageCount() - 1, error))
            return false;
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

bool toImages(const ReportRenderer& report, const QString& path, const QByteArray& format, int dpi,
              QString* error) {
    const int count = report.pageCount();
    if (count <= 1) {
        QByteArray bytes;
        QString why;
        if (!encodeImage(pageImage(report, 0, dpi), format, &bytes, &why))
            return fail(error, why);
        if (count == 1 && !report.pageDone(0))
            return fail(error, QString());
        if (!AtomicFile::writeAll(path, bytes, AtomicFile::Target::Chosen, &why))
            return fail(error, why);
        removeEarlierPages(path, format, {});
        return true;
    }

    const QFileInfo info(path);
    QStringList targets;
    QStringList names;
    auto failPage = [&](int i, const QString& why) {
        return fail(error, QStringLiteral("%1: %2").arg(names.at(i), why));
    };
    for (int i = 0; i < count; ++i) {
        targets << pageFile(info, i, format);
        names << QFileInfo(targets.back()).fileName();
        const QString refusal = OutputGuard::refusal(targets.back());
        if (!refusal.isEmpty())
            return fail(error, refusal);
        // Only files are replaced: a folder of a page's name stays, and the run fails.
        struct stat existing {};
        if (::lstat(QFile::encodeName(targets.back()).constData(), &existing) == 0 &&
            S_ISDIR(existing.st_mode))
            return failPage(i, Reasons::ofFile(EISDIR));
    }
    const PageStaging staging(info.absolutePath());
    if (staging.error() != 0)
        return fail(error, Reasons::ofFile(staging.error()));
    for (int i = 0; i < count; ++i) {
        QByteArray bytes;
        QString why;
        if (!encodeImage(report.pageImage(i, dpi), format, &bytes, &why) ||
            !writeStagedPage(staging.filePath(names.at(i)), bytes, &why))
            return failPage(i, why);
        if (!report.pageDone(i))
            return fail(error, QString());
    }
    // Every page is complete: the set takes its names. An earlier page of a name is set aside
    // first, so that a rename the system refuses half-way puts the earlier set back whole.
    auto encoded = [](const QString& file) { return QFile::encodeName(file); };
    auto aside = [&](int i) { return encoded(staging.filePath(QStringLiteral("earlier-") + names.at(i))); };
    QList<bool> hadEarlier; // of the pages placed so far
    auto putBack = [&] {
        for (int j = 0; j < hadEarlier.size(); ++j) {
            const QByteArray target = encoded(targets.at(j));
            ::unlink(target.constData());
            if (hadEarlier.at(j))
                ::rename(aside(j).constData(), target.constData());
        }
    };
    for (int i = 0; i < count; ++i) {
        const QByteArray target = encoded(targets.at(i));
        struct stat existing {};
        const bool earlier = ::lstat(target.constData(), &existing) == 0;
        if (earlier && ::rename(target.constData(), aside(i).constData()) != 0) {
            const int why = errno;
            putBack();
            return failPage(i, Reasons::ofFile(why));
        }
        if (::rename(encoded(staging.filePath(names.at(i))).constData(), target.constData()) != 0) {
            const int why = errno;
            if (earlier)
                ::rename(aside(i).constData(), target.constData());
            putBack();
            return failPage(i, Reasons::ofFile(why));
        }
        hadEarlier << earlier;
    }
    syncFolder(info.absolutePath());
    removeEarlierPages(path, format, targets);
    // The one page of an earlier run is of the set as well (the chooser asked about it).
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    return true;
}

bool toCsv(const ReportRenderer& report, const QString& path, QChar separator, QString* error) {
    QString out;
    for (int i = 0; i < report.pageCount(); ++i) {
        for (const QStringList& row : report.pageTextRows(i)) {
            QStringList fields;
            for (const QString& text : row)
                fields.append(csvField(text, separator));
            out += fields.join(separator) + QStringLiteral("\r\n");
        }
        if (!report.pageDone(i))
            return fail(error, QString());
    }
    return writeText(path, "\xEF\xBB\xBF" + out.toUtf8(), error);
}

bool toText(const ReportRenderer& report, const QString& path, QString* error) {
    QString out;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            out += QLatin1Char('\f');
        for (const QStringList& row : report.pageTextRows(i)) {
            QStringList fields;
            for (const QString& text : row)
                fields.append(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            out += fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        }
        if (!report.pageDone(i))
            return fail(error, QString());
    }
    return writeText(path, out.toUtf8(), error);
}

bool print(const ReportRenderer& report, QPrinter& printer, int from, int to, QString* error) {
    const int count = report.pageCount();
    if (count == 0)
        return true;
    const int first = from <= 0 ? 0 : std::min(from, count) - 1;
    const int last = to <= 0 ? count - 1 : std::min(to, count) - 1;
    if (first > last)
        return true;
    printer.setFullPage(true);
    return paintPages(report, printer, first, last, error);
}

bool selectPrinterByName(QPrinter& printer, const QString& name) {
    if (name.isEmpty())
        return false;
    for (const QString& installed : QPrinterInfo::availablePrinterNames())
        if (installed == name) {
            printer.setPrinterName(name);
            return true;
        }
    return false;
}

} // namespace ReportExport
