#pragma once

// The document model of a report template (.fr3): a report of pages, a page of bands, a band
// of objects. Plain copyable values without widgets, so a designer can keep copies for undo.
//
// Units, as the .fr3 file has them:
//   - page paper size and margins in millimetres;
//   - band and object geometry ("rect", band "height", band column width and gap) in report
//     units: pixels at 96 dpi (ReportUnitsPerMm = 96 / 25.4 per millimetre). An object's rect
//     is relative to its band's top left corner.
//
// Every element keeps the XML it was read from (`xml`): its tag, all its attributes in file
// order, and the child elements the model does not take apart. Saving writes the model's
// values into those attributes and writes everything else back as it was read, so the parts
// of a template this engine does not understand survive a load and save.
//
// The .fr3 subset that is read, drawn and written is described in ReportFr3.cpp.

#include "ReportFiles.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QVariantMap>

inline constexpr double ReportUnitsPerMm = 96.0 / 25.4;

// One XML element as read: tag, attributes in file order, text content and children.
struct ReportXmlNode {
    QString tag;
    QList<QPair<QString, QString>> attributes;
    QString text;
    QList<ReportXmlNode> children;

    bool has(const QString& name) const;
    QString value(const QString& name, const QString& fallback = QString()) const;
    void set(const QString& name, const QString& value); // replaces in place or appends
    void remove(const QString& name);
};

struct ReportFont {
    QString name = QStringLiteral("Arial");
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
};

struct ReportFrame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 1; // report units
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
};

enum class ReportObjectKind { Memo, Barcode, Picture, Line, Shape, Unknown };
enum class ReportHAlign { Left, Center, Right, Block };
enum class ReportVAlign { Top, Center, Bottom };
enum class ReportShape { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };

// Barcode kinds by their .fr3 names ("bcCode128", "bcCode39", "bcCodeEAN13", "bcCodeQR", ...).
// The list of names the engine can draw is reportBarcodeTypes().
QStringList reportBarcodeTypes();

// An object's rotation in degrees counter-clockwise as quarter turns 0..3 (to the nearest).
int reportQuarterTurns(int degrees);

struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Memo;
    ReportXmlNode xml; // tag ("TfrxMemoView", ...) and everything kept from the file
    QString name;      // unique within the report ("Memo1")
    QRectF rect;       // report units, relative to the band

    // Memo and barcode: how the text is set out.
    QString text; // memo text with [expressions]; plain text around them
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    bool wordWrap = true;
    ReportFont font;
    ReportFrame frame; // memo, picture and shape border; line pen
    QColor fill;       // background; invalid = none

    // Barcode.
    QString barType = QStringLiteral("bcCode128");
    QString expression; // e.g. <frddesign."pn_num"> or frddesign."pn_num"; empty = text
    bool showText = true;
    int rotation = 0; // 0, 90, 180, 270
    double zoom = 1;

    // Picture: a file (absolute, or relative to the template's folder) or embedded image bytes
    // (PNG, JPEG, BMP or GIF).
    QString fileName;
    QByteArray imageData;
    bool stretched = true;
    bool keepAspect = true;
    bool centered = false;

    // Line: from the rect's top left to its bottom right when diagonal; otherwise horizontal
    // (height 0) or vertical (width 0).
    bool diagonal = false;

    // Shape.
    ReportShape shape = ReportShape::Rectangle;
};

enum class ReportBandKind { ReportTitle, PageHeader, MasterData, PageFooter, ReportSummary, Unknown };

struct ReportBand {
    ReportBandKind kind = ReportBandKind::MasterData;
    ReportXmlNode xml;
    QString name;
    double top = 0;    // position in the designer only (report units)
    double height = 0; // report units
    // Master data.
    QString dataSet = QStringLiteral("frddesign"); // empty = no dataset: printed rowCount times
    int rowCount = 0;
    int columns = 1;        // records side by side across the band
    double columnWidth = 0; // report units; 0 = the page width shared by the columns
    double columnGap = 0;   // report units
    QList<ReportObject> objects;
};

enum class ReportPageKind { Report, Unknown }; // Unknown: dialog pages and the like, kept as read

struct ReportPage {
    ReportPageKind kind = ReportPageKind::Report;
    ReportXmlNode xml;
    QString name = QStringLiteral("Page1");
    double paperWidth = 210; // mm, as printed (already swapped for landscape)
    double paperHeight = 297;
    bool landscape = false;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    int columns = 1;        // page columns: data flows down one column, then the next
    double columnWidth = 0; // mm; 0 = the printable width shared by the columns
    QList<ReportBand> bands;

    double printableWidthUnits() const;
    double printableHeightUnits() const;
};

struct ReportDocument {
    ReportXmlNode xml;   // <TfrxReport> with its kept children (Datasets, Variables, ...)
    QString name;        // the report's name; titles the preview when not given
    QString printerName; // the printer to use when one of that name is installed
    QList<ReportPage> pages;

    bool isEmpty() const; // no report page with a band
    // Lookups for a designer.
    ReportObject* findObject(const QString& name);
    // A name "<prefix><n>" not used yet by any page, band or object ("Memo3").
    QString uniqueName(const QString& prefix) const;
};

// New elements with the tags and defaults the engine writes.
ReportObject newReportObject(ReportObjectKind kind);
ReportBand newReportBand(ReportBandKind kind);
ReportPage newReportPage(); // A4 portrait, 10 mm margins

// The rows a report prints: each row maps field names (pn_num, pn_verify, pn_team, pn_tel,
// pn_remark) to values. Templates address the rows by the dataset name.
struct ReportData {
    QString name = QStringLiteral("frddesign");
    QList<QVariantMap> rows;
};

// --- .fr3 files ---

// Reads a template. A missing file gives an empty report and true (as the caller asks for
// with `missingIsEmpty`); a file that is refused by readReportFile, is not a report template,
// is damaged or asks for more than ReportLimits allow gives false, an empty report and the
// reason (from the message catalogue) in `error`. Files in UTF-8 and UTF-16 are read;
// attribute values that are not UTF-8 are read in the legacy code page of the template folder
// (Big5 under "rpt_big5", GBK otherwise).
bool loadFr3(const QString& path, ReportDocument* doc, QString* error = nullptr, bool missingIsEmpty = true);
// Parses template bytes; false with the reason when they are not a readable report. `big5`
// chooses the legacy code page of values that are not UTF-8.
bool parseFr3(const QByteArray& bytes, ReportDocument* doc, QString* error = nullptr, bool big5 = false);
// Writes a template (UTF-8, atomically); false with the reason when the file cannot be written
// (also when memory runs out while it is put together) or when loadFr3 would refuse what it
// wrote (see fr3ReadsBack): a saved template always opens again.
bool saveFr3(const QString& path, const ReportDocument& doc, QString* error = nullptr);
// Whether `doc`, written as saveFr3 writes it, would be read again; false with the reason
// loadFr3 would give (a file larger than ReportLimits::TemplateBytes, a text, count, size or
// position beyond ReportLimits).
bool fr3ReadsBack(const ReportDocument& doc, QString* error = nullptr);
QByteArray serializeFr3(const ReportDocument& doc);
