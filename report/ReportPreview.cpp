#include "ReportPreview.h"

#include "Catalogue.h"
#include "Prompt.h"
#include "ReportPreviewDialog.h"

namespace {

QList<ReportPreviewCall>& calls() {
    static QList<ReportPreviewCall> list;
    return list;
}

} // namespace

bool showReportPreview(QWidget* parent, const ReportDocument& doc, const ReportData& data,
                       const QString& caption, const ReportPreviewOptions& options) {
    ReportRenderer report(doc, data, options.baseFolder);
    if (!report.limitError().isEmpty()) {
        Prompt::messageBox(report.limitError(), CatalogueText(QStringLiteral("010")), Prompt::WarningOk);
        return false;
    }
    if (Prompt::isScripted()) {
        calls().append({caption, options.printerName, doc, data});
        return false;
    }
    ReportPreviewDialog dialog(parent, std::move(report), caption, options);
    dialog.exec();
    return dialog.somethingDone();
}

const QList<ReportPreviewCall>& reportPreviewCalls() {
    return calls();
}

void clearReportPreviewCalls() {
    calls().clear();
}
