#include "ProjectPanel.h"
#include "Application.h"
#include "DragMove.h"

#include "DataLinkDialog.h"
#include "Errors.h"
#include "Projects.h"
#include "Prompt.h"
#include "TextLimit.h"
#include "Updata.h"
#include "Utemp.h"
#include "ui_ProjectPanel.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TProjectPanel::TProjectPanel(QWidget* owner)
    : QWidget(owner), ui_(std::make_unique<Ui::TProjectPanel>()), owner_(owner) {
    ui_->setupUi(this);

    for (QLineEdit* e : {ui_->edtfile, ui_->edtname, ui_->edtcjport, ui_->edtcjitem, ui_->edtremark})
        TextLimit::guard(e);

    connectGuarded(ui_->btnok, &QPushButton::clicked, this, &TProjectPanel::btnokClick);
    connectGuarded(ui_->btnsave, &QPushButton::clicked, this, &TProjectPanel::btnsaveClick);
    connectGuarded(ui_->btnstp, &QPushButton::clicked, this, &TProjectPanel::btnstpClick);
    connectGuarded(ui_->btntest, &QPushButton::clicked, this, &TProjectPanel::btntestClick);

    // panitemMouseMove: dragging the panel moves the dialog that shows it.
    enableDragMove(this);
    enableDragMove(ui_->panitemmain);
    hide();
}

TProjectPanel::~TProjectPanel() = default;

void TProjectPanel::fillNew(const QString& key) {
    ui_->edtfile->setText(key);
    ui_->edtfile->setEnabled(true);
    ui_->ckbitemjp->show();
    ui_->ckbitemmd->show();
    ui_->edtname->setText(Fdata->GetMsg(QStringLiteral("0006")));
    ui_->edtcjport->setText(QStringLiteral("mvcj.udl"));
    ui_->edtcjitem->setText(key);
    ui_->edtremark->clear();
    // The draw mode and the copy boxes keep what they showed last.
    tag = 1;
}

void TProjectPanel::fillEdit() {
    const Query* q = Fdata->qy_dj_item;
    ui_->edtfile->setText(Fdata->itemfile);
    ui_->edtfile->setEnabled(false);
    ui_->ckbitemjp->hide();
    ui_->ckbitemmd->hide();
    ui_->edtname->setText(q->text(QStringLiteral("lt_name")));
    ui_->edtremark->setText(q->text(QStringLiteral("lt_remark")));
    ui_->edtcjport->setText(q->text(QStringLiteral("lt_cjport")));
    ui_->edtcjitem->setText(q->text(QStringLiteral("lt_cjitem")));
    if (q->text(QStringLiteral("lt_mode")) == QLatin1String("1"))
        ui_->rbmode1->setChecked(true);
    else
        ui_->rbmode2->setChecked(true);
    tag = 2;
}

int TProjectPanel::showHosted(const QString& caption) {
    // The host's outer frame is 9 and 34 pixels beyond the panel on Windows, 2 and 1 more than a
    // list window's; the window system draws the frame here, so only the client margins remain.
    return TFtemp::Host(owner_, this, caption, QSize(4, 3));
}

void TProjectPanel::closeHost(int result) {
    if (auto* host = qobject_cast<QDialog*>(window()))
        host->done(result);
}

void TProjectPanel::btnsaveClick() {
    closeHost(QDialog::Rejected);
}

void TProjectPanel::btnokClick() {
    // The name is tested as typed: a name of blanks passes and is stored empty.
    if (ui_->edtname->text().isEmpty()) {
        Fdata->MsgBox(QStringLiteral("0019"), QStringLiteral("010"), Prompt::WarningOk);
        ui_->edtname->setFocus();
        return;
    }
    if (tag == 1)
        saveNew();
    else if (tag == 2)
        saveEdit();
}

void TProjectPanel::saveNew() {
    Projects::NewProject p;
    p.key = ui_->edtfile->text();
    p.name = ui_->edtname->text().trimmed();
    p.remark = ui_->edtremark->text().trimmed();
    p.cjport = ui_->edtcjport->text().trimmed();
    p.cjitem = ui_->edtcjitem->text().trimmed();
    p.mode = ui_->rbmode1->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    p.copyPrizes = ui_->ckbitemjp->isChecked();
    p.copyNames = ui_->ckbitemmd->isChecked();
    p.currentKey = Fdata->itemfile;
    const Query* current = Fdata->qy_dj_item;
    if (current->isActive() && !current->isEmpty()) {
        p.currentSumjx = current->field(QStringLiteral("lt_sumjx"))->asInteger();
        p.currentSumpsn = current->field(QStringLiteral("lt_sumpsn"))->asInteger();
    }
    try {
        Projects::create(TFdata::ado, p);
    } catch (const AppError& e) {
        // Rolled back: the panel stays open with its contents, the current project stays.
        qWarning("the new project %s was not created: %s", qPrintable(p.key), qPrintable(e.message()));
        Fdata->MsgBox(QStringLiteral("0007"), QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
    // The project exists: the panel closes before anything else can fail, so that OK
    // is not pressed again for a project already made.
    closeHost(QDialog::Accepted);
    Fdata->setCurrentProject(TextLimit::left(p.key, 20));
    // The project list shows the new row and stands on it, as if the row had been appended there.
    if (Fdata->qy_itemmana->isActive()) {
        Fdata->qy_itemmana->refresh();
        Fdata->qy_itemmana->locate(QStringLiteral("lt_file"), p.key);
    }
    emit projectCreated();
}

void TProjectPanel::saveEdit() {
    Query* q = Fdata->qy_dj_item;
    q->edit();
    q->setValue(QStringLiteral("lt_name"), ui_->edtname->text().trimmed());
    q->setValue(QStringLiteral("lt_remark"), ui_->edtremark->text().trimmed());
    q->setValue(QStringLiteral("lt_cjport"), ui_->edtcjport->text().trimmed());
    q->setValue(QStringLiteral("lt_cjitem"), ui_->edtcjitem->text().trimmed());
    q->setValue(QStringLiteral("lt_mode"),
                ui_->rbmode1->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    q->post();
    // What was not stored does not stay in the cache to be written by a later save.
    q->applyOrCancel();
    Fdata->qy_itemmana->close();
    Fdata->qy_itemmana->open();
    closeHost(QDialog::Accepted);
    emit projectEdited();
}

void TProjectPanel::btnstpClick() {
    const QString file =
        Prompt::openFileName(QString(), Fdata->apppath, QStringLiteral("UDL File (*.UDL *.udl)"));
    if (file.isEmpty())
        return;
    ui_->edtcjport->setText(Fdata->GetRelPath(QLatin1Char('1'), file));
}

void TProjectPanel::btntestClick() {
    if (ui_->edtcjport->text().isEmpty()) {
        Fdata->MsgBox(QStringLiteral("0024"), QStringLiteral("010"), Prompt::WarningOk);
        ui_->edtcjport->setFocus();
        return;
    }
    const QString path = Fdata->GetAbsPath(QLatin1Char('1'), ui_->edtcjport->text());
    if (!QFileInfo(path).isFile()) {
        Fdata->MsgBox(QStringLiteral("0025"), QStringLiteral("010"), Prompt::WarningOk);
        ui_->edtcjport->setFocus();
        return;
    }
    DataLinkDialog::edit(window(), path);
}
