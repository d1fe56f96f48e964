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
    ui_->lbltitle->setFont(font);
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

    ui_->panmain->installEventFilter(this);
    FormCreate();
}

TFmenu::~TFmenu() {
    if (Fmenu == this)
        Fmenu = nullptr;
}

void TFmenu::FormCreate() {
    Fdata->LocalizeForm(this);
    ui_->lbltitle->adjustSize();
    if (Fmain)
        resize(Fmain->size());
}

void TFmenu::FormResize() {
    // Halves rounded toward zero, as integer division does.
    ui_->panshow->move((ui_->panmain->width() - ui_->panshow->width()) / 2,
                       (ui_->panmain->height() - ui_->panshow->height()) / 2);
}

void TFmenu::FormShow() {
    ui_->btndjwdsw->setFocus();
}

bool TFmenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->panmain && event->type() == QEvent::Resize)
        FormResize();
    return TChildForm::eventFilter(watched, event);
}

void TFmenu::showEvent(QShowEvent* event) {
    TChildForm::showEvent(event);
    FormShow();
}
