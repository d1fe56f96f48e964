#include "DataLinkDialog.h"
#include "Application.h"

#include "DataLink.h"
#include "PlatformText.h"
#include "Prompt.h"
#include "ui_DataLinkDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

DataLinkDialog::DataLinkDialog(QWidget* parent, const QString& path)
    : QDialog(parent), ui_(std::make_unique<Ui::DataLinkDialog>()), path_(path) {
    ui_->setupUi(this);
    PlatformText::localizeForm(this);
    setWindowTitle(QFileInfo(path).fileName());
    // The problem line shows only when there is one.
    ui_->lblproblem->hide();

    connectGuarded(ui_->buttons, &QDialogButtonBox::accepted, this, &DataLinkDialog::accept);
    connectGuarded(ui_->buttons, &QDialogButtonBox::rejected, this, &DataLinkDialog::reject);
    connectGuarded(ui_->btnsource, &QPushButton::clicked, this, &DataLinkDialog::chooseSource);

    DataLink link;
    QString why;
    if (DataLink::read(path, &link, &why)) {
        ui_->cbxprovider->setCurrentText(link.provider);
        ui_->edtsource->setText(link.dataSource);
        ui_->edtpassword->setText(link.password);
    } else {
        ui_->lblproblem->setText(
            PlatformText::text("0224", QStringLiteral("The data-link file cannot be read: %1"), {why}));
        ui_->lblproblem->show();
    }
    fitHeight();
}

void DataLinkDialog::fitHeight() {
    // The height fits the fields and the problem line when it shows; the size is fixed, so a
    // window manager adds no resize handle under the buttons.
    setFixedSize(width(), std::max(sizeHint().height(), heightForWidth(width())));
}

DataLinkDialog::~DataLinkDialog() = default;

bool DataLinkDialog::edit(QWidget* parent, const QString& path) {
    DataLinkDialog dialog(parent, path);
    return dialog.exec() == QDialog::Accepted;
}

void DataLinkDialog::chooseSource() {
    const QString start =
        ui_->edtsource->text().isEmpty() ? QFileInfo(path_).absolutePath() : ui_->edtsource->text();
    const QString file = Prompt::openFileName(QString(), start, QString());
    if (!file.isEmpty())
        ui_->edtsource->setText(file);
}

void DataLinkDialog::save() {
    // Properties the dialog does not show are written back as they were read.
    DataLink link;
    QString ignored;
    DataLink::read(path_, &link, &ignored);
    link.provider = ui_->cbxprovider->currentText().trimmed();
    link.dataSource = ui_->edtsource->text();
    link.password = ui_->edtpassword->text();
    DataLink::write(path_, link);
}

void DataLinkDialog::accept() {
    if (ui_->cbxprovider->currentText().trimmed().isEmpty()) {
        ui_->lblproblem->setText(PlatformText::text("0223", QStringLiteral("A data link needs a provider.")));
        ui_->lblproblem->show();
        fitHeight();
        ui_->cbxprovider->setFocus();
        return;
    }
    save();
    QDialog::accept();
}
