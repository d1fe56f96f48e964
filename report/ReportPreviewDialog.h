#pragma once

#include "ReportPreview.h"
#include "ReportRender.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class ReportPreviewDialog;
}

// The preview window: one page at a time, painted when it is shown, so a report of any
// length opens at once. Exports and printing go through the whole report.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(QWidget* parent, const ReportDocument& doc, const ReportData& data,
                        const QString& caption, const ReportPreviewOptions& options);
    // On a report laid out already.
    ReportPreviewDialog(QWidget* parent, ReportRenderer&& report, const QString& caption,
                        const ReportPreviewOptions& options);
    ~ReportPreviewDialog() override;

    const ReportRenderer& report() const { return report_; }
    int currentPage() const { return page_; } // 0-based
    void showPage(int index);
    // Zoom choices of cbxzoom: whole page, page width, then fixed factors.
    double zoomFactor() const;
    bool somethingDone() const { return done_; }

    // The actions of the buttons (the file is asked for through Prompt).
    void btnprintClick();
    void btnpdfClick();
    void btncsvClick();
    void btntextClick();
    void btnimageClick();

    std::unique_ptr<Ui::ReportPreviewDialog> ui;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString msg(const QString& code) const;
    // One fixed zoom larger (1) or smaller (-1) than the one shown.
    void zoomStep(int direction);
    QString askFile(const QString& caption, const QString& filter);
    void reportFailure(const QString& path, const QString& error);
    void render();
    // Runs `run` (an export or the print) over the whole report with a progress box whose
    // button cancels it. False when it failed (the reason in `error`) or was cancelled
    // (`cancelled` set, no reason).
    bool runOverPages(const std::function<bool(QString* error)>& run, QString* error, bool* cancelled);
    // An export to `path` with its failure shown; a cancelled one says nothing.
    void runExport(const QString& path, const std::function<bool(QString* error)>& run);

    ReportRenderer report_;
    ReportPreviewOptions options_;
    int page_ = 0;
    bool done_ = false;
};
