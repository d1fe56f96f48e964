#include "NoticeBoard.h"

#include "TextEffect.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
// Cache sizes in kilobytes: a screenful of labels many times over.
constexpr int kTextCacheKb = 96 * 1024;
constexpr int kPhotoCacheKb = 64 * 1024;

int costKb(const QImage& img) {
    return qMax(1, static_cast<int>(img.sizeInBytes() / 1024));
}

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int kBottom = Qt::AlignHCenter | Qt::AlignBottom;

// The first of `items` (ordered by top, all of one height) whose bottom reaches `top`.
template <typename T>
int firstReaching(const QVector<T>& items, int top) {
    const auto it = std::lower_bound(items.begin(), items.end(), top,
                                     [](const T& item, int y) { return item.rect.bottom() < y; });
    return static_cast<int>(it - items.begin());
}
} // namespace

TNoticeBoard::TNoticeBoard(QWidget* parent) : QWidget(parent) {
    headerCache_.setMaxCost(kTextCacheKb / 8);
    numberCache_.setMaxCost(kTextCacheKb);
    photoCache_.setMaxCost(kPhotoCacheKb);
    // An opaque panel: a move scrolls what is already painted and paints only the strip
    // that comes into view.
    setAutoFillBackground(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, cream());
    setPalette(pal);
}

QColor TNoticeBoard::cream() {
    return IniColor(0xF0FBFF).toColor();
}

void TNoticeBoard::setLabels(const NoticeLayout& layout, const Look& look) {
    clearLabels();
    layout_ = layout;
    look_ = look;
    update();
}

void TNoticeBoard::clearLabels() {
    layout_ = NoticeLayout();
    headerCache_.clear();
    numberCache_.clear();
    photoCache_.clear();
}

const QImage& TNoticeBoard::headerText(int index) {
    if (QImage* cached = headerCache_.object(index))
        return *cached;
    const NoticeHeader& h = layout_.headers.at(index);
    auto* img = new QImage(renderEffectText(h.rect.size(), h.text, look_.levelFont, look_.levelColor,
                                            kCentred, look_.levelEffect, devicePixelRatioF()));
    const int cost = costKb(*img);
    return headerCache_.insert(index, img, cost) ? *headerCache_.object(index) : empty_;
}

const QImage& TNoticeBoard::numberText(int index) {
    if (QImage* cached = numberCache_.object(index))
        return *cached;
    const NoticeNumber& n = layout_.numbers.at(index);
    auto* img = new QImage(renderEffectText(n.rect.size(), n.text, look_.numFont, look_.numColor,
                                            look_.photoMode ? kBottom : kCentred, look_.numEffect,
                                            devicePixelRatioF()));
    const int cost = costKb(*img);
    return numberCache_.insert(index, img, cost) ? *numberCache_.object(index) : empty_;
}

QImage TNoticeBoard::photoOf(int index) {
    if (index < 0 || index >= layout_.numbers.size())
        return QImage();
    const NoticeNumber& n = layout_.numbers.at(index);
    if (n.photo.isEmpty())
        return QImage();
    if (QImage* cached = photoCache_.object(index))
        return *cached;
    QImage photo;
    if (QFileInfo(n.photo).isFile()) {
        // Read at the screen's pixels, drawn into the label's rectangle.
        const qreal dpr = devicePixelRatioF();
        QImageReader reader(n.photo);
        reader.setScaledSize((QSizeF(n.rect.size()) * dpr).toSize());
        photo = reader.read();
        photo.setDevicePixelRatio(dpr);
    }
    auto* img = new QImage(photo);
    photoCache_.insert(index, img, costKb(*img));
    return photo;
}

void TNoticeBoard::paintHeader(QPainter& p, int index) {
    const NoticeHeader& h = layout_.headers.at(index);
    if (!look_.transparent)
        p.fillRect(h.rect, look_.levelBackground.toColor());
    p.drawImage(h.rect.topLeft(), headerText(index));
}

void TNoticeBoard::paintNumber(QPainter& p, int index) {
    const NoticeNumber& n = layout_.numbers.at(index);
    if (look_.photoMode) {
        p.fillRect(n.rect, n.background.toColor());
        const QImage photo = photoOf(index);
        if (!photo.isNull())
            p.drawImage(n.rect, photo);
    } else if (!look_.transparent) {
        p.fillRect(n.rect, n.background.toColor());
    }
    p.drawImage(n.rect.topLeft(), numberText(index));
}

void TNoticeBoard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect clip = event->rect();
    p.fillRect(clip, cream());
    for (int i = firstReaching(layout_.headers, clip.top()); i < layout_.headers.size(); ++i) {
        if (layout_.headers.at(i).rect.top() > clip.bottom())
            break;
        paintHeader(p, i);
    }
    for (int i = firstReaching(layout_.numbers, clip.top()); i < layout_.numbers.size(); ++i) {
        if (layout_.numbers.at(i).rect.top() > clip.bottom())
            break;
        if (layout_.numbers.at(i).rect.intersects(clip))
            paintNumber(p, i);
    }
}

QImage TNoticeBoard::headerImage(int index) {
    const NoticeHeader& h = layout_.headers.at(index);
    QImage img(h.rect.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(cream());
    QPainter p(&img);
    p.translate(-h.rect.topLeft());
    paintHeader(p, index);
    return img;
}

QImage TNoticeBoard::numberImage(int index) {
    const NoticeNumber& n = layout_.numbers.at(index);
    QImage img(n.rect.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(cream());
    QPainter p(&img);
    p.translate(-n.rect.topLeft());
    paintNumber(p, index);
    return img;
}
