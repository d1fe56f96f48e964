#pragma once

// Barcodes of report templates, drawn by zint into a rect of any painter (a page, the
// designer, a PDF or a printer).

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// How a barcode is drawn.
struct ReportBarcodeStyle {
    QString barType = QStringLiteral("bcCode128"); // see reportBarcodeTypes()
    bool showText = true;                          // the human-readable text under the bars
    int rotation = 0;                              // degrees counter-clockwise: 0, 90, 180, 270
    double moduleWidth = 0;                        // width of one module; 0 = fill the rect
    Qt::Alignment alignment = Qt::AlignLeft;       // where a narrower barcode sits in the rect
    QFont font;                                    // of the text, sized for the painter's device
};

// Draws a barcode for `data` into `rect` (the painter's coordinates) with zint, in the
// symbology the type names. EAN-13, EAN-8 and UPC-A take digits only: a shorter number is
// padded with leading zeros and gets its check digit, a full one must carry the right check
// digit. Codabar data without start and stop characters gets "A" at both ends. False, with
// nothing drawn, when the type is not known or `data` cannot be encoded in it (the reason,
// reportBarcodeFailure's text, goes to `error`).
bool paintReportBarcode(QPainter& painter, const QRectF& rect, const ReportBarcodeStyle& style,
                        const QString& data, QString* error = nullptr);
// The name of a barcode type as a user reads it ("EAN-13" for "bcCodeEAN13").
QString reportBarcodeLabel(const QString& barType);
// Why `data` prints no barcode of `barType`, in the user's language: the type is unknown, or
// the symbology cannot hold the data.
QString reportBarcodeFailure(const QString& barType, const QString& data);
