#include "Ucjhelp.h"
#include "Application.h"

#include "Djstp.h"
#include "DragMove.h"
#include "IniFile.h"
#include "Umain.h"
#include "Updata.h"
#include "ui_Ucjhelp.h"

#include <QCheckBox>
#include <QPushButton>

TFcjhelp* Fcjhelp = nullptr;

TFcjhelp::TFcjhelp(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFcjhelp>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ckbhint = ui_->ckbhint;
    btnno = ui_->btnno;
    connectGuarded(btnno, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Dragged by the background, as by a title bar.
    enableDragMove(this);
    FormCreate();
}

TFcjhelp::~TFcjhelp() {
    if (Fcjhelp == this)
        Fcjhelp = nullptr;
}

void TFcjhelp::FormCreate() {
    Fdata->LocalizeForm(this);
}

void RunHelpWindow(TFmain* main) {
    if (!Fcjhelp)
        Fcjhelp = new TFcjhelp(main);
    std::unique_ptr<TFcjhelp> dialog(Fcjhelp);
    dialog->ckbhint->setChecked(main->hinthelpadd);
    dialog->exec();
    const bool show = dialog->ckbhint->isChecked();
    if (show == main->hinthelpadd)
        return;
    main->hinthelpadd = show;
    IniFile djstp(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    djstp.writeBool(Djstp::hintSection, QStringLiteral("hint_help_add"), show);
}
