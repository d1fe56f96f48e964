#pragma once

// Lays a report out over its rows and paints the pages. Laying out only places bands
// (every band has its fixed height), so it is quick for any number of rows; a page is
// painted when it is asked for. No widgets: painting goes to any QPainter (screen image,
// printer, PDF writer).

#include "Report.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;

// One band printed on a page.
struct ReportPlacedBand {
    int band = 0;   // index into the page's bands
    int row = -1;   // the data row it prints (-1 = none)
    QPointF origin; // top left on the page, report units from the paper's corner
};

// One printed page.
struct ReportPageLayoutInfo {
    int page = 0; // index into the document's pages
    QList<ReportPlacedBand> bands;
};

class ReportRenderer {
public:
    // `baseFolder` resolves relative picture files (the template's folder).
    ReportRenderer(const ReportDocument& doc, const ReportData& data, const QString& baseFolder = QString());
    ReportRenderer(ReportRenderer&&) noexcept;
    ~ReportRenderer();

    // Zero when the run is beyond ReportLimits (see limitError()).
    int pageCount() const;
    // Why the run was not laid out: it would print more pages or bands than ReportLimits
    // allow, or draw more objects on one page (the text from the message catalogue). Empty
    // when it was laid out. A data band's rows take at least ReportLimits::MinRowHeight.
    QString limitError() const;
    const ReportDocument& document() const;
    const ReportData& data() const;
    const ReportPageLayoutInfo& pageInfo(int index) const;

    QSizeF pageSizeMm(int index) const;
    QPageLayout pageLayout(int index) const; // paper size, orientation, no margins

    // Paints page `index` with the painter's origin at the paper's corner and `scale` device
    // pixels per report unit (a 300 dpi device: 300 / 96).
    void paintPage(int index, QPainter& painter, double scale) const;
    // Page `index` as an image at `dpi`, on white; a page that would take more than
    // ReportLimits::PageImagePixels is drawn at the lower resolution that fits (its dots per
    // metre say which).
    QImage pageImage(int index, double dpi) const;

    // The texts of the memos of each printed band, left to right (for CSV and text export).
    QList<QStringList> pageTextRows(int index) const;

    // Runs over the pages (exports, printing) report each page done through pageDone(); the
    // observer set here hears (pages done, pages) and cancels the run by returning false.
    using Progress = std::function<bool(int done, int pages)>;
    void setProgress(Progress progress);
    // Page `index` of a run is done; false when the run is to stop.
    bool pageDone(int index) const;

    // A memo's text with its [expressions] filled in for data row `row` (-1 = none: the
    // first row when there is one) on printed page `page` (0-based).
    QString evaluateText(const QString& text, int row, int page,
                         const QString& delimiters = QStringLiteral("[,]")) const;
    // What a memo prints: its text with the expressions filled in (unless the memo says
    // AllowExpressions="False"), with its own ExpressionDelimiters.
    QString memoText(const ReportObject& memo, int row, int page) const;
    // What a barcode encodes: its expression's value, else its text with expressions filled in.
    QString barcodeText(const ReportObject& barcode, int row, int page) const;
    // One expression: frddesign."pn_num", <frddesign."pn_num">, 'text', Page#, ... joined by +.
    QString evaluateExpression(const QString& expression, int row, int page) const;

    // Paints one object of a band whose top left is `origin`; the painter works in report
    // units (a designer draws its objects with this too).
    void paintObject(QPainter& painter, const ReportObject& object, const QPointF& origin, int row,
                     int page) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
