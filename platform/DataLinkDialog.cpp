#include "DataLinkDialog.h"
#include "Application.h"

#include "DataLink.h"
#include "PlatformText.h"
#include "Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DataLinkDialog::DataLinkDialog(QWidget* parent, const QString& path) : QDialog(parent), path_(path) {
    setObjectName(QStringLiteral("DataLinkDialog"));
    setWindowTitle(QFileInfo(path).fileName());

    cbxprovider = new QComboBox(this);
    cbxprovider->setObjectName(QStringLiteral("cbxprovider"));
    cbxprovider->setEditable(true);
    cbxprovider->addItems({QStringLiteral("Microsoft.Jet.OLEDB.4.0"), QStringLiteral("SQLite")});
    edtsource = new QLineEdit(this);
    edtsource->setObjectName(QStringLiteral("edtsource"));
    btnsource = new QPushButton(QStringLiteral("..."), this);
    btnsource->setObjectName(QStringLiteral("btnsource"));
    btnsource->setAutoDefault(false);
    edtpassword = new QLineEdit(this);
    edtpassword->setObjectName(QStringLiteral("edtpassword"));
    edtpassword->setEchoMode(QLineEdit::Password);
    lblproblem = new QLabel(this);
    lblproblem->setObjectName(QStringLiteral("lblproblem"));
    lblproblem->setWordWrap(true);
    lblproblem->hide();

    auto* source = new QHBoxLayout;
    source->addWidget(edtsource, 1);
    source->addWidget(btnsource);
    auto* form = new QFormLayout;
    form->addRow(PlatformText::text("0220", QStringLiteral("Provider:")), cbxprovider);
    form->addRow(PlatformText::text("0221", QStringLiteral("Data Source:")), source);
    form->addRow(PlatformText::text("0222", QStringLiteral("Password:")), edtpassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(lblproblem);
    column->addLayout(form);
    column->addWidget(buttons);
    resize(460, sizeHint().height());

    connectGuarded(buttons, &QDialogButtonBox::accepted, this, &DataLinkDialog::accept);
    connectGuarded(buttons, &QDialogButtonBox::rejected, this, &DataLinkDialog::reject);
    connectGuarded(btnsource, &QPushButton::clicked, this, &DataLinkDialog::chooseSource);

    DataLink link;
    QString why;
    if (DataLink::read(path, &link, &why)) {
        cbxprovider->setCurrentText(link.provider);
        edtsource->setText(link.dataSource);
        edtpassword->setText(link.password);
    } else {
        lblproblem->setText(
            PlatformText::text("0224", QStringLiteral("The data-link file cannot be read: %1"), {why}));
        lblproblem->show();
    }
}

bool DataLinkDialog::edit(QWidget* parent, const QString& path) {
    DataLinkDialog dialog(parent, path);
    return dialog.exec() == QDialog::Accepted;
}

void DataLinkDialog::chooseSource() {
    const QString start = edtsource->text().isEmpty() ? QFileInfo(path_).absolutePath() : edtsource->text();
    const QString file = Prompt::openFileName(QString(), start, QString());
    if (!file.isEmpty())
        edtsource->setText(file);
}

void DataLinkDialog::save() {
    // Properties the dialog does not show are written back as they were read.
    DataLink link;
    QString ignored;
    DataLink::read(path_, &link, &ignored);
    link.provider = cbxprovider->currentText().trimmed();
    link.dataSource = edtsource->text();
    link.password = edtpassword->text();
    DataLink::write(path_, link);
}

void DataLinkDialog::accept() {
    if (cbxprovider->currentText().trimmed().isEmpty()) {
        lblproblem->setText(PlatformText::text("0223", QStringLiteral("A data link needs a provider.")));
        lblproblem->show();
        cbxprovider->setFocus();
        return;
    }
    save();
    QDialog::accept();
}
