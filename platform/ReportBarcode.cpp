// Barcodes of report templates, encoded by zint and drawn as filled rectangles, so they stay
// sharp in PDF files and on printers.
#include "ReportRender.h"

#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

int zintSymbology(const QString& barType) {
    static const QList<QPair<QString, int>> types = {
        {QStringLiteral("bcCode128"), BARCODE_CODE128},
        {QStringLiteral("bcCode128A"), BARCODE_CODE128},
        {QStringLiteral("bcCode128B"), BARCODE_CODE128},
        {QStringLiteral("bcCode128C"), BARCODE_CODE128},
        {QStringLiteral("bcCode39"), BARCODE_CODE39},
        {QStringLiteral("bcCode39Extended"), BARCODE_EXCODE39},
        {QStringLiteral("bcCode93"), BARCODE_CODE93},
        {QStringLiteral("bcCode93Extended"), BARCODE_CODE93},
        {QStringLiteral("bcCodeEAN13"), BARCODE_EANX},
        {QStringLiteral("bcCodeEAN8"), BARCODE_EANX},
        {QStringLiteral("bcCodeUPC_A"), BARCODE_UPCA},
        {QStringLiteral("bcCodeUPC_E0"), BARCODE_UPCE},
        {QStringLiteral("bcCode_2_5_interleaved"), BARCODE_C25INTER},
        {QStringLiteral("bcCodeCodabar"), BARCODE_CODABAR},
        {QStringLiteral("bcCodeMSI"), BARCODE_MSI_PLESSEY},
        {QStringLiteral("bcCodeQR"), BARCODE_QRCODE},
        {QStringLiteral("bcCodeDataMatrix"), BARCODE_DATAMATRIX},
        {QStringLiteral("bcCodePDF417"), BARCODE_PDF417},
    };
    for (const auto& t : types)
        if (t.first.compare(barType, Qt::CaseInsensitive) == 0)
            return t.second;
    return -1;
}

bool isMatrix(int symbology) {
    return symbology == BARCODE_QRCODE || symbology == BARCODE_DATAMATRIX;
}

bool moduleSet(const zint_symbol* s, int row, int column) {
    return (s->encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

bool paintReportBarcode(QPainter& painter, const QRectF& rect, const ReportBarcodeStyle& style,
                        const QString& data, QString* error) {
    const int symbology = zintSymbology(style.barType);
    if (symbology < 0) {
        if (error)
            *error = QStringLiteral("unknown barcode type %1").arg(style.barType);
        return false;
    }
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("no data");
        return false;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    zint_symbol* s = symbol.get();
    s->symbology = symbology;
    s->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   static_cast<int>(bytes.size()));
    if (rc >= ZINT_ERROR || s->width <= 0 || s->rows <= 0) {
        if (error)
            *error = QString::fromUtf8(s->errtxt);
        return false;
    }

    painter.save();
    // Work in an unrotated box of the right size, centred on the rect.
    const bool sideways = style.rotation == 90 || style.rotation == 270;
    const QSizeF box = sideways ? rect.size().transposed() : rect.size();
    painter.translate(rect.center());
    painter.rotate(style.rotation);
    painter.translate(-box.width() / 2, -box.height() / 2);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    const bool withText = style.showText && !text.isEmpty();
    const double textHeight = withText ? QFontMetricsF(style.font, painter.device()).height() : 0;
    const double barsHeight = std::max(1.0, box.height() - textHeight);

    double moduleWidth = style.moduleWidth > 0 ? style.moduleWidth : box.width() / s->width;
    double width = moduleWidth * s->width;
    double rowHeight = barsHeight / s->rows;
    if (isMatrix(symbology)) {
        // Square modules, as large as fits.
        moduleWidth = std::min(box.width() / s->width, barsHeight / s->rows);
        if (style.moduleWidth > 0)
            moduleWidth = std::min(moduleWidth, style.moduleWidth * 2);
        width = moduleWidth * s->width;
        rowHeight = moduleWidth;
    } else if (width > box.width()) {
        moduleWidth = box.width() / s->width;
        width = box.width();
    }
    double x0 = 0;
    if (style.alignment & Qt::AlignHCenter)
        x0 = (box.width() - width) / 2;
    else if (style.alignment & Qt::AlignRight)
        x0 = box.width() - width;

    const QColor ink(Qt::black);
    for (int row = 0; row < s->rows; ++row) {
        const double y = row * rowHeight;
        int column = 0;
        while (column < s->width) {
            if (!moduleSet(s, row, column)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < s->width && moduleSet(s, row, end))
                ++end;
            painter.fillRect(QRectF(x0 + column * moduleWidth, y, (end - column) * moduleWidth, rowHeight),
                             ink);
            column = end;
        }
    }
    if (withText) {
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(style.font);
        painter.setPen(ink);
        const double top = isMatrix(symbology) ? rowHeight * s->rows : barsHeight;
        painter.drawText(QRectF(x0, top, std::max(width, 1.0), textHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
    }
    painter.restore();
    return true;
}
