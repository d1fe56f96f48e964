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
    connectGuarded(ui_->btnno, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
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

bool TFcjhelp::showsAfterNewProject() const {
    return ui_->ckbhint->isChecked();
}

void TFcjhelp::setShowsAfterNewProject(bool show) {
    ui_->ckbhint->setChecked(show);
}

void RunHelpWindow(TFmain* main) {
    if (!Fcjhelp)
        Fcjhelp = new TFcjhelp(main);
    std::unique_ptr<TFcjhelp> dialog(Fcjhelp);
    MainSettings settings = main->settings();
    dialog->setShowsAfterNewProject(settings.hinthelpadd);
    dialog->exec();
    const bool show = dialog->showsAfterNewProject();
    if (show == settings.hinthelpadd)
        return;
    settings.hinthelpadd = show;
    main->setSettings(settings);
    IniFile djstp(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    djstp.writeBool(Djstp::hintSection, QStringLiteral("hint_help_add"), show);
}
