#include "ImageListTools.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ImageListTools {
namespace {

const QColor kInk(0x33, 0x44, 0x66);
const QColor kGreen(0x2E, 0x8B, 0x3A);
const QColor kRed(0xC0, 0x30, 0x30);
const QColor kBlue(0x2A, 0x6E, 0xC8);
const QColor kPaper(0xFF, 0xFF, 0xFF);

QPen pen(const QColor& c, qreal w = 1.6) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with a folded corner, the base of several pictures.
void sheet(QPainter& p) {
    QPainterPath path;
    path.moveTo(3, 1.5);
    path.lineTo(10, 1.5);
    path.lineTo(13, 4.5);
    path.lineTo(13, 14.5);
    path.lineTo(3, 14.5);
    path.closeSubpath();
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
}

void drawNew(QPainter& p) {
    sheet(p);
    p.setPen(pen(kGreen, 2.2));
    p.drawLine(QPointF(8, 6), QPointF(8, 13));
    p.drawLine(QPointF(4.5, 9.5), QPointF(11.5, 9.5));
}

void drawEdit(QPainter& p) {
    sheet(p);
    p.setPen(pen(QColor(0xD9, 0x8C, 0x1F), 2.6));
    p.drawLine(QPointF(6, 12), QPointF(14, 4));
    p.setPen(pen(kInk, 1));
    p.drawLine(QPointF(4.5, 13.5), QPointF(6, 12));
}

void drawDelete(QPainter& p) {
    p.setPen(pen(kRed, 2.6));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void drawFind(QPainter& p) {
    p.setPen(pen(kInk, 1.8));
    p.setBrush(QColor(0xDD, 0xEE, 0xFF));
    p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
    p.setPen(pen(kInk, 2.6));
    p.drawLine(QPointF(9.7, 9.7), QPointF(14, 14));
}

void drawExit(QPainter& p) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(QColor(0xC8, 0xA0, 0x70));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    p.setPen(pen(kRed, 2));
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
    p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
}

void drawRefresh(QPainter& p) {
    p.setPen(pen(kGreen, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(9.5, 0.5);
    head.lineTo(13.5, 3.5);
    head.lineTo(9, 5.8);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPath(head);
}

void drawPaste(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(QColor(0xC8, 0xA0, 0x70));
    p.drawRoundedRect(QRectF(2.5, 2.5, 10, 12.5), 1.5, 1.5);
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRect(QRectF(5.5, 1, 4, 3));
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 6.5, 7.5, 8.5));
    p.setPen(pen(kInk, 0.8));
    for (qreal y : {9.0, 11.0, 13.0})
        p.drawLine(QPointF(8.5, y), QPointF(13, y));
}

void drawExport(QPainter& p) {
    p.setPen(pen(kGreen, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 3.5, 10, 11));
    for (qreal y : {7.0, 10.5})
        p.drawLine(QPointF(1.5, y), QPointF(11.5, y));
    p.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 14.5));
    p.setPen(pen(kBlue, 2));
    p.drawLine(QPointF(9, 6), QPointF(14.5, 1.5));
    p.drawLine(QPointF(11, 1.5), QPointF(14.5, 1.5));
    p.drawLine(QPointF(14.5, 1.5), QPointF(14.5, 5));
}

void drawFilter(QPainter& p) {
    QPainterPath funnel;
    funnel.moveTo(1.5, 2.5);
    funnel.lineTo(14.5, 2.5);
    funnel.lineTo(9.5, 8.5);
    funnel.lineTo(9.5, 14);
    funnel.lineTo(6.5, 12.5);
    funnel.lineTo(6.5, 8.5);
    funnel.closeSubpath();
    p.setPen(pen(kInk, 1));
    p.setBrush(kBlue);
    p.drawPath(funnel);
}

// The state lists' picture: a sheet of rows, the first ticked.
void drawState(QPainter& p) {
    sheet(p);
    p.setPen(pen(kInk, 0.8));
    for (qreal y : {8.5, 10.5, 12.5})
        p.drawLine(QPointF(5, y), QPointF(11, y));
    p.setPen(pen(kGreen, 2));
    p.drawLine(QPointF(4.5, 4.5), QPointF(6.5, 6.5));
    p.drawLine(QPointF(6.5, 6.5), QPointF(10.5, 2.5));
}

using Painter = void (*)(QPainter&);

Painter painterOf(int index) {
    switch (index) {
    case 2:
        return drawNew;
    case 3:
        return drawEdit;
    case 4:
        return drawDelete;
    case 5:
        return drawFind;
    case 6:
        return drawExit;
    case 7:
        return drawRefresh;
    case 22:
        return drawState;
    case 23:
        return drawPaste;
    case 31:
        return drawExport;
    case 32:
        return drawFilter;
    default:
        return nullptr;
    }
}

} // namespace

QIcon icon(int index) {
    static QHash<int, QIcon> cache;
    const auto it = cache.constFind(index);
    if (it != cache.constEnd())
        return *it;
    QIcon result;
    if (Painter draw = painterOf(index)) {
        for (int scale : {1, 2}) {
            QPixmap pixmap(16 * scale, 16 * scale);
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p);
            p.end();
            result.addPixmap(pixmap);
        }
    }
    cache.insert(index, result);
    return result;
}

} // namespace ImageListTools
