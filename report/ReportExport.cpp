#include "ReportExport.h"

#include "AtomicFile.h"
#include "Catalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <type_traits>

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

} // namespace

namespace ReportExport {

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
    const QFileInfo info(path);
    const int count = report.pageCount();
    for (int i = 0; i < std::max(count, 1); ++i) {
        QString target = path;
        if (count > 1)
            target = info.dir().filePath(
                QStringLiteral("%1_%2.%3")
                    .arg(info.completeBaseName())
                    .arg(i + 1, 4, 10, QLatin1Char('0'))
                    .arg(info.suffix().isEmpty() ? QString::fromLatin1(format) : info.suffix()));
        QImage image;
        if (count == 0) {
            image = QImage(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi), QImage::Format_RGB32);
            image.fill(Qt::white);
        } else {
            image = report.pageImage(i, dpi);
        }
        QByteArray bytes;
        QString why;
        if (!encodeImage(image, format, &bytes, &why) ||
            !AtomicFile::writeAll(target, bytes, AtomicFile::Target::Chosen, &why))
            return fail(error,
                        count > 1 ? QStringLiteral("%1: %2").arg(QFileInfo(target).fileName(), why) : why);
        if (count > 0 && !report.pageDone(i))
            return fail(error, QString());
    }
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
