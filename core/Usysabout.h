#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFsysabout;
}

// The about dialog: the product, its version and its kind.
class TFsysabout : public QDialog {
    Q_OBJECT
public:
    explicit TFsysabout(QWidget* owner);
    ~TFsysabout() override;

private:
    void FormCreate();
    std::unique_ptr<Ui::TFsysabout> ui_;
};

extern TFsysabout* Fsysabout;

// The main window's about action: the dialog, modal, freed when it closes.
void RunAboutDialog(QWidget* owner);
