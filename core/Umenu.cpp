#include "Umenu.h"
#include "Application.h"

#include "Pictures.h"
#include "Umain.h"
#include "Updata.h"
#include "ui_Umenu.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

TFmenu* Fmenu = nullptr;

TFmenu::TFmenu(QWidget* parent)
    : TChildForm(QStringLiteral("Fmenu"), parent), ui_(std::make_unique<Ui::TFmenu>()) {
    ui_->setupUi(this);
    panmain = ui_->panmain;
    panshow = ui_->panshow;
    btnbaseteam = ui_->btnbaseteam;
    btnbasemd = ui_->btnbasemd;
    btnbasejx = ui_->btnbasejx;
    btnbasewin = ui_->btnbasewin;
    btndjmana = ui_->btndjmana;
    btndjwdsw = ui_->btndjwdsw;
    btndjstate = ui_->btndjstate;
    btndjstatewin = ui_->btndjstatewin;
    btnotmsg = ui_->btnotmsg;
    btnotsub = ui_->btnotsub;
    btnotstp = ui_->btnotstp;
    btnotnote = ui_->btnotnote;
    title_ = ui_->lbltitle;

    // The banner's pictures, painted at the banner's height.
    const int bannerHeight = ui_->panbanner->maximumHeight();
    ui_->imgleft->setPixmap(Pictures::navigatorBanner(0, QSize(400, bannerHeight)));
    ui_->imgcenter->setPixmap(Pictures::navigatorBanner(1, QSize(400, bannerHeight)));
    ui_->imgright->setPixmap(
        Pictures::navigatorBanner(2, QSize(ui_->imgright->maximumWidth(), bannerHeight)));
    // A font in pixels, which a .ui file cannot give.
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(19);
    title_->setFont(font);
    for (QToolButton* b : {btnbaseteam, btnbasemd, btnbasejx, btnbasewin, btndjmana, btndjwdsw, btndjstate,
                           btndjstatewin, btnotmsg, btnotsub, btnotstp, btnotnote})
        b->setIcon(Pictures::navigatorButton(b->objectName()));

    connectGuarded(btnbaseteam, &QToolButton::clicked, this, &TFmenu::btnbaseteamClick);
    connectGuarded(btnbasemd, &QToolButton::clicked, this, &TFmenu::btnbasemdClick);
    connectGuarded(btnbasejx, &QToolButton::clicked, this, &TFmenu::btnbasejxClick);
    connectGuarded(btnbasewin, &QToolButton::clicked, this, &TFmenu::btnbasewinClick);
    connectGuarded(btndjmana, &QToolButton::clicked, this, &TFmenu::btndjmanaClick);
    connectGuarded(btndjwdsw, &QToolButton::clicked, this, &TFmenu::btndjwdswClick);
    connectGuarded(btndjstate, &QToolButton::clicked, this, &TFmenu::btndjstateClick);
    connectGuarded(btndjstatewin, &QToolButton::clicked, this, &TFmenu::btndjstatewinClick);
    connectGuarded(btnotmsg, &QToolButton::clicked, this, &TFmenu::btnotmsgClick);
    connectGuarded(btnotsub, &QToolButton::clicked, this, &TFmenu::btnotsubClick);
    connectGuarded(btnotstp, &QToolButton::clicked, this, &TFmenu::btnotstpClick);
    connectGuarded(btnotnote, &QToolButton::clicked, this, &TFmenu::btnotnoteClick);

    panmain->installEventFilter(this);
    FormCreate();
}

TFmenu::~TFmenu() {
    if (Fmenu == this)
        Fmenu = nullptr;
}

void TFmenu::FormCreate() {
    Fdata->LocalizeForm(this);
    title_->adjustSize();
    if (Fmain)
        resize(Fmain->size());
}

void TFmenu::FormResize() {
    // Halves rounded toward zero, as integer division does.
    panshow->move((panmain->width() - panshow->width()) / 2, (panmain->height() - panshow->height()) / 2);
}

void TFmenu::FormShow() {
    btndjwdsw->setFocus();
}

bool TFmenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panmain && event->type() == QEvent::Resize)
        FormResize();
    return TChildForm::eventFilter(watched, event);
}

void TFmenu::showEvent(QShowEvent* event) {
    TChildForm::showEvent(event);
    FormShow();
}

void TFmenu::btnbaseteamClick() {
    Fmain->at_base_teamExecute();
}
void TFmenu::btnbasemdClick() {
    Fmain->at_base_mingdanExecute();
}
void TFmenu::btnbasejxClick() {
    Fmain->at_base_jjianxianExecute();
}
void TFmenu::btnbasewinClick() {
    Fmain->at_win_manaExecute();
}
void TFmenu::btndjmanaClick() {
    Fmain->at_djmanaExecute();
}
void TFmenu::btndjwdswClick() {
    Fmain->at_wdowsExecute();
}
void TFmenu::btndjstateClick() {
    Fmain->at_statedjExecute();
}
void TFmenu::btndjstatewinClick() {
    Fmain->at_statezjExecute();
}
void TFmenu::btnotmsgClick() {
    Fmain->at_file_itemedtExecute();
}
void TFmenu::btnotsubClick() {
    Fmain->at_file_subtitleExecute();
}
void TFmenu::btnotstpClick() {
    Fmain->at_file_setupExecute();
}
void TFmenu::btnotnoteClick() {
    Fmain->at_noticeopenExecute();
}
