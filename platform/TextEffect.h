#pragma once

#include "TextEffectSettings.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Paints text with a text effect: a plain function of the text, its font and colour, the
// rectangle, the alignment flags (Qt::AlignmentFlag | Qt::TextFlag) and the effect.
//
// How the keys act: Alpha and ShadowAlpha are opacities in percent (0..100, more counts as
// 100); Blur and ShadowBlur blur radii in pixels (at most 32); Noise the largest change of
// a glyph pixel's colour channels (0..255); Spray the largest distance in pixels a glyph
// pixel is scattered; Angle a rotation in degrees, counter-clockwise about the rectangle's
// centre; Outline draws the glyphs' outlines only; the mirrors flip the text within the
// rectangle; the shadow is the glyphs' shape in ShadowColor, moved by the offsets. The
// gradient runs from its start to its end colour over the text's bounds (style 0 left to
// right, 1 right to left, 2 top to bottom, 3 bottom to top, 4 from the middle out to left
// and right, 5 from the middle out to top and bottom); the texture (a built-in picture)
// fills the glyphs tiled (mode 0), stretched over the text's bounds (1), centred (2) or
// from the text's top left (3), the glyph colour showing where a single picture ends.
// Noise and spray are drawn from a fixed seed, so a text always looks the same.
// Text that does not fit its rectangle is drawn at a smaller size of its font, stepped
// down until every character lies within the rectangle (the effects stay as they are).
void paintEffectText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, int flags, const TextEffectSettings& effect);

// The same text rendered into a transparent image of `size` (what paintEffectText draws
// at the rectangle's top left), for callers that keep the result. The image has `dpr`
// device pixels per pixel (its devicePixelRatio), for a sharp text on a scaled screen.
QImage renderEffectText(const QSize& size, const QString& text, const QFont& font, const QColor& color,
                        int flags, const TextEffectSettings& effect, qreal dpr = 1.0);

// The picture the texture fills glyphs with.
const QImage& builtInTexture();
