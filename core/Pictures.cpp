#include "Pictures.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>

#include <cmath>

namespace Pictures {
namespace {

constexpr int kIcon = 48;

QPixmap blank(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

// A rounded tile in two shades of one colour: the ground of every button picture.
void tile(QPainter& p, QColor colour) {
    QLinearGradient g(0, 0, 0, kIcon);
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, kIcon - 3, kIcon - 3), 9, 9);
    // A soft gloss over the upper half.
    QLinearGradient gloss(0, 0, 0, kIcon / 2);
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(3, 3, kIcon - 6, kIcon / 2 - 2), 7, 7);
}

void person(QPainter& p, QPointF at, qreal scale, QColor colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at + QPointF(-4 * scale, -13 * scale), 4.2 * scale, 4.2 * scale);
    QPainterPath body;
    body.moveTo(at + QPointF(-9 * scale, 2 * scale));
    body.quadTo(at + QPointF(-9 * scale, -8 * scale), at + QPointF(-4 * scale, -8 * scale));
    body.quadTo(at + QPointF(1 * scale, -8 * scale), at + QPointF(1 * scale, 2 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

void paper(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(120, 140, 170), 1.6));
    for (qreal y = r.top() + 6; y < r.bottom() - 3; y += 5)
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
}

void gift(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(230, 60, 60));
    p.drawRect(r.adjusted(0, r.height() * 0.3, 0, 0));
    p.drawRect(QRectF(r.left() - 2, r.top() + r.height() * 0.18, r.width() + 4, r.height() * 0.16));
    p.setBrush(QColor(255, 210, 60));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(r.center().x() - 3, r.top() + r.height() * 0.18, 6, r.height() * 0.82));
    p.setPen(QPen(QColor(255, 210, 60), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(r.center().x() - 5, r.top() + 4), 5, 3.5);
    p.drawEllipse(QPointF(r.center().x() + 5, r.top() + 4), 5, 3.5);
}

QPainterPath starPath(QPointF c, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 == 0 ? outer : inner;
        const QPointF pt(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void star(QPainter& p, QPointF c, qreal outer) {
    p.setPen(QPen(QColor(150, 90, 0), 1));
    p.setBrush(QColor(255, 215, 40));
    p.drawPath(starPath(c, outer, outer * 0.45));
}

void check(QPainter& p, QPointF at, qreal size, QColor colour) {
    QPainterPath path;
    path.moveTo(at);
    path.lineTo(at + QPointF(size * 0.35, size * 0.35));
    path.lineTo(at + QPointF(size, -size * 0.45));
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void screen(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(50, 50, 60));
    p.drawRoundedRect(QRectF(8, 9, 32, 23), 2, 2);
    p.setBrush(QColor(120, 200, 255));
    p.drawRect(QRectF(11, 12, 26, 17));
    p.setBrush(QColor(70, 70, 80));
    p.drawRect(QRectF(21, 32, 6, 4));
    p.drawRoundedRect(QRectF(14, 36, 20, 4), 2, 2);
    star(p, QPointF(24, 20.5), 6.5);
}

void bars(QPainter& p) {
    const QColor colours[] = {QColor(60, 120, 220), QColor(60, 180, 90), QColor(240, 160, 30),
                              QColor(220, 70, 70)};
    const qreal heights[] = {14, 22, 17, 27};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(colours[i].darker(150), 1));
        p.setBrush(colours[i]);
        p.drawRect(QRectF(9 + i * 8, 38 - heights[i], 6, heights[i]));
    }
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(7, 38.5), QPointF(42, 38.5));
}

void pie(QPainter& p) {
    const QRectF r(9, 9, 30, 30);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(QColor(60, 120, 220));
    p.drawPie(r, 90 * 16, 200 * 16);
    p.setBrush(QColor(240, 160, 30));
    p.drawPie(r, 290 * 16, 100 * 16);
    p.setBrush(QColor(220, 70, 70));
    p.drawPie(r.translated(2, -1), 30 * 16, 60 * 16);
}

void folder(QPainter& p) {
    p.setPen(QPen(QColor(150, 100, 10), 1));
    p.setBrush(QColor(240, 190, 70));
    QPainterPath back;
    back.moveTo(8, 14);
    back.lineTo(19, 14);
    back.lineTo(22, 17);
    back.lineTo(40, 17);
    back.lineTo(40, 37);
    back.lineTo(8, 37);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 215, 110));
    QPainterPath front;
    front.moveTo(8, 37);
    front.lineTo(12, 22);
    front.lineTo(44, 22);
    front.lineTo(40, 37);
    front.closeSubpath();
    p.drawPath(front);
}

void subtitles(QPainter& p) {
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(20, 30, 70));
    p.drawRect(QRectF(6, 27, 36, 11));
    p.setPen(QPen(QColor(255, 230, 80), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (qreal x = 9; x < 40; x += 7)
        p.drawLine(QPointF(x, 32.5), QPointF(x + 4, 32.5));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(14, 12), QPointF(34, 12));
    p.drawLine(QPointF(24, 12), QPointF(24, 22));
}

void gear(QPainter& p) {
    const QPointF c(24, 24);
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = i * M_PI / teeth;
        const qreal a1 = (i + 1) * M_PI / teeth;
        const qreal r = i % 2 == 0 ? 16 : 12;
        const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    path.addEllipse(c, 5, 5);
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(200, 205, 215));
    p.drawPath(path);
}

void megaphone(QPainter& p) {
    QPainterPath horn;
    horn.moveTo(11, 20);
    horn.lineTo(33, 10);
    horn.lineTo(33, 38);
    horn.lineTo(11, 28);
    horn.closeSubpath();
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(240, 90, 70));
    p.drawPath(horn);
    p.setBrush(QColor(250, 240, 230));
    p.drawRect(QRectF(7, 19, 5, 10));
    p.drawRect(QRectF(13, 28, 5, 9));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(30, 14, 12, 20), -60 * 16, 120 * 16);
}

