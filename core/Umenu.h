#pragma once

#include "ChildForm.h"

#include <memory>

namespace Ui {
class TFmenu;
}

// The navigator: the first child window of the main window, a page of twelve large
// buttons that run the main window's actions (their rights checks included), as the
// action table names them. It cannot be closed; its tab is the strip's fixed first tab.
class TFmenu : public TChildForm {
    Q_OBJECT
public:
    explicit TFmenu(QWidget* parent = nullptr);
    ~TFmenu() override;

public slots:
    void FormResize();
    void FormShow();

protected:
    bool canCloseForm() override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TFmenu> ui_;
};

extern TFmenu* Fmenu;
