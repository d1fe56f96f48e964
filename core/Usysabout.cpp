#include "Usysabout.h"
#include "Application.h"

#include "Updata.h"
#include "ui_Usysabout.h"

#include <QPushButton>

TFsysabout* Fsysabout = nullptr;

TFsysabout::TFsysabout(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFsysabout>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    connectGuarded(ui_->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFsysabout::~TFsysabout() {
    if (Fsysabout == this)
        Fsysabout = nullptr;
}

void TFsysabout::FormCreate() {
    Fdata->LocalizeForm(this);
}

void RunAboutDialog(QWidget* owner) {
    if (!Fsysabout)
        Fsysabout = new TFsysabout(owner);
    std::unique_ptr<TFsysabout> dialog(Fsysabout);
    dialog->exec();
}
