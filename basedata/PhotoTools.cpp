#include "PhotoTools.h"

#include "AtomicFile.h"
#include "Catalogue.h"
#include "Errors.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace PhotoTools {

namespace {

const char* formatName(Kind kind) {
    switch (kind) {
    case Kind::Bmp:
        return "bmp";
    case Kind::Jpeg:
        return "jpg";
    case Kind::Png:
        return "png";
    case Kind::Other:
        break;
    }
    return nullptr;
}

int percentOf(int side, int percent) {
    const long v = std::lround(side / 100.0 * percent);
    return v < 1 ? 1 : static_cast<int>(v);
}

} // namespace

Kind kindOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return Kind::Other;
    const QString ext = name.mid(dot);
    if (ext == QLatin1String(".bmp"))
        return Kind::Bmp;
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return Kind::Jpeg;
    if (ext == QLatin1String(".png"))
        return Kind::Png;
    return Kind::Other;
}

QSize targetSize(const ResizeSettings& settings, const QSize& own) {
    if (!settings.byPercent)
        return settings.fixed;
    const QSize ref = settings.reference.isEmpty() ? own : settings.reference;
    return QSize(percentOf(ref.width(), settings.percent), percentOf(ref.height(), settings.percent));
}

bool resizePicture(const QString& path, const ResizeSettings& settings) {
    const Kind kind = kindOf(path);
    if (!QFileInfo(path).isFile() || kind == Kind::Other)
        return false;

    QImageReader reader(path);
    QImage src = reader.read();
    if (src.isNull())
        throw IoError(CatalogueText(QStringLiteral("0106"), {path, reader.errorString()}));

    const QSize size = targetSize(settings, src.size());
    // The picture is drawn stretched over a white canvas of the new size, so that a
    // transparent part of a PNG does not turn black in formats without transparency.
    QImage dst(size, QImage::Format_RGB32);
    dst.fill(Qt::white);
    {
        QPainter painter(&dst);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), src);
    }

    // Written through a temporary file, so that a failed write (or a kill) keeps the original.
    AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(CatalogueText(QStringLiteral("0107"), {path, file.errorString()}));
    QImageWriter writer(&file, formatName(kind));
    if (kind == Kind::Jpeg)
        writer.setQuality(90);
    if (!writer.write(dst) || !file.commit())
        throw IoError(
            CatalogueText(QStringLiteral("0107"),
                          {path, writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                              : file.errorString()}));
    return true;
}

BatchResult resizePictures(const QStringList& paths, const ResizeSettings& settings,
                           const std::function<void(int)>& progress) {
    BatchResult result;
    int done = 0;
    for (const QString& path : paths) {
        try {
            if (resizePicture(path, settings))
                ++result.resized;
        } catch (const IoError& e) {
            result.failures << e.message();
        }
        ++done;
        if (progress)
            progress(done);
    }
    return result;
}

QString folderPart(const QString& path) {
    const int cut = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                              path.lastIndexOf(QLatin1Char(':'))});
    return path.left(cut + 1);
}

QString numberOf(const QString& path) {
    const QString name = path.mid(folderPart(path).size());
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString storedFolderOf(const QString& projectFolder, const QString& file) {
    return folderPart(Paths::relative(projectFolder, file));
}

QString importFolder(const QString& projectFolder, const QString& chosen) {
    QString folder = chosen;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder == projectFolder)
        return QStringLiteral("\\");
    if (!projectFolder.isEmpty() && folder.startsWith(projectFolder))
        return Paths::relative(projectFolder, folder) + QLatin1Char('/');
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QList<ImportRow> importRows(const QString& folder, const QStringList& existing,
                            const std::function<QString(const QString&)>& fit) {
    QSet<QString> taken;
    for (const QString& num : existing)
        taken.insert(num.toLower());
    QList<ImportRow> rows;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QString num = fit ? fit(numberOf(name)) : numberOf(name);
        // A name that is all extension (".directory") gives no number to store.
        if (num.isEmpty() || taken.contains(num.toLower()))
            continue;
        taken.insert(num.toLower());
        rows.append({num, name});
    }
    return rows;
}

} // namespace PhotoTools
