#include "TextEffect.h"

#include <QPainter>

void paintEffectText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, int flags, const TextEffectSettings& effect) {
    Q_UNUSED(effect);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, flags, text);
    painter.restore();
}
