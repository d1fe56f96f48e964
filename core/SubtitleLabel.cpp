#include "SubtitleLabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace {
// Characters whose ink reaches far up and down, so that the line keeps its place whatever
// the text holds.
const QString kProbe = QStringLiteral("滾獎Éjgy,");
// Free rows kept above and below the ink.
constexpr int kMargin = 1;
} // namespace

TSubtitleLabel::TSubtitleLabel(QWidget* parent) : QLabel(parent) {}

const TSubtitleLabel::Fit& TSubtitleLabel::fit() const {
    if (fit_.text == text() && fit_.font == font() && fit_.height == height())
        return fit_;
    fit_.text = text();
    fit_.font = font();
    fit_.height = height();
    QFont drawn = font();
    const int room = height() - 2 * kMargin;
    for (;;) {
        const QFontMetrics fm(drawn);
        QRect ink = fm.tightBoundingRect(kProbe);
        if (!text().isEmpty())
            ink = ink.united(fm.tightBoundingRect(text()));
        fit_.drawn = drawn;
        fit_.ink = ink;
        const int size = drawn.pixelSize() > 0 ? drawn.pixelSize() : QFontInfo(drawn).pixelSize();
        if (ink.height() <= room || size <= 6)
            break;
        drawn.setPixelSize(size - 1);
    }
    return fit_;
}

QFont TSubtitleLabel::drawnFont() const {
    return fit().drawn;
}

QSize TSubtitleLabel::sizeHint() const {
    const QFontMetrics fm(fit().drawn);
    return QSize(fm.horizontalAdvance(text()) + 2 * kMargin, height());
}

void TSubtitleLabel::paintEvent(QPaintEvent*) {
    const Fit& f = fit();
    QPainter painter(this);
    painter.setFont(f.drawn);
    painter.setPen(palette().color(QPalette::WindowText));
    // The ink centred in the label's height; ink.top() is negative, above the baseline.
    const int baseline = (height() - f.ink.height()) / 2 - f.ink.top();
    painter.drawText(QPoint(kMargin, baseline), text());
}
