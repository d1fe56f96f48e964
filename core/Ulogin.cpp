#include "Ulogin.h"
#include "Application.h"

#include "Errors.h"
#include "Password.h"
#include "Pictures.h"
#include "Prompt.h"
#include "Sql.h"
#include "SystemLanguage.h"
#include "TextLimit.h"
#include "Umain.h"
#include "Updata.h"
#include "ui_Ulogin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

TFlogin* Flogin = nullptr;

namespace {
const QString kLogin = QStringLiteral("Login");
const QString kSetup = QStringLiteral("Setup");
} // namespace

TFlogin::TFlogin(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFlogin>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The banner picture, stretched under the two titles.
    ui_->imgbanner->setPixmap(Pictures::loginBanner(ui_->imgbanner->size()));
    // The user box shows its text in upper case, typed or chosen.
    connectGuarded(ui_->ckbuser->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        QLineEdit* edit = ui_->ckbuser->lineEdit();
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });

    connectGuarded(ui_->btnok, &QPushButton::clicked, this, &TFlogin::btnokClick);
    connectGuarded(ui_->BtnCancel, &QPushButton::clicked, this, &TFlogin::BtnCancelClick);
    connectGuarded(ui_->rbl1, &QRadioButton::clicked, this, &TFlogin::rbl1Click);
    connectGuarded(ui_->rbl2, &QRadioButton::clicked, this, &TFlogin::rbl2Click);
    ui_->ckbuser->installEventFilter(this);
    ui_->ctepw->installEventFilter(this);

    FormCreate();
}

TFlogin::~TFlogin() {
    if (Flogin == this)
        Flogin = nullptr;
}

void TFlogin::FormCreate() {
    Fdata->LocalizeForm(this);
    for (QLabel* title : findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lbltitle"))))
        title->adjustSize();
    // The version radios name the installed version and show only when the system's
    // language is the other Chinese.
    ui_->rbl1->hide();
    ui_->rbl2->hide();
    const QString& language = Fdata->language;
    if (language == QLatin1String("gb"))
        ui_->rbl1->setChecked(true);
    else
        ui_->rbl2->setChecked(true);
    const int system = SystemLanguage::id();
    if ((system == SystemLanguage::Traditional && language == QLatin1String("gb")) ||
        (system == SystemLanguage::Simplified && language == QLatin1String("big5"))) {
        ui_->rbl1->show();
        ui_->rbl2->show();
    }
}

void TFlogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
    ui_->ctepw->setFocus();
}

void TFlogin::FormShow() {
    // 1: the users, in number order.
    Query* users = Fdata->qy_user;
    users->close();
    users->setSql(QStringLiteral("select * from sys_user order by ur_no"));
    users->open();
    ui_->ckbuser->clear();
    for (users->first(); !users->eof(); users->next())
        ui_->ckbuser->addItem(users->field(QStringLiteral("ur_no"))->asString() + QStringLiteral("--") +
                              users->field(QStringLiteral("ur_name"))->asString());
    users->first();

    // 2: the projects, newest key first; the flag rides along for the check after login.
    Query* items = Fdata->qy_itemmana;
    items->close();
    items->setSql(QStringLiteral("select * from dj_item order by lt_file desc"));
    items->open();
    ui_->cbcbzt->clear();
    for (items->first(); !items->eof(); items->next()) {
        const QString key = items->field(QStringLiteral("lt_file"))->asString();
        const bool flag = items->field(QStringLiteral("lt_currflag"))->asBoolean();
        ui_->cbcbzt->addItem(key + (flag ? QStringLiteral("+") : QStringLiteral("-")) +
                                 items->field(QStringLiteral("lt_name"))->asString() +
                                 items->field(QStringLiteral("lt_remark"))->asString(),
                             key);
        ui_->cbcbzt->setItemData(ui_->cbcbzt->count() - 1, flag, Qt::UserRole + 1);
    }
    items->first();

    // 3: the last choices.
    const IniFile::Snapshot once(Fdata->cntdj());
    ui_->ckbuser->setEditText(
        Fdata->cntdj().readString(kLogin, QStringLiteral("User"), QStringLiteral("ADMIN")));
    const int account = Fdata->cntdj().readInteger(kLogin, QStringLiteral("Account"), 1);
    if (account <= 0 || ui_->cbcbzt->count() == 0)
        ui_->cbcbzt->setCurrentIndex(-1);
    else if (account > ui_->cbcbzt->count())
        ui_->cbcbzt->setCurrentIndex(0);
    else
        ui_->cbcbzt->setCurrentIndex(account - 1);
}

void TFlogin::refuse(const QString& code, QWidget* focus) {
    Fdata->MsgBox(code, QStringLiteral("010"), Prompt::WarningOk);
    focus->setFocus();
}

