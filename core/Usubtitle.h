#pragma once

#include <QDialog>

#include <memory>

class QPlainTextEdit;
class TFmain;
namespace Ui {
class TFsubtitle;
}

// The current project's three subtitle texts and their switches (its row in the data
// module's qy_dj_item), on three pages with the line count of the page shown.
class TFsubtitle : public QDialog {
    Q_OBJECT
public:
    explicit TFsubtitle(QWidget* owner);
    ~TFsubtitle() override;

public slots:
    void FormShow();
    void btnokClick();
    void btnnoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    // "Count:" and the line count of the memo on the active page.
    void showCount();
    QPlainTextEdit* memo(int page) const;

    std::unique_ptr<Ui::TFsubtitle> ui_;
    bool shown_ = false;
};

extern TFsubtitle* Fsubtitle;

// The main window's subtitle action (after its rights check): the dialog over the current
// project (nothing without one); on OK the main window's subtitle line is built again and,
// while the strip runs, shown at once.
void RunSubtitleDialog(TFmain* main);
