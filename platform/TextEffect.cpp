#include "TextEffect.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

#include <vector>

namespace {

constexpr int kMaxBlur = TextEffectSettings::kMaxBlur;

// The glyphs of `text` as a path laid out in `rect` by the alignment flags, one line per
// "\n".
QPainterPath textPath(const QRectF& rect, const QString& text, const QFont& font, int flags) {
    QPainterPath path;
    const QFontMetricsF fm(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const qreal lineHeight = fm.height();
    const qreal total = lineHeight * static_cast<qreal>(lines.size());
    qreal top = rect.top();
    if (flags & Qt::AlignBottom)
        top = rect.bottom() - total;
    else if (flags & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - total) / 2;
    for (const QString& line : lines) {
        const qreal advance = fm.horizontalAdvance(line);
        qreal left = rect.left();
        if (flags & Qt::AlignRight)
            left = rect.right() - advance;
        else if (flags & Qt::AlignHCenter)
            left = rect.left() + (rect.width() - advance) / 2;
        path.addText(QPointF(left, top + fm.ascent()), font, line);
        top += lineHeight;
    }
    return path;
}

// Whether the glyphs of `path` lie wholly within `area`.
bool inside(const QRectF& area, const QPainterPath& path) {
    const QRectF b = path.boundingRect();
    return b.isEmpty() || (b.left() >= area.left() && b.right() <= area.right() && b.top() >= area.top() &&
                           b.bottom() <= area.bottom());
}

// The glyphs of `text` in `area`; where they do not fit, at a smaller size of the font,
// stepped down until they do, so that no character is cut off.
QPainterPath fittedTextPath(const QRectF& area, const QString& text, QFont font, int flags) {
    QPainterPath path = textPath(area, text, font, flags);
    if (inside(area, path))
        return path;
    const bool inPoints = font.pointSizeF() > 0;
    qreal size = inPoints ? font.pointSizeF() : font.pixelSize();
    // A first guess from the overflow, then down a twentieth at a time.
    const QRectF b = path.boundingRect();
    size *= qBound(0.02, qMin(area.width() / b.width(), area.height() / b.height()), 1.0);
    for (int step = 0; step < 100 && size >= 1; ++step, size *= 0.95) {
        if (inPoints)
            font.setPointSizeF(size);
        else
            font.setPixelSize(qMax(1, qFloor(size)));
        path = textPath(area, text, font, flags);
        if (inside(area, path))
            break;
    }
    return path;
}

QLinearGradient gradientOf(const TextEffectSettings& e, const QRectF& b) {
    const QColor from = e.gradualStartColor.toColor();
    const QColor to = e.gradualEndColor.toColor();
    QLinearGradient g;
    switch (e.gradualStyle) {
    case TextEffectSettings::RightToLeft:
        g = QLinearGradient(b.topRight(), b.topLeft());
        break;
    case TextEffectSettings::TopToBottom:
        g = QLinearGradient(b.topLeft(), b.bottomLeft());
        break;
    case TextEffectSettings::BottomToTop:
        g = QLinearGradient(b.bottomLeft(), b.topLeft());
        break;
    case TextEffectSettings::CenterToLeftRight:
        g = QLinearGradient(b.topLeft(), b.topRight());
        break;
    case TextEffectSettings::CenterToTopBottom:
        g = QLinearGradient(b.topLeft(), b.bottomLeft());
        break;
    default:
        g = QLinearGradient(b.topLeft(), b.topRight());
        break;
    }
    if (e.gradualStyle == TextEffectSettings::CenterToLeftRight ||
        e.gradualStyle == TextEffectSettings::CenterToTopBottom) {
        g.setColorAt(0, to);
        g.setColorAt(0.5, from);
        g.setColorAt(1, to);
    } else {
        g.setColorAt(0, from);
        g.setColorAt(1, to);
    }
    return g;
}

void drawTexture(QPainter& p, const TextEffectSettings& e, const QRectF& bounds, const QSize& size) {
    const QImage& tex = builtInTexture();
    switch (e.textureMode) {
    case TextEffectSettings::Stretched:
        p.drawImage(bounds, tex);
        break;
    case TextEffectSettings::Center:
        p.drawImage(QPointF((size.width() - tex.width()) / 2.0, (size.height() - tex.height()) / 2.0), tex);
        break;
    case TextEffectSettings::Normal:
        p.drawImage(bounds.topLeft(), tex);
        break;
    default:
        p.fillRect(QRect(QPoint(0, 0), size), QBrush(tex));
        break;
    }
}

// A box blur of radius r (device pixels), horizontal then vertical, on premultiplied pixels.
void boxBlur(QImage& img, int r) {
    if (r <= 0 || img.isNull())
        return;
    const int w = img.width();
    const int h = img.height();
    std::vector<QRgb> line(static_cast<size_t>(qMax(w, h)));
    auto pass = [&](int count, int length, auto at) {
        for (int c = 0; c < count; ++c) {
            for (int k = 0; k < length; ++k)
                line[static_cast<size_t>(k)] = *at(c, k);
            int sa = 0, sr = 0, sg = 0, sb = 0, n = 0;
            for (int k = -r; k <= r; ++k) {
                if (k < 0 || k >= length)
                    continue;
                const QRgb v = line[static_cast<size_t>(k)];
                sa += qAlpha(v), sr += qRed(v), sg += qGreen(v), sb += qBlue(v), ++n;
            }
            for (int k = 0; k < length; ++k) {
                *at(c, k) = qRgba(sr / n, sg / n, sb / n, sa / n);
                const int out = k - r;
                const int in = k + r + 1;
                if (out >= 0) {
                    const QRgb v = line[static_cast<size_t>(out)];
                    sa -= qAlpha(v), sr -= qRed(v), sg -= qGreen(v), sb -= qBlue(v), --n;
                }
                if (in < length) {
                    const QRgb v = line[static_cast<size_t>(in)];
                    sa += qAlpha(v), sr += qRed(v), sg += qGreen(v), sb += qBlue(v), ++n;
                }
            }
        }
    };
    pass(h, w, [&](int row, int x) { return reinterpret_cast<QRgb*>(img.scanLine(row)) + x; });
    pass(w, h, [&](int column, int y) { return reinterpret_cast<QRgb*>(img.scanLine(y)) + column; });
}

void addNoise(QImage& img, int amount) {
    amount = qBound(0, amount, 255);
    if (amount == 0)
        return;
    QRandomGenerator rnd(7);
    for (int y = 0; y < img.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(px[x]);
            if (a == 0)
                continue;
            const int delta = rnd.bounded(-amount, amount + 1);
            // Premultiplied: a channel stays within 0..alpha.
            auto ch = [&](int v) { return qBound(0, v + delta * a / 255, a); };
            px[x] = qRgba(ch(qRed(px[x])), ch(qGreen(px[x])), ch(qBlue(px[x])), a);
        }
    }
}

QImage spray(const QImage& img, int amount) {
    if (amount <= 0)
        return img;
    QImage out(img.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QRandomGenerator rnd(11);
    for (int y = 0; y < img.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(src[x]) == 0)
                continue;
            const int tx = x + rnd.bounded(-amount, amount + 1);
            const int ty = y + rnd.bounded(-amount, amount + 1);
            if (tx >= 0 && ty >= 0 && tx < out.width() && ty < out.height())
                reinterpret_cast<QRgb*>(out.scanLine(ty))[tx] = src[x];
        }
    }
    return out;
}

