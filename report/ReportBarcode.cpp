// Barcodes of report templates, encoded by zint and drawn as filled rectangles, so they stay
// sharp in PDF files and on printers.
#include "ReportBarcode.h"

#include "PlatformText.h"
#include "Report.h"

#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A symbology by its .fr3 name: zint's type, the name a user reads, and for EAN and UPC the
// number of data digits before the check digit.
struct Symbology {
    const char* barType;
    int zint;
    const char* label;
    int digits = 0;
};

const Symbology* symbologyOf(const QString& barType) {
    static const Symbology types[] = {
        {"bcCode128", BARCODE_CODE128, "Code 128"},
        {"bcCode128A", BARCODE_CODE128, "Code 128"},
        {"bcCode128B", BARCODE_CODE128, "Code 128"},
        {"bcCode128C", BARCODE_CODE128, "Code 128"},
        {"bcCode39", BARCODE_CODE39, "Code 39"},
        {"bcCode39Extended", BARCODE_EXCODE39, "Code 39 Extended"},
        {"bcCode93", BARCODE_CODE93, "Code 93"},
        {"bcCode93Extended", BARCODE_CODE93, "Code 93"},
        // zint's EAN type takes its kind from the length: 12 data digits make an EAN-13, 7 an
        // EAN-8 (fewer would make an add-on symbol), so the data is always given full length.
        {"bcCodeEAN13", BARCODE_EANX, "EAN-13", 12},
        {"bcCodeEAN8", BARCODE_EANX, "EAN-8", 7},
        {"bcCodeUPC_A", BARCODE_UPCA, "UPC-A", 11},
        {"bcCodeUPC_E0", BARCODE_UPCE, "UPC-E"},
        {"bcCode_2_5_interleaved", BARCODE_C25INTER, "Interleaved 2 of 5"},
        {"bcCodeCodabar", BARCODE_CODABAR, "Codabar"},
        {"bcCodeMSI", BARCODE_MSI_PLESSEY, "MSI"},
        {"bcCodeQR", BARCODE_QRCODE, "QR Code"},
        {"bcCodeDataMatrix", BARCODE_DATAMATRIX, "Data Matrix"},
        {"bcCodePDF417", BARCODE_PDF417, "PDF417"},
    };
    for (const Symbology& t : types)
        if (barType.compare(QLatin1String(t.barType), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The check digit of EAN and UPC: the data digits weighted 3 and 1 alternately from the right.
QChar checkDigit(const QString& digits) {
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits.at(i).unicode() - '0') * weight;
        weight = 4 - weight;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

// The data digits of an EAN or UPC number: a shorter number gets leading zeros, a full one
// with its check digit must carry the right one. Empty when the symbol cannot hold the data.
QString eanDigits(const QString& data, int digits) {
    if (data.isEmpty())
        return QString();
    for (const QChar c : data)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    if (data.size() <= digits)
        return QString(digits - data.size(), QLatin1Char('0')) + data;
    if (data.size() == digits + 1 && checkDigit(data.left(digits)) == data.back())
        return data.left(digits);
    return QString();
}

bool isCodabarEnd(QChar c) {
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'D';
}

// Codabar data as the symbol holds it: framed by start and stop characters (A to D). Data
// without them, as a coupon number is, gets "A" at both ends; data with both is used as given.
QString codabarData(const QString& data) {
    if (data.size() >= 2 && isCodabarEnd(data.front()) && isCodabarEnd(data.back()))
        return data;
    return QLatin1Char('A') + data + QLatin1Char('A');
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

QString reportBarcodeLabel(const QString& barType) {
    const Symbology* t = symbologyOf(barType);
    return t ? QString::fromLatin1(t->label) : barType;
}

QString reportBarcodeFailure(const QString& barType, const QString& data) {
    if (!symbologyOf(barType))
        return PlatformText::text("0401", QStringLiteral("Unknown barcode type \"%1\""), {barType});
    return PlatformText::text("0302", QStringLiteral("%1 cannot hold \"%2\""),
                              {reportBarcodeLabel(barType), data});
}

bool paintReportBarcode(QPainter& painter, const QRectF& rect, const ReportBarcodeStyle& style,
                        const QString& data, QString* error) {
    auto fail = [&] {
        if (error)
            *error = reportBarcodeFailure(style.barType, data);
        return false;
    };
    const Symbology* type = symbologyOf(style.barType);
    if (!type || data.isEmpty())
        return fail();
    QString encoded = data;
    if (type->digits > 0)
        encoded = eanDigits(data, type->digits);
    else if (type->zint == BARCODE_CODABAR)
        encoded = codabarData(data);
    if (encoded.isEmpty())
        return fail();
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    zint_symbol* s = symbol.get();
    s->symbology = type->zint;
    s->input_mode = UNICODE_MODE;
    const QByteArray bytes = encoded.toUtf8();
    const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   static_cast<int>(bytes.size()));
    if (rc >= ZINT_ERROR || s->width <= 0 || s->rows <= 0)
        return fail();
    const int symbology = type->zint;

    painter.save();
    // Work in an unrotated box of the right size, centred on the rect.
    const int turns = reportQuarterTurns(style.rotation);
    const bool sideways = turns % 2 == 1;
    const QSizeF box = sideways ? rect.size().transposed() : rect.size();
    painter.translate(rect.center());
    painter.rotate(-90.0 * turns); // counter-clockwise, as a turned memo
    painter.translate(-box.width() / 2, -box.height() / 2);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    const bool withText = style.showText && !text.isEmpty();
    const double textHeight = withText ? QFontMetricsF(style.font, painter.device()).height() : 0;
    const double barsHeight = std::max(1.0, box.height() - textHeight);

    // Modules of a whole number of device pixels: every bar and space then keeps its width
    // in modules exactly, which readers of wide-to-narrow ratios (Codabar, Code 39) need.
    const QTransform device = painter.deviceTransform();
    const double pixelsPerUnit = std::max(1e-6, std::hypot(device.m11(), device.m12()));
    auto wholePixels = [&](double units, bool roundDown) {
        const double pixels = units * pixelsPerUnit;
        return std::max(1.0, roundDown ? std::floor(pixels) : std::round(pixels)) / pixelsPerUnit;
    };
    double moduleWidth = style.moduleWidth > 0 ? wholePixels(style.moduleWidth, false)
                                               : wholePixels(box.width() / s->width, true);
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
        moduleWidth = wholePixels(box.width() / s->width, true);
        if (moduleWidth * s->width > box.width()) // narrower than a pixel a module
            moduleWidth = box.width() / s->width;
        width = moduleWidth * s->width;
    }
    double x0 = 0;
    if (style.alignment & Qt::AlignHCenter)
        x0 = (box.width() - width) / 2;
    else if (style.alignment & Qt::AlignRight)
        x0 = box.width() - width;

    const QColor ink(Qt::black);
    // All bars in one call: a PDF or printer then sets its brush once a symbol, not once a bar.
    QList<QRectF> bars;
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
            bars.append(QRectF(x0 + column * moduleWidth, y, (end - column) * moduleWidth, rowHeight));
            column = end;
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRects(bars.constData(), static_cast<int>(bars.size()));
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
