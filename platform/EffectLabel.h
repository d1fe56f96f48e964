#pragma once

#include "TextEffectSettings.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// A label that paints its caption with a text effect (TextEffect.h): its own font and
// colour, a background colour unless transparent, a background picture drawn stretched,
// the text centred horizontally and laid out vertically by its alignment. The rendered
// text is kept until something it depends on changes.
class TAALabel : public QWidget {
    Q_OBJECT
public:
    explicit TAALabel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    void setTextFont(const QFont& font); // QWidget::font() is the label's font
    const TextEffectSettings& effect() const { return effect_; }
    void setEffect(const TextEffectSettings& effect);
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool on);
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor& color);
    void setPicture(const QImage& picture);
    // Qt::AlignTop, Qt::AlignVCenter or Qt::AlignBottom; horizontally always centred.
    void setVerticalAlignment(Qt::Alignment alignment);
    int alignmentFlags() const { return Qt::AlignHCenter | vertical_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString caption_;
    QColor textColor_ = Qt::black;
    TextEffectSettings effect_;
    bool transparent_ = true;
    QColor backColor_ = Qt::white;
    QImage picture_;
    int vertical_ = Qt::AlignVCenter;
    QImage rendered_; // the caption with its effect, made at the next paint when null
};
