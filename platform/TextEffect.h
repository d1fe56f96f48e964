#pragma once

#include "TextEffectSettings.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Paints text with a text effect: a plain function of the text, its font and colour, the
// rectangle, the alignment flags (Qt::AlignmentFlag | Qt::TextFlag) and the effect.
void paintEffectText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, int flags, const TextEffectSettings& effect);
