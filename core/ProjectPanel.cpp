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
    panitemmain = ui_->panitemmain;
    edtfile = ui_->edtfile;
    edtname = ui_->edtname;
    edtcjport = ui_->edtcjport;
    edtcjitem = ui_->edtcjitem;
    edtremark = ui_->edtremark;
    rbmode1 = ui_->rbmode1;
    rbmode2 = ui_->rbmode2;
    ckbitemjp = ui_->ckbitemjp;
    ckbitemmd = ui_->ckbitemmd;
    btnstp = ui_->btnstp;
    btntest = ui_->btntest;
    btnok = ui_->btnok;
    btnsave = ui_->btnsave;

    for (QLineEdit* e : {edtfile, edtname, edtcjport, edtcjitem, edtremark})
        TextLimit::guard(e);

    connectGuarded(btnok, &QPushButton::clicked, this, &TProjectPanel::btnokClick);
    connectGuarded(btnsave, &QPushButton::clicked, this, &TProjectPanel::btnsaveClick);
    connectGuarded(btnstp, &QPushButton::clicked, this, &TProjectPanel::btnstpClick);
    connectGuarded(btntest, &QPushButton::clicked, this, &TProjectPanel::btntestClick);

    // panitemMouseMove: dragging the panel moves the dialog that shows it.
    enableDragMove(this);
    enableDragMove(panitemmain);
    hide();
}

TProjectPanel::~TProjectPanel() = default;

void TProjectPanel::fillNew(const QString& key) {
    edtfile->setText(key);
    edtfile->setEnabled(true);
    ckbitemjp->show();
    ckbitemmd->show();
    edtname->setText(Fdata->GetMsg(QStringLiteral("0006")));
    edtcjport->setText(QStringLiteral("mvcj.udl"));
    edtcjitem->setText(key);
    edtremark->clear();
    // The draw mode and the copy boxes keep what they showed last.
    tag = 1;
}

void TProjectPanel::fillEdit() {
    const Query* q = Fdata->qy_dj_item;
    edtfile->setText(Fdata->itemfile);
    edtfile->setEnabled(false);
    ckbitemjp->hide();
    ckbitemmd->hide();
    edtname->setText(q->text(QStringLiteral("lt_name")));
    edtremark->setText(q->text(QStringLiteral("lt_remark")));
    edtcjport->setText(q->text(QStringLiteral("lt_cjport")));
    edtcjitem->setText(q->text(QStringLiteral("lt_cjitem")));
    if (q->text(QStringLiteral("lt_mode")) == QLatin1String("1"))
        rbmode1->setChecked(true);
    else
        rbmode2->setChecked(true);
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
    if (edtname->text().isEmpty()) {
        Fdata->MsgBox(QStringLiteral("0019"), QStringLiteral("010"), Prompt::WarningOk);
        edtname->setFocus();
        return;
    }
    if (tag == 1)
        saveNew();
    else if (tag == 2)
        saveEdit();
}

void TProjectPanel::saveNew() {
    Projects::NewProject p;
    p.key = edtfile->text();
    p.name = edtname->text().trimmed();
    p.remark = edtremark->text().trimmed();
    p.cjport = edtcjport->text().trimmed();
    p.cjitem = edtcjitem->text().trimmed();
    p.mode = rbmode1->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    p.copyPrizes = ckbitemjp->isChecked();
    p.copyNames = ckbitemmd->isChecked();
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
    q->setValue(QStringLiteral("lt_name"), edtname->text().trimmed());
    q->setValue(QStringLiteral("lt_remark"), edtremark->text().trimmed());
    q->setValue(QStringLiteral("lt_cjport"), edtcjport->text().trimmed());
    q->setValue(QStringLiteral("lt_cjitem"), edtcjitem->text().trimmed());
    q->setValue(QStringLiteral("lt_mode"), rbmode1->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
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
    edtcjport->setText(Fdata->GetRelPath(QLatin1Char('1'), file));
}

void TProjectPanel::btntestClick() {
    if (edtcjport->text().isEmpty()) {
        Fdata->MsgBox(QStringLiteral("0024"), QStringLiteral("010"), Prompt::WarningOk);
        edtcjport->setFocus();
        return;
    }
    const QString path = Fdata->GetAbsPath(QLatin1Char('1'), edtcjport->text());
    if (!QFileInfo(path).isFile()) {
        Fdata->MsgBox(QStringLiteral("0025"), QStringLiteral("010"), Prompt::WarningOk);
        edtcjport->setFocus();
        return;
    }
    DataLinkDialog::edit(window(), path);
}