using Painter = void (*)(QPainter&);

struct ButtonPicture {
    const char* name;
    QColor ground;
    Painter paint;
};

const ButtonPicture kButtons[] = {
    {"btnbaseteam", QColor(70, 130, 210),
     [](QPainter& p) {
         person(p, QPointF(17, 36), 1.0, QColor(255, 255, 255, 200));
         person(p, QPointF(39, 36), 1.0, QColor(255, 255, 255, 200));
         person(p, QPointF(28, 39), 1.25, Qt::white);
     }},
    {"btnbasemd", QColor(80, 160, 200),
     [](QPainter& p) {
         paper(p, QRectF(12, 8, 26, 32));
         person(p, QPointF(36, 44), 1.0, QColor(30, 90, 160));
     }},
    {"btnbasejx", QColor(240, 150, 60), [](QPainter& p) { gift(p, QRectF(12, 12, 24, 26)); }},
    {"btnbasewin", QColor(180, 80, 200), [](QPainter& p) { star(p, QPointF(24, 25), 16); }},
    {"btndjmana", QColor(80, 170, 110),
     [](QPainter& p) {
         paper(p, QRectF(10, 8, 24, 32));
         check(p, QPointF(24, 32), 16, QColor(20, 130, 40));
     }},
    {"btndjwdsw", QColor(210, 70, 70), [](QPainter& p) { screen(p); }},
    {"btndjstate", QColor(230, 230, 235), [](QPainter& p) { bars(p); }},
    {"btndjstatewin", QColor(230, 230, 235), [](QPainter& p) { pie(p); }},
    {"btnotmsg", QColor(110, 140, 90), [](QPainter& p) { folder(p); }},
    {"btnotsub", QColor(90, 110, 170), [](QPainter& p) { subtitles(p); }},
    {"btnotstp", QColor(120, 120, 140), [](QPainter& p) { gear(p); }},
    {"btnotnote", QColor(230, 180, 40), [](QPainter& p) { megaphone(p); }},
};

} // namespace

QPixmap navigatorBanner(int part, QSize size) {
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(200, 225, 250));
    g.setColorAt(0.55, QColor(120, 170, 230));
    g.setColorAt(1, QColor(60, 110, 190));
    p.fillRect(pm.rect(), g);
    if (part == 0) {
        // Light rays from the left.
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(QColor(255, 255, 255, 40), 14));
            p.drawLine(QPointF(-20 + i * 40, size.height() + 10), QPointF(40 + i * 60, -10));
        }
    } else if (part == 2) {
        // Stars falling at the right.
        const QPointF at[] = {{40, 30}, {95, 55}, {150, 25}, {170, 70}, {120, 78}};
        const qreal sz[] = {13, 9, 16, 7, 6};
        for (int i = 0; i < 5; ++i) {
            p.setPen(QPen(QColor(150, 90, 0, 160), 1));
            p.setBrush(QColor(255, 220, 60, 220));
            p.drawPath(starPath(at[i], sz[i], sz[i] * 0.45));
        }
    } else {
        // A quiet wave through the centre.
        QPainterPath wave;
        wave.moveTo(0, size.height() * 0.7);
        wave.cubicTo(size.width() * 0.3, size.height() * 0.4, size.width() * 0.6, size.height(), size.width(),
                     size.height() * 0.6);
        wave.lineTo(size.width(), size.height());
        wave.lineTo(0, size.height());
        wave.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 45));
        p.drawPath(wave);
    }
    return pm;
}

QPixmap loginBanner(QSize size) {
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(30, 70, 150));
    g.setColorAt(1, QColor(110, 170, 235));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 25 + i * 6));
        p.drawEllipse(QPointF(size.width() - 40 - i * 45, size.height() * 0.5 + (i % 2) * 18), 30 - i * 3,
                      30 - i * 3);
    }
    p.setPen(QPen(QColor(150, 90, 0), 1));
    p.setBrush(QColor(255, 215, 40));
    p.drawPath(starPath(QPointF(size.width() - 36, 30), 14, 6));
    return pm;
}

QIcon navigatorButton(const QString& buttonName) {
    for (const ButtonPicture& b : kButtons) {
        if (buttonName != QLatin1String(b.name))
            continue;
        QPixmap pm = blank(QSize(kIcon, kIcon));
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        tile(p, b.ground);
        b.paint(p);
        return QIcon(pm);
    }
    return QIcon();
}

QIcon applicationIcon() {
    return navigatorButton(QStringLiteral("btndjwdsw"));
}

QIcon imageListTools(int index) {
    QStyle* style = QApplication::style();
    switch (index) {
    case 0: // the navigator's tab
        return style->standardIcon(QStyle::SP_DirHomeIcon);
    case 2: // new
        return style->standardIcon(QStyle::SP_FileIcon);
    case 3: // edit
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 4: // delete
        return style->standardIcon(QStyle::SP_TrashIcon);
    case 5: // find
        return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case 6: // exit
        return style->standardIcon(QStyle::SP_DialogCloseButton);
    case 7: // refresh
        return style->standardIcon(QStyle::SP_BrowserReload);
    case 22: // state actions of the status lists
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case 23: // paste
        return style->standardIcon(QStyle::SP_ArrowDown);
    case 31: // export
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case 32: // column filter
        return style->standardIcon(QStyle::SP_FileDialogListView);
    default:
        return QIcon();
    }
}

QPixmap softGradient(QSize size, const QColor& top, const QColor& bottom) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

} // namespace Pictures
