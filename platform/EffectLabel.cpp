#include "EffectLabel.h"

#include "TextEffect.h"

#include <QPainter>

TAALabel::TAALabel(QWidget* parent) : QWidget(parent) {}

void TAALabel::setCaption(const QString& caption) {
    caption_ = caption;
    rendered_ = QImage();
    update();
}

void TAALabel::setTextColor(const QColor& color) {
    textColor_ = color;
    rendered_ = QImage();
    update();
}

void TAALabel::setTextFont(const QFont& font) {
    setFont(font);
    rendered_ = QImage();
    update();
}

void TAALabel::setEffect(const TextEffectSettings& effect) {
    effect_ = effect;
    rendered_ = QImage();
    update();
}

void TAALabel::setTransparent(bool on) {
    transparent_ = on;
    update();
}

void TAALabel::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void TAALabel::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TAALabel::setVerticalAlignment(Qt::Alignment alignment) {
    vertical_ = static_cast<int>(alignment & Qt::AlignVertical_Mask);
    rendered_ = QImage();
    update();
}

void TAALabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rendered_ = QImage();
}

void TAALabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!transparent_)
        p.fillRect(rect(), backColor_);
    if (!picture_.isNull())
        p.drawImage(rect(), picture_);
    if (rendered_.isNull())
        rendered_ = renderEffectText(size(), caption_, font(), textColor_, alignmentFlags(), effect_,
                                     devicePixelRatioF());
    p.drawImage(0, 0, rendered_);
}
