#pragma once

#include "ChildForm.h"

#include <memory>

class QLabel;
class QToolButton;
namespace Ui {
class TFmenu;
}

// The navigator: the first child window of the main window, a page of twelve large
// buttons that run the main window's actions (their rights checks included). It cannot
// be closed; its tab is the strip's fixed first tab.
class TFmenu : public TChildForm {
    Q_OBJECT
public:
    explicit TFmenu(QWidget* parent = nullptr);
    ~TFmenu() override;

    QWidget* panmain = nullptr;
    QWidget* panshow = nullptr;
    QToolButton* btnbaseteam = nullptr;
    QToolButton* btnbasemd = nullptr;
    QToolButton* btnbasejx = nullptr;
    QToolButton* btnbasewin = nullptr;
    QToolButton* btndjmana = nullptr;
    QToolButton* btndjwdsw = nullptr;
    QToolButton* btndjstate = nullptr;
    QToolButton* btndjstatewin = nullptr;
    QToolButton* btnotmsg = nullptr;
    QToolButton* btnotsub = nullptr;
    QToolButton* btnotstp = nullptr;
    QToolButton* btnotnote = nullptr;

public slots:
    void FormResize();
    void FormShow();
    void btnbaseteamClick();
    void btnbasemdClick();
    void btnbasejxClick();
    void btnbasewinClick();
    void btndjmanaClick();
    void btndjwdswClick();
    void btndjstateClick();
    void btndjstatewinClick();
    void btnotmsgClick();
    void btnotsubClick();
    void btnotstpClick();
    void btnotnoteClick();

protected:
    bool canCloseForm() override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TFmenu> ui_;
    QLabel* title_ = nullptr;
};

extern TFmenu* Fmenu;