qreal percent(int value) {
    return qBound(0, value, TextEffectSettings::kPercent) / 100.0;
}

} // namespace

const QImage& builtInTexture() {
    static const QImage texture = [] {
        // Gold stripes on a darker ground, 24 pixels square.
        QImage t(24, 24, QImage::Format_ARGB32_Premultiplied);
        t.fill(QColor(0xB0, 0x7A, 0x10));
        QPainter p(&t);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF, 0xE0, 0x70), 5));
        p.drawLine(-6, 30, 30, -6);
        p.drawLine(-18, 18, 18, -18);
        p.drawLine(6, 42, 42, 6);
        return t;
    }();
    return texture;
}

QImage renderEffectText(const QSize& size, const QString& text, const QFont& font, const QColor& color,
                        int flags, const TextEffectSettings& e, qreal dpr) {
    dpr = dpr > 0 ? dpr : 1.0;
    // Everything below is in device pixels: the glyphs and the effects' distances are
    // scaled by the device pixel ratio, so the text is as sharp as the screen.
    const QSize pixels(qCeil(size.width() * dpr), qCeil(size.height() * dpr));
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(dpr);
    if (size.isEmpty() || text.isEmpty())
        return out;
    const QRectF area(QPointF(0, 0), QSizeF(pixels));
    const QPainterPath path = QTransform::fromScale(dpr, dpr).map(
        fittedTextPath(QRectF(QPointF(0, 0), QSizeF(size)), text, font, flags));
    const QRectF bounds = path.boundingRect();
    const auto device = [dpr](int logical) { return qRound(logical * dpr); };
    const int blur = device(qBound(0, e.blur, kMaxBlur));
    const int shadowBlur = device(qBound(0, e.shadowBlur, kMaxBlur));
    const int spread = device(qBound(0, e.spray, 255));

    // The glyph work is done on the part of the rectangle the text can reach (blur and
    // spray widen it); rotated or mirrored text takes the whole rectangle.
    QRect work(QPoint(0, 0), pixels);
    if (e.angle % 360 == 0 && !e.horzMirror && !e.vertMirror) {
        const int reach = blur + spread + 2;
        work = bounds.toAlignedRect().adjusted(-reach, -reach, reach, reach).intersected(work);
        if (work.isEmpty())
            return out;
    }

    QImage glyphs(work.size(), QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter p(&glyphs);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-work.topLeft());
        if (e.angle % 360 != 0) {
            p.translate(area.center());
            p.rotate(-e.angle);
            p.translate(-area.center());
        }
        QBrush brush(color);
        if (e.gradual)
            brush = QBrush(gradientOf(e, bounds));
        if (e.outline)
            p.strokePath(path, QPen(brush, 1.2 * dpr));
        else
            p.fillPath(path, brush);
        if (e.texture) {
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            drawTexture(p, e, bounds, pixels);
        }
    }
    if (e.horzMirror || e.vertMirror)
        glyphs = glyphs.mirrored(e.horzMirror, e.vertMirror);
    boxBlur(glyphs, blur);
    addNoise(glyphs, e.noise);
    glyphs = spray(glyphs, spread);

    out.setDevicePixelRatio(1.0);
    {
        QPainter p(&out);
        if (e.shadow) {
            // The shadow's blur spreads beyond the glyphs: give it room.
            const int room = shadowBlur + 1;
            QImage shadow(glyphs.size() + QSize(2 * room, 2 * room), QImage::Format_ARGB32_Premultiplied);
            shadow.fill(Qt::transparent);
            {
                QPainter sp(&shadow);
                sp.drawImage(room, room, glyphs);
                sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
                sp.fillRect(shadow.rect(), e.shadowColor.toColor());
            }
            boxBlur(shadow, shadowBlur);
            p.setOpacity(percent(e.shadowAlpha));
            p.drawImage(QPointF(work.left() - room + device(e.shadowOffsetX),
                                work.top() - room + device(e.shadowOffsetY)),
                        shadow);
        }
        p.setOpacity(percent(e.alpha));
        p.drawImage(work.topLeft(), glyphs);
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

void paintEffectText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, int flags, const TextEffectSettings& effect) {
    const QSize size(qCeil(rect.width()), qCeil(rect.height()));
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(rect.topLeft(), renderEffectText(size, text, font, color, flags, effect, dpr));
}
