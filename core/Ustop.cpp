#include "Ustop.h"

#include "Application.h"

#include "Password.h"
#include "Prompt.h"
#include "Updata.h"
#include "ui_Ustop.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TFstop* Fstop = nullptr;

TFstop::TFstop(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFstop>()) {
    ui_->setupUi(this);
    // A single border with a title and no border icons: no close box, no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    connectGuarded(ui_->btnok, &QPushButton::clicked, this, &TFstop::btnokClick);
    ui_->edtpw->installEventFilter(this);
    ui_->edtpw->setFocus();
    FormCreate();
}

TFstop::~TFstop() {
    if (Fstop == this)
        Fstop = nullptr;
}

void TFstop::FormCreate() {
    Fdata->LocalizeForm(this);
}

void TFstop::btnokClick() {
    Query* q = Fdata->qy_tmp;
    q->close();
    q->setSql(QStringLiteral("select ur_pw from sys_user where ur_no=?"), {Fdata->userno.trimmed()});
    q->open();
    const QString stored = q->isEmpty() ? QString() : q->field(QStringLiteral("ur_pw"))->asString();
    if (!Password::matches(stored, ui_->edtpw->text())) {
        Fdata->MsgBox(QStringLiteral("0013"), QStringLiteral("010"), Prompt::WarningOk);
        ui_->edtpw->setFocus();
        return;
    }
    unlocked_ = true;
    accept();
}

bool TFstop::edtpwKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Enter unlocks as the button does; a wrong password leaves the focus here.
    btnokClick();
    return true;
}

bool TFstop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->edtpw && event->type() == QEvent::KeyPress)
        return edtpwKeyDown(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}

void TFstop::closeEvent(QCloseEvent* event) {
    // The system's close key (Alt+F4) does not open the lock.
    if (unlocked_)
        event->accept();
    else
        event->ignore();
}

void TFstop::reject() {
    // Esc does not open the lock either.
}

void RunScreenLock(QWidget* owner) {
    if (!Fstop)
        Fstop = new TFstop(owner);
    std::unique_ptr<TFstop> lock(Fstop);
    lock->exec();
    Fstop = nullptr;
}
