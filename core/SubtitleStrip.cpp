#include "SubtitleStrip.h"

#include "Application.h"
#include "MainSettings.h"
#include "SubtitleLabel.h"
#include "Subtitles.h"

#include <QFrame>
#include <QTimer>

SubtitleStrip::SubtitleStrip(QFrame* strip, TSubtitleLabel* label, QObject* parent)
    : QObject(parent), strip_(strip), label_(label), timer_(new QTimer(this)) {
    strip_->hide();
    // The label's font is set in pixels, which a .ui file cannot hold; the label takes the
    // strip's height inside its frame, and its width fits the text.
    QFont font = label_->font();
    font.setPixelSize(20);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality));
    label_->setFont(font);
    const int frame = strip_->frameWidth();
    label_->setGeometry(label_->x(), frame, label_->sizeHint().width(), strip_->maximumHeight() - 2 * frame);

    timer_->setObjectName(QStringLiteral("timerunwth"));
    // A precise timer: the text moves at an even pace.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(200);
    connectGuarded(timer_, &QTimer::timeout, this, &SubtitleStrip::timerunwthTimer);
}

QWidget* SubtitleStrip::panwin() const {
    return strip_;
}

QLabel* SubtitleStrip::lblwinhint() const {
    return label_;
}

void SubtitleStrip::setText(const QString& text) {
    text_ = text;
    if (on_)
        ShowSubtitleText();
}

void SubtitleStrip::applySettings(const MainSettings& settings) {
    timer_->setInterval(settings.subtitleinterval);
    QFont font = label_->font();
    font.setFamily(settings.subtitlefontname);
    label_->setFont(font);
    label_->resize(label_->sizeHint().width(), label_->height());
}

void SubtitleStrip::ShowSubtitleText() {
    label_->setText(text_);
    label_->resize(label_->sizeHint().width(), label_->height());
}

void SubtitleStrip::SwitchSubtitles() {
    position_ = 20;
    label_->move(position_, label_->y());
    on_ = !on_;
    emit switched(on_);
    timer_->stop();
    if (on_) {
        ShowSubtitleText();
        timer_->start();
    }
    strip_->setVisible(on_);
}

void SubtitleStrip::SubtitlesOff() {
    on_ = false;
    timer_->stop();
    strip_->hide();
    emit switched(false);
}

void SubtitleStrip::timerunwthTimer() {
    position_ = Subtitles::nextPosition(position_, label_->width(), strip_->window()->width());
    label_->move(position_, label_->y());
}
