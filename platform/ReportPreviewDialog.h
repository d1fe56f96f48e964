#pragma once

#include "ReportPreview.h"
#include "ReportRender.h"

#include <QDialog>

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
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString msg(const QString& code) const;
    QString askFile(const QString& caption, const QString& filter);
    void reportFailure(const QString& path, const QString& error);
    void render();

    ReportRenderer report_;
    ReportPreviewOptions options_;
    int page_ = 0;
    bool done_ = false;
};
