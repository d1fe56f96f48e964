#include "Unumbar.h"

#include "Application.h"
#include "CaptionTitle.h"
#include "CouponPrint.h"
#include "CouponTemplates.h"
#include "DragMove.h"
#include "Prompt.h"
#include "Query.h"
#include "Updata.h"
#include "ui_Unumbar.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TFnumbar* Fnumbar = nullptr;

namespace {
const QString kReportSection = QStringLiteral("report");
const QString kDefaultName = QStringLiteral("default");
const QString kConfirmCaption = QStringLiteral("011");
const QString kNoticeCaption = QStringLiteral("010");

TFnumbar::ReportCall& previewCall() {
    static TFnumbar::ReportCall call = CouponPrint::preview;
    return call;
}

TFnumbar::ReportCall& designCall() {
    static TFnumbar::ReportCall call = CouponPrint::design;
    return call;
}

bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

void TFnumbar::setPreviewCall(ReportCall call) {
    previewCall() = call ? std::move(call) : ReportCall(CouponPrint::preview);
}

void TFnumbar::setDesignCall(ReportCall call) {
    designCall() = call ? std::move(call) : ReportCall(CouponPrint::design);
}

TFnumbar::TFnumbar(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::NumbarForm>()) {
    ui_->setupUi(this);
    setModal(true);

    qy_rpt = new Query(this, QStringLiteral("qy_rpt"));
    new QueryField(qy_rpt, QStringLiteral("pn_num"), FieldKind::Text, 20);
    new QueryField(qy_rpt, QStringLiteral("pn_verify"), FieldKind::Text, 30);
    new QueryField(qy_rpt, QStringLiteral("pn_team"), FieldKind::Text, 6);
    new QueryField(qy_rpt, QStringLiteral("pn_tel"), FieldKind::Text, 20);
    new QueryField(qy_rpt, QStringLiteral("pn_remark"), FieldKind::Text, 50);

    connectGuarded(ui_->btnfindok, &QPushButton::clicked, this, &TFnumbar::btnfindokClick);
    connect(ui_->btnfindno, &QPushButton::clicked, this, &TFnumbar::reject);
    connectGuarded(ui_->btncjedt, &QPushButton::clicked, this, &TFnumbar::btncjedtClick);
    connectGuarded(ui_->btncjins, &QPushButton::clicked, this, &TFnumbar::btncjinsClick);
    connectGuarded(ui_->btnnewcopy, &QPushButton::clicked, this, &TFnumbar::btnnewcopyClick);
    connectGuarded(ui_->btnmbrename, &QPushButton::clicked, this, &TFnumbar::btnmbrenameClick);
    connectGuarded(ui_->btncjdel, &QPushButton::clicked, this, &TFnumbar::btncjdelClick);
    connectGuarded(ui_->btnleadin, &QPushButton::clicked, this, &TFnumbar::btnleadinClick);
    connect(ui_->ccbcjmodel, &QComboBox::currentIndexChanged, this, &TFnumbar::ccbcjmodelPropertiesChange);
    connect(ui_->edtbegin, &QLineEdit::textEdited, this, &TFnumbar::edtbeginChange);
    connect(ui_->edtend, &QLineEdit::textEdited, this, &TFnumbar::edtendChange);
    connect(ui_->edtfilter, &QLineEdit::textEdited, this, &TFnumbar::edtfilterChange);
    for (QLineEdit* edit : {ui_->edtbegin, ui_->edtend, ui_->edtfilter})
        edit->installEventFilter(this);
    // Enter in the boxes moves the focus; no button takes it as its own.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Dragging the background moves the dialog.
    enableDragMove(this);

    FormCreate();
}

TFnumbar::~TFnumbar() {
    if (Fnumbar == this)
        Fnumbar = nullptr;
}

QString TFnumbar::folder() const {
    return CouponTemplates::folderOf(Fdata->apppath, Fdata->language);
}

QString TFnumbar::templateFile(const QString& name) const {
    return CouponTemplates::fileOf(folder(), name);
}

QStringList TFnumbar::names() const {
    QStringList list;
    for (int i = 0; i < ui_->ccbcjmodel->count(); ++i)
        list << ui_->ccbcjmodel->itemText(i);
    return list;
}

void TFnumbar::LoadTemplateList() {
    ui_->ccbcjmodel->clear();
    ui_->ccbcjmodel->addItems(CouponTemplates::listNames(folder()));
}

void TFnumbar::selectName(const QString& name) {
    const int index = CouponTemplates::indexIn(names(), name);
    ui_->ccbcjmodel->setCurrentIndex(index >= 0 ? index : (ui_->ccbcjmodel->count() > 0 ? 0 : -1));
}

void TFnumbar::FormCreate() {
    Fdata->LocalizeForm(this);
    {
        const QSignalBlocker block(ui_->ccbcjmodel);
        LoadTemplateList();
        ui_->ccbcjmodel->setCurrentIndex(-1);
    }
    currenttemplate = Fdata->cntdj().readString(kReportSection, Fdata->language, kDefaultName);
    selectName(currenttemplate);
}

void TFnumbar::FormClose() {
    Fdata->cntdj().writeString(kReportSection, Fdata->language, currenttemplate);
}

void TFnumbar::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TFnumbar::ccbcjmodelPropertiesChange(int index) {
    if (index >= 0)
        currenttemplate = ui_->ccbcjmodel->itemText(index);
}

void TFnumbar::edtbeginChange() {
    ui_->rb2->setChecked(true);
}

void TFnumbar::edtendChange() {
    ui_->rb2->setChecked(true);
}

void TFnumbar::edtfilterChange() {
    ui_->rb3->setChecked(true);
}

bool TFnumbar::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event)) {
        if (watched == ui_->edtbegin) {
            ui_->edtend->setFocus();
            return true;
        }
        if (watched == ui_->edtend || watched == ui_->edtfilter) {
            ui_->btnfindok->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFnumbar::keyPressEvent(QKeyEvent* event) {
    // A focused button takes Enter as its click, as in the modal host; no button is a
    // default one here, so Enter elsewhere presses none.
    if (isEnter(event)) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            if (button->isEnabled())
                button->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

QString TFnumbar::chosenTemplate() {
    if (ui_->ccbcjmodel->currentIndex() < 0)
        currenttemplate = kDefaultName;
    return currenttemplate;
}

void TFnumbar::btnfindokClick() {
    using CouponTemplates::Choice;
    const Choice choice = ui_->rb2->isChecked()   ? Choice::Range
                          : ui_->rb3->isChecked() ? Choice::List
                                                  : Choice::All;
    const CouponTemplates::Statement st = CouponTemplates::printStatement(
        choice, Fdata->itemfile, ui_->edtbegin->text(), ui_->edtend->text(), ui_->edtfilter->text());
    const QString file = templateFile(chosenTemplate());
    qy_rpt->close();
    qy_rpt->setSql(st.sql, st.params);
    qy_rpt->open();
    previewCall()(file, windowTitle(), qy_rpt);
}

void TFnumbar::btncjedtClick() {
    const QString file = templateFile(chosenTemplate());
    const CouponTemplates::Statement st = CouponTemplates::designStatement(Fdata->itemfile);
    qy_rpt->close();
    qy_rpt->setSql(st.sql, st.params);
    qy_rpt->open();
    designCall()(file, windowTitle(), qy_rpt);
}

void TFnumbar::newFrom(const QString& promptCode, const QString& source) {
    QString name;
    if (!Prompt::inputQuery(Fdata->GetMsg(kConfirmCaption), Fdata->GetMsg(promptCode), &name))
        return;
    name = CouponTemplates::cutName(name, TextCodec::legacyOf(Fdata->language));
    if (name.isEmpty())
        return;
    if (CouponTemplates::listHolds(names(), name)) {
        Fdata->MsgBox(QStringLiteral("0048"), kNoticeCaption, Prompt::InfoOk);
        return;
    }
    if (!nameAccepted(name))
        return;
    const QString target = templateFile(name);
    if (!CouponTemplates::copyOver(source, target)) {
        Fdata->MsgBox(QStringLiteral("0205"), kNoticeCaption, Prompt::WarningOk,
                      {QDir::toNativeSeparators(target)});
        reloadAfterFailure();
        return;
    }
    ui_->ccbcjmodel->addItem(name);
    ui_->ccbcjmodel->setCurrentIndex(ui_->ccbcjmodel->count() - 1);
}

bool TFnumbar::nameAccepted(const QString& name) {
    const QString refusal = CouponTemplates::nameRefusal(name);
    if (refusal.isEmpty())
        return true;
    Fdata->MsgBox(refusal, kNoticeCaption, Prompt::WarningOk, {name});
    return false;
}

void TFnumbar::btncjinsClick() {
    newFrom(QStringLiteral("0047"), CouponTemplates::blankFile(folder()));
}

void TFnumbar::btnnewcopyClick() {
    // Without a selection there is no template to copy.
    if (ui_->ccbcjmodel->currentIndex() < 0)
        return;
    newFrom(QStringLiteral("0061"), templateFile(ui_->ccbcjmodel->currentText()));
}

void TFnumbar::btnmbrenameClick() {
    const int index = ui_->ccbcjmodel->currentIndex();
    if (index < 0)
        return;
    const QString old = ui_->ccbcjmodel->itemText(index);
    if (!CouponTemplates::mayRename(old))
        return;
    QString name = old;
    if (!Prompt::inputQuery(Fdata->GetMsg(kConfirmCaption), Fdata->GetMsg(QStringLiteral("0050")), &name))
        return;
    name = CouponTemplates::cutName(name, TextCodec::legacyOf(Fdata->language));
    if (name == old)
        return;
    if (CouponTemplates::listHolds(names(), name)) {
        Fdata->MsgBox(QStringLiteral("0048"), kNoticeCaption, Prompt::InfoOk);
        return;
    }
    if (!nameAccepted(name))
        return;
    const QString from = templateFile(old);
    const QString to = templateFile(name);
    if (!CouponTemplates::moveTo(from, to)) {
        Fdata->MsgBox(QStringLiteral("0206"), kNoticeCaption, Prompt::WarningOk,
                      {QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)});
        reloadAfterFailure();
        return;
    }
    ui_->ccbcjmodel->setItemText(index, name);
    ui_->ccbcjmodel->setCurrentIndex(-1);
    ui_->ccbcjmodel->setCurrentIndex(index);
}

void TFnumbar::btncjdelClick() {
    const int index = ui_->ccbcjmodel->currentIndex();
    if (index < 0)
        return;
    const QString name = ui_->ccbcjmodel->itemText(index);
    if (!CouponTemplates::mayDelete(name))
        return;
    if (Fdata->MsgBox(QStringLiteral("0049"), kConfirmCaption, Prompt::QuestionYesNoDefNo, {name}) !=
        Prompt::IdYes)
        return;
    const QString file = templateFile(name);
    if (!CouponTemplates::remove(file)) {
        Fdata->MsgBox(QStringLiteral("0207"), kNoticeCaption, Prompt::WarningOk,
                      {QDir::toNativeSeparators(file)});
        reloadAfterFailure();
        return;
    }
    ui_->ccbcjmodel->removeItem(index);
    ui_->ccbcjmodel->setCurrentIndex(-1);
    ui_->ccbcjmodel->setCurrentIndex(ui_->ccbcjmodel->count() > 0 ? 0 : -1);
}

void TFnumbar::btnleadinClick() {
    const int index = ui_->ccbcjmodel->currentIndex();
    if (index < 0)
        return;
    const QString name = ui_->ccbcjmodel->itemText(index);
    if (!CouponTemplates::mayImport(name))
        return;
    const QString chosen = Prompt::openFileName(captionTitle(ui_->btnleadin->text()), QString(),
                                                QStringLiteral("Report File (*.fr3)"));
    if (chosen.isEmpty())
        return;
    // The chosen file is read and parsed first: what is no readable template never replaces
    // the selected one.
    QByteArray bytes;
    QString why;
    if (!CouponPrint::readTemplate(chosen, &bytes, &why)) {
        Fdata->MsgBox(QStringLiteral("0212"), kNoticeCaption, Prompt::WarningOk,
                      {QDir::toNativeSeparators(chosen), why});
        return;
    }
    if (Fdata->MsgBox(QStringLiteral("0062"), kConfirmCaption, Prompt::QuestionYesNoDefNo) != Prompt::IdYes)
        return;
    const QString target = templateFile(name);
    if (!CouponTemplates::writeOver(bytes, target))
        Fdata->MsgBox(QStringLiteral("0208"), kNoticeCaption, Prompt::WarningOk,
                      {QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(target)});
}

void TFnumbar::reloadAfterFailure() {
    const QString keep = currenttemplate;
    {
        const QSignalBlocker block(ui_->ccbcjmodel);
        LoadTemplateList();
        ui_->ccbcjmodel->setCurrentIndex(-1);
    }
    selectName(keep);
}
