#pragma once

#include "NoticeLayout.h"

#include <QCache>
#include <QFont>
#include <QImage>
#include <QWidget>

// The notice's scrolling panel: every level header and number label as data (their
// rectangles, texts, colours and photos from the layout pass), painted by the panel
// itself. A label's text with its effect is rendered (at the screen's pixel ratio, smaller
// where it does not fit the label) when the label first comes into view and kept in a cache of bounded size,
// so a tick that moves the panel only blits.
class TNoticeBoard : public QWidget {
    Q_OBJECT
public:
    explicit TNoticeBoard(QWidget* parent = nullptr);

    // The labels' look: fonts, colours and effects of headers and numbers, and whether
    // labels are transparent (photo labels never are).
    struct Look {
        QFont levelFont;
        QColor levelColor;
        TextEffectSettings levelEffect;
        QFont numFont;
        QColor numColor;
        TextEffectSettings numEffect;
        IniColor levelBackground;
        bool transparent = true;
        bool photoMode = false;
    };
    void setLabels(const NoticeLayout& layout, const Look& look);
    // Frees every label and its cached pictures.
    void clearLabels();

    const QVector<NoticeHeader>& levellabels() const { return layout_.headers; }
    const QVector<NoticeNumber>& numberlabels() const { return layout_.numbers; }
    const NoticeLayout& layout() const { return layout_; }

    // A header or number label as it is painted (background, photo, text), for tests.
    QImage headerImage(int index);
    QImage numberImage(int index);
    // The photo of number label `index` scaled to the label (at the screen's pixel ratio),
    // null when there is none or it cannot be read.
    QImage photoOf(int index);

    // The cream of the notice's panels.
    static QColor cream();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& headerText(int index);
    const QImage& numberText(int index);
    void paintHeader(QPainter& p, int index);
    void paintNumber(QPainter& p, int index);

    NoticeLayout layout_;
    Look look_;
    QCache<int, QImage> headerCache_;
    QCache<int, QImage> numberCache_;
    QCache<int, QImage> photoCache_;
    QImage empty_;
};
