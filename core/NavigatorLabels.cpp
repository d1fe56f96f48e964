#include "NavigatorLabels.h"

#include <QPainter>

SmoothLabel::SmoothLabel(QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(17);
    setFont(f);
}

void SmoothLabel::setText(const QString& text) {
    text_ = text;
    update();
}

void SmoothLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(200, 210, 230));
    p.drawText(rect().translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text_);
    p.setPen(QColor(20, 50, 120));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

void TitleLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    const QRect r = contentsRect().adjusted(0, 0, -1, -1);
    p.setPen(Qt::white);
    p.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text());
    p.setPen(QColor(0x0a, 0x2a, 0x6e));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text());
}