void TFlogin::btnokClick() {
    TFdata* d = Fdata;
    const QString& language = d->language;

    // The database's integrity check has run while this window showed; a damaged file
    // ends the program before anything is written to it.
    if (!d->CheckIntegrity()) {
        BtnCancelClick();
        return;
    }

    // 1: switching to the other character version ends the program; it starts in that
    // version next time.
    const bool toBig5 = language == QLatin1String("gb") && ui_->rbl2->isChecked();
    const bool toGb = language == QLatin1String("big5") && ui_->rbl1->isChecked();
    if (toBig5 || toGb) {
        const int answer =
            Prompt::messageBox(QStringLiteral("Different language versions, whether to login again?"),
                               QStringLiteral("information"), Prompt::QuestionYesNo);
        if (answer == Prompt::IdYes) {
            try {
                d->cntdj().writeString(kSetup, QStringLiteral("Language"),
                                       toBig5 ? QStringLiteral("big5") : QStringLiteral("gb"));
                BtnCancelClick();
                return;
            } catch (const IoError& e) {
                // Ending now would start in the same version again: the login goes on in this one.
                d->MsgBox(QStringLiteral("0374"), QStringLiteral("010"), Prompt::WarningOk, {e.message()});
            }
        }
    }

    // 2: the user number is the text before the first "-" of a list item.
    const QString text = ui_->ckbuser->currentText();
    QString number = text.contains(QLatin1Char('-')) ? text.section(QLatin1Char('-'), 0, 0).trimmed() : text;
    number = TextLimit::left(number, 50);
    if (number.isEmpty()) {
        refuse(QStringLiteral("0010"), ui_->ckbuser);
        return;
    }

    // 3: the user's row; the number is bound, so any character in it is just a character.
    Query* q = d->qy_tmp;
    q->close();
    q->setSql(
        QStringLiteral("select ur_no,ur_pw,ur_name,ur_flagdj,ur_flagjk,ur_stop from sys_user where ur_no=?"),
        {number});
    q->open();
    if (q->isEmpty()) {
        refuse(QStringLiteral("0011"), ui_->ckbuser);
        return;
    }

    // 4: a stopped user cannot log in; the administrator always can.
    if (q->field(QStringLiteral("ur_stop"))->asBoolean() && number != QLatin1String("ADMIN")) {
        refuse(QStringLiteral("0012"), ui_->ctepw);
        return;
    }

    // 5: the password, compared exactly against the stored hash.
    const QString stored = q->field(QStringLiteral("ur_pw"))->asString();
    if (!Password::matches(stored, ui_->ctepw->text())) {
        refuse(QStringLiteral("0013"), ui_->ctepw);
        return;
    }
    // A password carried over in the clear from an older database is stored hashed now.
    if (Password::needsUpgrade(stored))
        Sql::exec(TFdata::ado, QStringLiteral("update sys_user set ur_pw = ? where ur_no = ?"),
                  {Password::hash(ui_->ctepw->text()), q->field(QStringLiteral("ur_no"))->asString()});

    // 6: the login state.
    d->userno = TextLimit::left(q->field(QStringLiteral("ur_no"))->asString(), 20);
    d->username = TextLimit::left(q->field(QStringLiteral("ur_name"))->asString(), 20);
    d->flagdj = q->field(QStringLiteral("ur_flagdj"))->asBoolean();
    d->flagjk = q->field(QStringLiteral("ur_flagjk"))->asBoolean();
    const int item = ui_->cbcbzt->currentIndex();
    d->itemfile = item >= 0 ? TextLimit::left(ui_->cbcbzt->itemData(item).toString(), 20) : QString();
    if (d->qy_itemmana->isActive())
        d->qy_itemmana->locate(QStringLiteral("lt_file"), d->itemfile);

    // 7: the user and the date in the main window's status bar.
    if (Fmain) {
        const QDate today = QDate::currentDate();
        Fmain->setPanelText(2, d->GetMsg(QStringLiteral("0022")) + QStringLiteral(":") + d->username);
        Fmain->setPanelText(3, d->GetMsg(QStringLiteral("0023")) + QStringLiteral(":") +
                                   today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                                   QLocale::system().dayName(today.dayOfWeek(), QLocale::LongFormat));
    }

    // 8: the choices for the next login. A settings file that cannot be written (a full disk)
    // costs only these choices: the login goes on.
    try {
        d->cntdj().writeStrings({{kLogin, QStringLiteral("User"), text},
                                 {kLogin, QStringLiteral("Account"), QString::number(item + 1)}});
    } catch (const IoError& e) {
        d->MsgBox(QStringLiteral("0372"), QStringLiteral("010"), Prompt::WarningOk, {e.message()});
    }

    // 9: a project whose flag is not set is worth a second look; the login still completes.
    if (item >= 0 && !ui_->cbcbzt->itemData(item, Qt::UserRole + 1).toBool())
        d->MsgBox(QStringLiteral("0014"), QStringLiteral("010"), Prompt::InfoOk);

    // The login is done: the window closes and the main window shows.
    accept();
}

void TFlogin::BtnCancelClick() {
    // The main window goes before it was ever shown; the start then ends the program.
    endedProgram_ = true;
    delete Fmain;
    Fmain = nullptr;
    QDialog::reject();
}

void TFlogin::reject() {
    // Esc and the window's close box end the program as the cancel button does.
    BtnCancelClick();
}

bool TFlogin::ckbuserKeyDown(int key) {
    if (ui_->ckbuser->view()->isVisible())
        return false;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ui_->ctepw->setFocus();
        return true;
    case Qt::Key_PageDown:
        ui_->ckbuser->showPopup();
        return true;
    default:
        return false;
    }
}

bool TFlogin::ctepwKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    btnokClick();
    return true;
}

bool TFlogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const bool plain = (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && watched == ui_->ckbuser)
            return ckbuserKeyDown(ke->key());
        if (plain && watched == ui_->ctepw)
            return ctepwKeyDown(ke->key());
    }
    return QDialog::eventFilter(watched, event);
}
