#pragma once

#include <QPixmap>
#include <QScrollBar>

class QAbstractScrollArea;

// A grid's scroll bar that paints a picture of itself kept from its last painting while
// nothing it shows has changed. An item view lays out its scroll bars again whenever its
// rows change (a row added, the counts reloaded), and the style paints a scroll bar anew
// each time at about the cost of all the rows; the picture costs a copy. Under the mouse
// or while pressed, the bar is painted as usual (hover and pressed looks are not kept).
class GridScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit GridScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Gives both scroll bars of a grid this behaviour.
    static void fit(QAbstractScrollArea* grid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the picture shows: the style's input and the device.
    struct Shown {
        QRect rect;
        int state = 0;
        int minimum = 0;
        int maximum = 0;
        int pageStep = 0;
        int singleStep = 0;
        int position = 0;
        bool upsideDown = false;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        qreal pixelRatio = 0;
        bool operator==(const Shown& o) const;
    };
    QPixmap picture_;
    Shown shown_;
};
