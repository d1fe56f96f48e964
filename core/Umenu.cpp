#include "Umenu.h"

#include "Application.h"
#include "MainActions.h"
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
    btndjwdsw = ui_->btndjwdsw;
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
    // Each button shows its picture and runs its action of the main window.
    for (const MainActionRow& row : MainActions::rows()) {
        if (!row.button)
            continue;
        auto* b = findChild<QToolButton*>(QString::fromLatin1(row.button));
        b->setIcon(Pictures::navigatorButton(b->objectName()));
        connectGuarded(b, &QToolButton::clicked, this, [name = QString::fromLatin1(row.name)] {
            if (Fmain)
                Fmain->action(name)->trigger();
        });
    }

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
