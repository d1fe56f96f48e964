#include "AppTestMain.h"
#include "EffectLabel.h"
#include "Prompt.h"
#include "TextEffect.h"
#include "TextEffectDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>

// Text painted with effects, compared pixel by pixel, and the effect dialog.

namespace {

const QSize kSize(160, 60);
const int kCentred = Qt::AlignCenter;

QFont bigFont() {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(36);
    f.setBold(true);
    return f;
}

QImage render(const TextEffectSettings& e, const QColor& color = Qt::black,
              const QString& text = QStringLiteral("HIT")) {
    return renderEffectText(kSize, text, bigFont(), color, kCentred, e);
}

// The bounds of the pixels `keep` accepts.
template <typename Keep>
QRect boundsOf(const QImage& img, Keep keep) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (keep(img.pixelColor(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

template <typename W>
W* child(const QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// The text itself invisible: only its black, unblurred shadow shows, moved by (dx, dy).
TextEffectSettings shadowOnly(int dx, int dy) {
    TextEffectSettings e;
    e.alpha = 0;
    e.shadow = true;
    e.shadowAlpha = 100;
    e.shadowBlur = 0;
    e.shadowColor = IniColor(0x000000);
    e.shadowOffsetX = dx;
    e.shadowOffsetY = dy;
    return e;
}

bool opaqueDark(const QColor& c) {
    return c.alpha() > 200 && c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

} // namespace

class TestTextEffect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prompt::setScripted(true); }

    void shadowFollowsItsOffset() {
        const QRect glyphs = boundsOf(render(TextEffectSettings()), opaqueDark);
        QVERIFY(!glyphs.isEmpty());
        // The text itself invisible (alpha 0): only its shadow shows, moved by the offsets.
        TextEffectSettings e = shadowOnly(7, -4);
        QCOMPARE(boundsOf(render(e, Qt::red), opaqueDark), glyphs.translated(7, -4));
        // With the text shown, the red glyphs stay where they were.
        e.alpha = 100;
        const QImage both = render(e, Qt::red);
        const QRect red = boundsOf(
            both, [](const QColor& c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 60; });
        QVERIFY(glyphs.adjusted(-1, -1, 1, 1).contains(red));
        QVERIFY(red.width() >= glyphs.width() - 2);
    }

    void alphaGradientMirrorAndOutline() {
        TextEffectSettings hidden;
        hidden.alpha = 0;
        QVERIFY(boundsOf(render(hidden), [](const QColor& c) { return c.alpha() > 0; }).isEmpty());

        // Left to right from red to blue: the leftmost glyph pixels are red, the rightmost blue.
        TextEffectSettings g;
        g.gradual = true;
        g.gradualStartColor = IniColor(0x0000FF);
        g.gradualEndColor = IniColor(0xFF0000);
        const QImage grad = render(g, Qt::black, QStringLiteral("IIIIII"));
        const QRect b = boundsOf(grad, [](const QColor& c) { return c.alpha() == 255; });
        const QColor left = grad.pixelColor(b.left(), b.center().y());
        const QColor right = grad.pixelColor(b.right(), b.center().y());
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
        QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));
        g.gradualStyle = TextEffectSettings::RightToLeft;
        const QImage back = render(g, Qt::black, QStringLiteral("IIIIII"));
        QVERIFY(back.pixelColor(b.left(), b.center().y()).blue() > 200);

        // A horizontal mirror flips the text within its rectangle.
        TextEffectSettings m;
        m.horzMirror = true;
        QCOMPARE(render(m, Qt::black, QStringLiteral("F")),
                 render(TextEffectSettings(), Qt::black, QStringLiteral("F")).mirrored(true, false));

        // An outline leaves the inside of a thick glyph empty.
        QFont heavy = bigFont();
        heavy.setPixelSize(56);
        TextEffectSettings o;
        o.outline = true;
        const QImage filled = renderEffectText(kSize, QStringLiteral("■"), heavy, Qt::black, kCentred, {});
        const QImage hollow = renderEffectText(kSize, QStringLiteral("■"), heavy, Qt::black, kCentred, o);
        const QPoint middle = boundsOf(filled, opaqueDark).center();
        QVERIFY(opaqueDark(filled.pixelColor(middle)));
        QCOMPARE(hollow.pixelColor(middle).alpha(), 0);
    }

    // Text larger than its rectangle is drawn smaller until every character lies inside;
    // text that fits keeps its size.
    void textShrinksToItsRectangle_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("number wider than its label")
            << QSize(130, 50) << QStringLiteral("8806123458") << 34 << true;
        QTest::newRow("header taller than its label")
            << QSize(600, 30) << QStringLiteral("一等獎(3)") << 40 << true;
        QTest::newRow("fits") << QSize(400, 80) << QStringLiteral("8806") << 34 << false;
    }
    void textShrinksToItsRectangle() {
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(int, pointSize);
        QFETCH(bool, shrinks);
        QFont font(QStringLiteral("Noto Sans CJK SC"), pointSize);
        TextEffectSettings shadow;
        shadow.shadow = true;
        const QImage img = renderEffectText(size, text, font, Qt::black, kCentred, shadow);
        const QRect ink = boundsOf(img, opaqueDark);
        QVERIFY(!ink.isEmpty());
        // Nothing cut at either end: the glyphs end inside the rectangle.
        QVERIFY2(ink.left() > 0 && ink.right() < size.width() - 1 && ink.top() > 0 &&
                     ink.bottom() < size.height() - 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.width())
                                .arg(ink.height())));
        // As large as it can be: it fills most of the rectangle's width or height.
        QPainterPath whole;
        whole.addText(0, 0, font, text);
        const QSizeF natural = whole.boundingRect().size();
        if (shrinks)
            QVERIFY(ink.width() >= size.width() * 0.8 || ink.height() >= size.height() * 0.7);
        else
            QVERIFY(qAbs(ink.width() - natural.width()) <= 2);
    }

    // On a scaled screen the text is rendered at the screen's pixels.
    void sharpOnScaledScreens() {
        const QImage one = render(TextEffectSettings());
        const QImage two =
            renderEffectText(kSize, QStringLiteral("HIT"), bigFont(), Qt::black, kCentred, {}, 2.0);
        QCOMPARE(two.size(), kSize * 2);
        QCOMPARE(two.devicePixelRatio(), 2.0);
        const QRect a = boundsOf(one, opaqueDark);
        const QRect b = boundsOf(two, opaqueDark);
        QVERIFY2(qAbs(b.left() - 2 * a.left()) <= 2 && qAbs(b.width() - 2 * a.width()) <= 3 &&
                     qAbs(b.height() - 2 * a.height()) <= 3,
                 qPrintable(QStringLiteral("%1 %2").arg(b.width()).arg(a.width())));
        // The shadow's offset is in the screen's pixels too.
        const QImage moved = renderEffectText(kSize, QStringLiteral("HIT"), bigFont(), Qt::red, kCentred,
                                              shadowOnly(5, 0), 2.0);
        QVERIFY(qAbs(boundsOf(moved, opaqueDark).left() - (b.left() + 10)) <= 1);
    }

    void theDialogEditsEveryKey() {
        TextEffectSettings e;
        e.alpha = 80;
        e.blur = 2;
        e.noise = 9;
        e.spray = 1;
        e.angle = -15;
        e.outline = true;
        e.vertMirror = true;
        e.shadow = true;
        e.shadowAlpha = 55;
        e.shadowBlur = 3;
        e.shadowColor = IniColor(0x123456);
        e.shadowOffsetX = -3;
        e.shadowOffsetY = 5;
        e.gradual = true;
        e.gradualStartColor = IniColor(IniColor::WindowText);
        e.gradualEndColor = IniColor(0x00FF00);
        e.gradualStyle = TextEffectSettings::CenterToLeftRight;
        e.texture = true;
        e.textureMode = TextEffectSettings::Center;
        const QFont font(QStringLiteral("Noto Serif CJK TC"), 20);
        TTextEffectDialog dialog(nullptr, e, &font);
        QCOMPARE(dialog.objectName(), QStringLiteral("AAFontDialog"));
        QCOMPARE(dialog.effect(), e); // every key shown and read back, a system colour kept
        QCOMPARE(dialog.preview()->effect(), e);
        QVERIFY(!child<QPushButton>(dialog, "btnFont")->isHidden());

        // A change shows in the preview at once.
        child<QSpinBox>(dialog, "ShadowOffsetX")->setValue(9);
        child<QCheckBox>(dialog, "Texture")->setChecked(false);
        child<QComboBox>(dialog, "GradualStyle")->setCurrentIndex(TextEffectSettings::BottomToTop);
        QCOMPARE(dialog.preview()->effect().shadowOffsetX, 9);
        QVERIFY(!dialog.preview()->effect().texture);
        QCOMPARE(dialog.preview()->effect().gradualStyle, static_cast<int>(TextEffectSettings::BottomToTop));

        // The font button goes through the font dialog.
        QFont chosen(QStringLiteral("Noto Sans CJK SC"), 28);
        Prompt::setNextFont(chosen);
        child<QPushButton>(dialog, "btnFont")->click();
        QCOMPARE(dialog.chosenFont().pointSize(), 28);

        TTextEffectDialog withoutFont(nullptr, TextEffectSettings(), nullptr);
        QVERIFY(child<QPushButton>(withoutFont, "btnFont")->isHidden());
    }

    // Opacity is called so, and every range is what the painter uses.
    void theDialogsLabelsAndRanges() {
        TTextEffectDialog dialog(nullptr, TextEffectSettings(), nullptr);
        QCOMPARE(child<QLabel>(dialog, "lblOpacity")->text(), QString::fromUtf8("不透明度(%)"));
        QCOMPARE(child<QLabel>(dialog, "lblShadowOpacity")->text(), QString::fromUtf8("陰影不透明度(%)"));
        for (const char* name : {"Alpha", "ShadowAlpha"})
            QCOMPARE(child<QSpinBox>(dialog, name)->maximum(), TextEffectSettings::kPercent);
        for (const char* name : {"Blur", "ShadowBlur"})
            QCOMPARE(child<QSpinBox>(dialog, name)->maximum(), TextEffectSettings::kMaxBlur);
    }

    // The preview shows the text at the size it will have on the notice, however large;
    // its area scrolls.
    void thePreviewShowsTheTextAtItsSize() {
        const QFont shown(QStringLiteral("Noto Sans CJK TC"), 72);
        TTextEffectDialog dialog(nullptr, TextEffectSettings(), nullptr, &shown);
        QVERIFY(child<QPushButton>(dialog, "btnFont")->isHidden());
        TAALabel* preview = dialog.preview();
        QCOMPARE(preview->font().pointSize(), 72);
        const QFontMetrics metrics(shown);
        QVERIFY(preview->width() > metrics.horizontalAdvance(preview->caption()));
        QVERIFY(preview->height() > metrics.height());
        // Drawn whole at that size: the glyphs are as tall as the font makes them.
        const QImage img = renderEffectText(preview->size(), preview->caption(), preview->font(), Qt::black,
                                            preview->alignmentFlags(), preview->effect());
        QVERIFY(boundsOf(img, opaqueDark).height() >= metrics.ascent() * 0.7);
    }
};

MVDJ_TEST_MAIN(TestTextEffect)
#include "test_texteffect.moc"
