#include "GridScrollBar.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

GridScrollBar::GridScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void GridScrollBar::fit(QAbstractScrollArea* grid) {
    grid->setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal, grid));
    grid->setVerticalScrollBar(new GridScrollBar(Qt::Vertical, grid));
}

bool GridScrollBar::Shown::operator==(const Shown& o) const {
    return rect == o.rect && state == o.state && minimum == o.minimum && maximum == o.maximum &&
           pageStep == o.pageStep && singleStep == o.singleStep && position == o.position &&
           upsideDown == o.upsideDown && palette == o.palette && style == o.style &&
           pixelRatio == o.pixelRatio;
}

void GridScrollBar::paintEvent(QPaintEvent* event) {
    if (underMouse() || isSliderDown() || QWidget::mouseGrabber() == this) {
        picture_ = QPixmap();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    const Shown shown{option.rect,
                      int(option.state),
                      option.minimum,
                      option.maximum,
                      option.pageStep,
                      option.singleStep,
                      option.sliderPosition,
                      option.upsideDown,
                      option.palette.cacheKey(),
                      style(),
                      devicePixelRatioF()};
    if (picture_.isNull() || !(shown == shown_)) {
        picture_ = QPixmap(size() * shown.pixelRatio);
        picture_.setDevicePixelRatio(shown.pixelRatio);
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        shown_ = shown;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}
