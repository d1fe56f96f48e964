#pragma once

// The modal print preview of a report: pages as they print, zoom, page navigation, print
// through the system's printer dialog, export to PDF, CSV, text and PNG/TIFF pictures.

#include "Report.h"

#include <QString>

class QWidget;

struct ReportPreviewOptions {
    // The printer to preselect when one of that name is installed (empty: the report's own).
    QString printerName = QStringLiteral("MyPrinterName");
    // The folder relative picture files of the template are found in.
    QString baseFolder;
};

// Shows the preview of `doc` over `data`, titled `caption`; returns when the user closes it.
// True when something was printed or exported. A report beyond ReportLimits is refused with
// a warning instead.
//
// While Prompt is scripted no window is shown: the call is recorded (see below) and false
// is returned.
bool showReportPreview(QWidget* parent, const ReportDocument& doc, const ReportData& data,
                       const QString& caption, const ReportPreviewOptions& options = ReportPreviewOptions());

// --- recorded calls while Prompt is scripted, for tests ---
struct ReportPreviewCall {
    QString caption;
    QString printerName;
    ReportDocument doc;
    ReportData data;
};
const QList<ReportPreviewCall>& reportPreviewCalls();
void clearReportPreviewCalls();
