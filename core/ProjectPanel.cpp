#include "ProjectPanel.h"
#include "Application.h"

#include "DataLinkDialog.h"
#include "Errors.h"
#include "Projects.h"
#include "Prompt.h"
#include "TextLimit.h"
#include "Updata.h"
#include "Utemp.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QColor kCream(0xFF, 0xFB, 0xF0);

void paintCream(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kCream);
    w->setPalette(p);
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    TextLimit::guard(e);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TProjectPanel::TProjectPanel(QWidget* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("panitem"));
    setFixedSize(489, 286);
    paintCream(this);

    panitemmain = new QWidget(this);
    panitemmain->setObjectName(QStringLiteral("panitemmain"));
    panitemmain->setFixedSize(489, 243);
    paintCream(panitemmain);

    // The operating steps on the left.
    auto* steps = new QVBoxLayout;
    steps->addWidget(label(panitemmain, "lblstep", QStringLiteral("操作步驟:")));
    steps->addWidget(label(panitemmain, "lblstep1", QStringLiteral("1.項目新建")));
    steps->addWidget(label(panitemmain, "lblstep2", QStringLiteral("2.名單資料")));
    steps->addWidget(label(panitemmain, "lblstep3", QStringLiteral("3.獎項資料")));
    steps->addWidget(label(panitemmain, "lblstep4", QStringLiteral("4.中獎資料")));
    steps->addWidget(label(panitemmain, "lblstep5", QStringLiteral("5.兌獎窗口")));
    steps->addStretch(1);

    edtfile = edit(panitemmain, "edtfile", 20);
    edtfile->setReadOnly(true);
    edtfile->setFocusPolicy(Qt::NoFocus);
    edtname = edit(panitemmain, "edtname", 50);
    edtcjport = edit(panitemmain, "edtcjport", 200);
    edtcjport->setReadOnly(true);
    btnstp = button(panitemmain, "btnstp", QStringLiteral("選擇"));
    btntest = button(panitemmain, "btntest", QStringLiteral("設置"));
    edtcjitem = edit(panitemmain, "edtcjitem", 10);
    edtremark = edit(panitemmain, "edtremark", 50);
    auto* modes = new QWidget(panitemmain);
    modes->setObjectName(QStringLiteral("panmode"));
    rbmode1 = new QRadioButton(QStringLiteral("號碼抽獎"), modes);
    rbmode1->setObjectName(QStringLiteral("rbmode1"));
    rbmode2 = new QRadioButton(QStringLiteral("照片抽獎"), modes);
    rbmode2->setObjectName(QStringLiteral("rbmode2"));
    rbmode1->setChecked(true);
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->addWidget(rbmode1);
    modeRow->addWidget(rbmode2);
    modeRow->addStretch(1);

    auto* fields = new QGridLayout;
    int row = 0;
    auto addRow = [&](const char* name, const QString& text, QWidget* field) {
        fields->addWidget(label(panitemmain, name, text), row, 0);
        fields->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    addRow("lblfile", QStringLiteral("項目文件:"), edtfile);
    addRow("lblname", QStringLiteral("項目名稱:"), edtname);
    fields->addWidget(label(panitemmain, "lblcjport", QStringLiteral("抽獎接口:")), row, 0);
    fields->addWidget(edtcjport, row, 1);
    fields->addWidget(btnstp, row, 2);
    fields->addWidget(btntest, row, 3);
    ++row;
    addRow("lblcjitem", QStringLiteral("抽獎文件:"), edtcjitem);
    addRow("lblremark", QStringLiteral("項目摘要:"), edtremark);
    addRow("lblmode", QStringLiteral("抽取模式:"), modes);
    fields->setRowStretch(row, 1);

    auto* mainRow = new QHBoxLayout(panitemmain);
    mainRow->setContentsMargins(12, 12, 12, 8);
    mainRow->addLayout(steps);
    mainRow->addSpacing(12);
    mainRow->addLayout(fields, 1);

    ckbitemjp = new QCheckBox(QStringLiteral("復制獎項"), this);
    ckbitemjp->setObjectName(QStringLiteral("ckbitemjp"));
    ckbitemjp->setChecked(true);
    ckbitemmd = new QCheckBox(QStringLiteral("復制名單"), this);
    ckbitemmd->setObjectName(QStringLiteral("ckbitemmd"));
    ckbitemmd->setChecked(true);
    btnok = button(this, "btnok", QStringLiteral("確定(&A)"));
    btnsave = button(this, "btnsave", QStringLiteral("取消(&C)"));

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 8);
    bottom->addWidget(ckbitemjp);
    bottom->addWidget(ckbitemmd);
    bottom->addStretch(1);
    bottom->addWidget(btnok);
    bottom->addWidget(btnsave);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(panitemmain);
    column->addLayout(bottom, 1);

    connectGuarded(btnok, &QPushButton::clicked, this, &TProjectPanel::btnokClick);
    connectGuarded(btnsave, &QPushButton::clicked, this, &TProjectPanel::btnsaveClick);
    connectGuarded(btnstp, &QPushButton::clicked, this, &TProjectPanel::btnstpClick);
    connectGuarded(btntest, &QPushButton::clicked, this, &TProjectPanel::btntestClick);

    // panitemMouseMove: dragging the panel moves the dialog that shows it.
    enableDragMove(this);
    enableDragMove(panitemmain);
    hide();
}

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
