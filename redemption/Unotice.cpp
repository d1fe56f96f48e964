#include "Unotice.h"

#include "Application.h"
#include "Djstp.h"
#include "EffectLabel.h"
#include "IniFile.h"
#include "NoticeControl.h"
#include "Updata.h"
#include "ui_Unotice.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>

TFnotice* Fnotice = nullptr;

namespace {

int screenWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 1024;
}

void setPanelColour(QWidget* panel, const QColor& colour) {
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
}

QVector<NoticePrize> readPrizes(Query* q) {
    QVector<NoticePrize> out;
    if (!q->isActive())
        return out;
    const int index = q->columnIndex(QStringLiteral("jx_index"));
    const int level = q->columnIndex(QStringLiteral("jx_level"));
    const int caption = q->columnIndex(QStringLiteral("jx_caption"));
    const int qty = q->columnIndex(QStringLiteral("jx_qty"));
    const int per = q->columnIndex(QStringLiteral("jx_per"));
    out.reserve(q->recordCount());
    for (int r = 0; r < q->recordCount(); ++r) {
        NoticePrize p;
        p.jx_index = q->value(r, index).toString();
        p.jx_level = q->value(r, level).toString();
        p.jx_caption = q->value(r, caption).toString();
        p.jx_qty = q->value(r, qty).toInt();
        p.jx_per = q->value(r, per).toInt();
        out.append(p);
    }
    return out;
}

QVector<NoticeWinner> readWinners(Query* q, bool photoMode) {
    QVector<NoticeWinner> out;
    if (!q->isActive())
        return out;
    const int num = q->columnIndex(QStringLiteral("jw_num"));
    const int lvidx = q->columnIndex(QStringLiteral("jw_lvidx"));
    const int level = q->columnIndex(QStringLiteral("jw_level"));
    const int path = q->columnIndex(QStringLiteral("pn_photopath"));
    const int name = q->columnIndex(QStringLiteral("pn_photoname"));
    out.reserve(q->recordCount());
    for (int r = 0; r < q->recordCount(); ++r) {
        NoticeWinner w;
        w.jw_num = q->value(r, num).toString();
        w.jw_lvidx = q->value(r, lvidx).toString();
        w.jw_level = q->value(r, level).toString();
        if (photoMode) {
            const QString stored = q->value(r, path).toString() + q->value(r, name).toString();
            if (!stored.isEmpty())
                w.photo = Fdata->GetAbsPath(QLatin1Char('2'), stored);
        }
        out.append(w);
    }
    return out;
}

} // namespace

TFnotice::TFnotice(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TFnotice>()) {
    ui_->setupUi(this);
    timenotice = new QTimer(this);
    timenotice->setObjectName(QStringLiteral("timenotice"));
    connect(timenotice, &QTimer::timeout, this, &TFnotice::timenoticeTimer);
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, whether or not a notice is still up.
    setAttribute(Qt::WA_QuitOnClose, false);
    setPanelColour(ui_->pantop, TNoticeBoard::cream());
    setPanelColour(ui_->pannotice, TNoticeBoard::cream());
    // The title's design: red bold Kai, 35 points, transparent, centred.
    const IniFont title = Djstp::noticeTitleFont();
    ui_->notetitle->setCaption(Djstp::noticeTitle());
    ui_->notetitle->setTextFont(title.toFont());
    ui_->notetitle->setTextColor(title.color.toColor());
    ui_->notetitle->setTransparent(true);
    FormCreate();
}

TFnotice::~TFnotice() {
    if (Fnotice == this)
        Fnotice = nullptr;
}

const QVector<NoticeHeader>& TFnotice::levellabels() const {
    return ui_->panshow->levellabels();
}

const QVector<NoticeNumber>& TFnotice::numberlabels() const {
    return ui_->panshow->numberlabels();
}

void TFnotice::FormCreate() {
    Fdata->LocalizeForm(this);
    timenotice->stop();
    ui_->panshow->setGeometry(ui_->panshow->x(), ui_->panshow->y(), screenWidth(), ui_->panshow->height());
    // Anything the build throws is shown; the window still opens with what was built.
    runGuarded([this] { build(); });
}

void TFnotice::build() {
    const IniFile ini(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    Query* item = Fdata->qy_dj_item;
    photoMode_ = item->isActive() && !item->isEmpty() &&
                 item->value(QStringLiteral("lt_mode")).toString() == QLatin1String("2");
    settings_ = NoticeSettings::read(ini, Fdata->language);

    ui_->notetitle->setCaption(settings_.note_title);
    ui_->notetitle->setTextFont(settings_.note.toFont());
    ui_->notetitle->setTextColor(settings_.note.color.toColor());
    ui_->notetitle->setEffect(settings_.noteEffect);
    ui_->pantop->setFixedHeight(settings_.height_note);

    const QVector<NoticeWinner> winners = readWinners(Fdata->qy_win_qry, photoMode_);
    const QVector<NoticePrize> prizes = readPrizes(Fdata->qy_jianpin);
    const QString batch = NoticeControl::batch();
    const NoticeLayout layout = layoutNotice(winners, prizes, settings_, screenWidth(), photoMode_, batch);

    TNoticeBoard::Look look;
    look.levelFont = settings_.level.toFont();
    look.levelColor = settings_.level.color.toColor();
    look.levelEffect = settings_.levelEffect;
    look.numFont = settings_.num.toFont();
    look.numColor = settings_.num.color.toColor();
    look.numEffect = settings_.numEffect;
    look.levelBackground = settings_.bg_level;
    look.transparent = settings_.bg_trant;
    look.photoMode = photoMode_;
    ui_->panshow->setLabels(layout, look);
    ui_->panshow->resize(layout.width, layout.height);
}

void TFnotice::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFnotice::FormShow() {
    ui_->panshow->setGeometry(0, ui_->panshow->y(), screenWidth(), ui_->panshow->height());
    ui_->imgnote->setGeometry(ui_->pannotice->rect());
    ui_->panshow->repaint();
    timenotice->stop();
    timenotice->start();
    scrolltop = ui_->pannotice->height() + 100;
    ui_->panshow->move(ui_->panshow->x(), scrolltop);
}

void TFnotice::timenoticeTimer() {
    scrolltop -= 8;
    if (scrolltop < -ui_->panshow->height())
        scrolltop = ui_->pannotice->height();
    ui_->panshow->move(ui_->panshow->x(), scrolltop);
}

void TFnotice::FormResize() {
    // Centred on the notice's own width (the screen's), which the main window's width
    // equals only while that window is maximised. A half rounds to the even neighbour.
    const int left = static_cast<int>(std::nearbyint((width() - ui_->panshow->width()) / 2.0));
    ui_->panshow->move(left, ui_->panshow->y());
    ui_->imgnote->setGeometry(ui_->pannotice->rect());
}

void TFnotice::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TFnotice::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimised by the window manager: the notice has left the screen, so it closes.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, &QWidget::close);
}

void TFnotice::closeEvent(QCloseEvent* event) {
    // However the notice is closed (its action, Alt+F4), the main window's close steps run.
    if (Fnotice == this)
        NoticeControl::noticeClosed();
    timenotice->stop();
    ui_->panshow->clearLabels();
    if (Fnotice == this)
        Fnotice = nullptr;
    event->accept();
}
