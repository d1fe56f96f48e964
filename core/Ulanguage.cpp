#include "Ulanguage.h"
#include "Application.h"

#include "IniFile.h"
#include "Prompt.h"
#include "Updata.h"
#include "ui_Ulanguage.h"

#include <QComboBox>
#include <QPushButton>

TFlanguage* Flanguage = nullptr;

namespace {
const QString kSetup = QStringLiteral("Setup");
const QString kLanguage = QStringLiteral("Language");
} // namespace

TFlanguage::TFlanguage(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFlanguage>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    connectGuarded(ui_->btnOk, &QPushButton::clicked, this, &TFlanguage::btnOkClick);
    connectGuarded(ui_->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFlanguage::~TFlanguage() {
    if (Flanguage == this)
        Flanguage = nullptr;
}

void TFlanguage::FormCreate() {
    Fdata->LocalizeForm(this);
    ui_->cicbtype->clear();
    ui_->cicbtype->addItem(Fdata->GetMsg(QStringLiteral("0003")), QStringLiteral("gb"));
    ui_->cicbtype->addItem(Fdata->GetMsg(QStringLiteral("0004")), QStringLiteral("big5"));
    ui_->cicbtype->setCurrentIndex(0);
}

void TFlanguage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFlanguage::FormShow() {
    const QString stored = Fdata->cntdj().readString(kSetup, kLanguage, QStringLiteral("gb"));
    const int index = ui_->cicbtype->findData(stored);
    ui_->cicbtype->setCurrentIndex(index >= 0 ? index : 0);
}

void TFlanguage::btnOkClick() {
    Fdata->cntdj().writeString(kSetup, kLanguage, ui_->cicbtype->currentData().toString());
    Fdata->MsgBox(QStringLiteral("0002"), QStringLiteral("010"), Prompt::InfoOk);
    accept();
}

void RunLanguageDialog(QWidget* owner) {
    if (!Flanguage)
        Flanguage = new TFlanguage(owner);
    std::unique_ptr<TFlanguage> dialog(Flanguage);
    dialog->exec();
}
