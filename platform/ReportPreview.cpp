#include "ReportPreview.h"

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
    if (Prompt::isScripted()) {
        calls().append({caption, options.printerName, doc, data});
        return false;
    }
    ReportPreviewDialog dialog(parent, doc, data, caption, options);
    dialog.exec();
    return dialog.somethingDone();
}

const QList<ReportPreviewCall>& reportPreviewCalls() {
    return calls();
}

void clearReportPreviewCalls() {
    calls().clear();
}
