#include "Umenu.h"
#include "Application.h"

#include "Pictures.h"
#include "Umain.h"
#include "Updata.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

TFmenu* Fmenu = nullptr;

namespace {

constexpr int kBannerHeight = 92;
constexpr int kRightPicture = 200;
constexpr QSize kPanshow(608, 464);
constexpr QSize kButton(103, 82);
constexpr int kGroupHeight = 150;

// An anti-aliased heading: painted text, not a label, so it carries no window texts.
class SmoothLabel : public QWidget {
public:
    SmoothLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(17);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(200, 210, 230));
        p.drawText(rect().translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text_);
        p.setPen(QColor(20, 50, 120));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }

private:
    QString text_;
};

// The banner's title, drawn twice one pixel apart: white under dark blue.
class TitleLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        const QRect r = contentsRect().adjusted(0, 0, -1, -1);
        p.setPen(Qt::white);
        p.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text());
        p.setPen(QColor(0x0a, 0x2a, 0x6e));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    QSize sizeHint() const override { return QLabel::sizeHint() + QSize(1, 1); }
};

const char* const kButtonStyle = R"(
QToolButton {
    border: 1px solid #9fb6d8;
    border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d6e3f5);
    color: #102a5c;
    padding-top: 6px;
}
QToolButton:hover {
    border-color: #d4a02c;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff8dc, stop:1 #ffd98a);
}
QToolButton:pressed {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffc766, stop:1 #ffab3d);
}
QToolButton:focus {
    border: 2px solid #3a6fc4;
}
)";

} // namespace

TFmenu::TFmenu(QWidget* parent) : TChildForm(QStringLiteral("Fmenu"), parent) {
    setWindowTitle(QStringLiteral("軟件導航"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBanner());

    panmain = new QWidget(this);
    panmain->setObjectName(QStringLiteral("panmain"));
    panmain->setAutoFillBackground(true);
    QPalette pal = panmain->palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xF3, 0xFA));
    panmain->setPalette(pal);
    layout->addWidget(panmain, 1);

    panshow = new QWidget(panmain);
    panshow->setObjectName(QStringLiteral("panshow"));
    panshow->setFixedSize(kPanshow);
    panshow->setStyleSheet(QString::fromLatin1(kButtonStyle));

    const QString groups[] = {QStringLiteral("基礎資料"), QStringLiteral("兌獎管理"),
                              QStringLiteral("其他資料")};
    for (int g = 0; g < 3; ++g) {
        const int top = 8 + g * kGroupHeight;
        auto* heading = new SmoothLabel(groups[g], panshow);
        heading->setGeometry(24, top, 300, 26);
        auto* rule = new QFrame(panshow);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        rule->setGeometry(24, top + 28, kPanshow.width() - 48, 4);
    }
    btnbaseteam = makeButton(QStringLiteral("btnbaseteam"), QStringLiteral("名單組別"), 0, 0);
    btnbasemd = makeButton(QStringLiteral("btnbasemd"), QStringLiteral("名單資料"), 0, 1);
    btnbasejx = makeButton(QStringLiteral("btnbasejx"), QStringLiteral("獎項資料"), 0, 2);
    btnbasewin = makeButton(QStringLiteral("btnbasewin"), QStringLiteral("中獎資料"), 0, 3);
    btndjmana = makeButton(QStringLiteral("btndjmana"), QStringLiteral("兌獎資料"), 1, 0);
    btndjwdsw = makeButton(QStringLiteral("btndjwdsw"), QStringLiteral("兌獎窗口"), 1, 1);
    btndjstate = makeButton(QStringLiteral("btndjstate"), QStringLiteral("兌獎狀況"), 1, 2);
    btndjstatewin = makeButton(QStringLiteral("btndjstatewin"), QStringLiteral("中獎狀況"), 1, 3);
    btnotmsg = makeButton(QStringLiteral("btnotmsg"), QStringLiteral("項目屬性"), 2, 0);
    btnotsub = makeButton(QStringLiteral("btnotsub"), QStringLiteral("字幕設置"), 2, 1);
    btnotstp = makeButton(QStringLiteral("btnotstp"), QStringLiteral("參數設置"), 2, 2);
    btnotnote = makeButton(QStringLiteral("btnotnote"), QStringLiteral("中獎通告"), 2, 3);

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

    // Twelve buttons in reading order, group by group.
    QWidget* previous = nullptr;
    for (QToolButton* b : {btnbaseteam, btnbasemd, btnbasejx, btnbasewin, btndjmana, btndjwdsw, btndjstate,
                           btndjstatewin, btnotmsg, btnotsub, btnotstp, btnotnote}) {
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
    panmain->installEventFilter(this);
    FormCreate();
}

TFmenu::~TFmenu() {
    if (Fmenu == this)
        Fmenu = nullptr;
}

QWidget* TFmenu::makeBanner() {
    auto* banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("panbanner"));
    banner->setFixedHeight(kBannerHeight);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const char* names[] = {"imgleft", "imgcenter", "imgright"};
    for (int part = 0; part < 3; ++part) {
        auto* picture = new QLabel(banner);
        picture->setObjectName(QString::fromLatin1(names[part]));
        picture->setScaledContents(true);
        const int width = part == 2 ? kRightPicture : 400;
        picture->setPixmap(Pictures::navigatorBanner(part, QSize(width, kBannerHeight)));
        picture->setMinimumWidth(part == 1 ? 0 : 10);
        if (part == 2)
            picture->setFixedWidth(kRightPicture);
        row->addWidget(picture, part == 2 ? 0 : (part == 0 ? 2 : 3));
    }
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(19);
    title_ = new TitleLabel(QStringLiteral("電腦兌獎管理"), banner);
    title_->setObjectName(QStringLiteral("lbltitle"));
    title_->setFont(font);
    title_->move(24, 34);
    return banner;
}

QToolButton* TFmenu::makeButton(const QString& name, const QString& caption, int group, int column) {
    auto* b = new QToolButton(panshow);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(Pictures::navigatorButton(name));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    const int gap = (kPanshow.width() - 4 * kButton.width()) / 5;
    b->setGeometry(gap + column * (kButton.width() + gap), 8 + group * kGroupHeight + 42, kButton.width(),
                   kButton.height());
    return b;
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
