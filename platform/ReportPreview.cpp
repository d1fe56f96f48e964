#include "ReportPreview.h"

#include "Prompt.h"

namespace {

QList<ReportPreviewCall>& calls() {
    static QList<ReportPreviewCall> list;
    return list;
}

} // namespace

bool showReportPreview(QWidget* parent, const ReportDocument& doc, const ReportData& data,
                       const QString& caption, const ReportPreviewOptions& options) {
    Q_UNUSED(parent);
    if (Prompt::isScripted()) {
        calls().append({caption, options.printerName, doc, data});
        return false;
    }
    return false;
}

const QList<ReportPreviewCall>& reportPreviewCalls() {
    return calls();
}

void clearReportPreviewCalls() {
    calls().clear();
}
