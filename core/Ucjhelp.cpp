#include "Ucjhelp.h"
#include "Application.h"

#include "Djstp.h"
#include "IniFile.h"
#include "Umain.h"
#include "Updata.h"
#include "ui_Ucjhelp.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

TFcjhelp* Fcjhelp = nullptr;

TFcjhelp::TFcjhelp(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFcjhelp>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ckbhint = ui_->ckbhint;
    btnno = ui_->btnno;
    connectGuarded(btnno, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    FormCreate();
}

TFcjhelp::~TFcjhelp() {
    if (Fcjhelp == this)
        Fcjhelp = nullptr;
}

void TFcjhelp::FormCreate() {
    Fdata->LocalizeForm(this);
}

void TFcjhelp::mouseMoveEvent(QMouseEvent* event) {
    // Dragged by the background while the left button is held, as by a title bar.
    if ((event->buttons() & Qt::LeftButton) && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void RunHelpWindow(TFmain* main) {
    if (!Fcjhelp)
        Fcjhelp = new TFcjhelp(main);
    std::unique_ptr<TFcjhelp> dialog(Fcjhelp);
    MainSettings settings = main->settings();
    dialog->ckbhint->setChecked(settings.hinthelpadd);
    dialog->exec();
    const bool show = dialog->ckbhint->isChecked();
    if (show == settings.hinthelpadd)
        return;
    settings.hinthelpadd = show;
    main->setSettings(settings);
    IniFile djstp(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    djstp.writeBool(Djstp::hintSection, QStringLiteral("hint_help_add"), show);
}
