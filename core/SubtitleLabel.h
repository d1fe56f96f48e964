#pragma once

#include <QLabel>

// The label of the subtitle strip: one line of text drawn whole within the label's height. The
// font's line height is larger than its type for the CJK fonts (Noto CJK spaces lines at 1.45
// em), so the line is placed by the ink of its characters, and type whose ink is taller than
// the label is drawn one pixel smaller at a time until it fits.
class TSubtitleLabel : public QLabel {
    Q_OBJECT
public:
    explicit TSubtitleLabel(QWidget* parent = nullptr);

    // The width fits the text in the font it is drawn with.
    QSize sizeHint() const override;
    // The font the text is drawn with: the label's font, smaller where its ink would not fit.
    QFont drawnFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The font and the ink rectangle of the text relative to its baseline, kept until the
    // text, the font or the height change.
    struct Fit {
        QString text;
        QFont font;
        int height = -1;
        QFont drawn;
        QRect ink;
    };
    const Fit& fit() const;
    mutable Fit fit_;
};
