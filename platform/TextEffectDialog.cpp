#include "TextEffectDialog.h"
#include "Application.h"

#include "EffectLabel.h"
#include "PlatformText.h"
#include "Prompt.h"
#include "ui_TextEffectDialog.h"

#include <QColorDialog>
#include <QList>
#include <QPainter>
#include <QQueue>
#include <QScrollBar>

namespace {

struct EffectScript {
    QQueue<std::pair<bool, TextEffectSettings>> answers; // accepted?, effect
    QList<TextEffectSettings> asked;
};

EffectScript& effectScript() {
    static EffectScript s;
    return s;
}

QIcon swatch(const QColor& c) {
    QPixmap pix(36, 14);
    pix.fill(c);
    QPainter p(&pix);
    p.setPen(Qt::black);
    p.drawRect(pix.rect().adjusted(0, 0, -1, -1));
    return QIcon(pix);
}

} // namespace

TTextEffectDialog::TTextEffectDialog(QWidget* parent, const TextEffectSettings& effect, const QFont* font,
                                     const QFont* shownFont)
    : QDialog(parent), ui_(std::make_unique<Ui::TTextEffectDialog>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    editsFont_ = font != nullptr;
    font_ = font ? *font : (shownFont ? *shownFont : this->font());
    ui_->lblFont->setVisible(editsFont_);
    ui_->btnFont->setVisible(editsFont_);
    ui_->preview->setCaption(QStringLiteral("中獎通告 AaBb 123"));
    ui_->preview->setTransparent(false);
    ui_->preview->setBackColor(QColor(0xFF, 0xFB, 0xF0));
    PlatformText::localizeForm(this);
    showEffect(effect);

    const auto changed = [this] { updatePreview(); };
    for (QSpinBox* spin : findChildren<QSpinBox*>())
        connectGuarded(spin, &QSpinBox::valueChanged, this, changed);
    for (QCheckBox* check : findChildren<QCheckBox*>())
        connectGuarded(check, &QCheckBox::toggled, this, changed);
    for (QComboBox* combo : findChildren<QComboBox*>())
        connectGuarded(combo, &QComboBox::currentIndexChanged, this, changed);
    connectGuarded(ui_->ShadowColor, &QPushButton::clicked, this, [this] { chooseColor("ShadowColor"); });
    connectGuarded(ui_->GradualStartColor, &QPushButton::clicked, this,
                   [this] { chooseColor("GradualStartColor"); });
    connectGuarded(ui_->GradualEndColor, &QPushButton::clicked, this,
                   [this] { chooseColor("GradualEndColor"); });
    connectGuarded(ui_->btnFont, &QPushButton::clicked, this, [this] {
        QFont chosen = font_;
        if (Prompt::chooseFont(ui_->lblFont->text(), &chosen)) {
            font_ = chosen;
            updatePreview();
        }
    });
    connectGuarded(ui_->btnok, &QPushButton::clicked, this, &QDialog::accept);
    connectGuarded(ui_->btncancel, &QPushButton::clicked, this, &QDialog::reject);
    updatePreview();
}

TTextEffectDialog::~TTextEffectDialog() = default;

TAALabel* TTextEffectDialog::preview() const {
    return ui_->preview;
}

void TTextEffectDialog::showEffect(const TextEffectSettings& e) {
    Ui::TTextEffectDialog& u = *ui_;
    u.Alpha->setValue(e.alpha);
    u.Blur->setValue(e.blur);
    u.Noise->setValue(e.noise);
    u.Spray->setValue(e.spray);
    u.Angle->setValue(e.angle);
    u.Outline->setChecked(e.outline);
    u.HorzMirror->setChecked(e.horzMirror);
    u.VertMirror->setChecked(e.vertMirror);
    u.Shadow->setChecked(e.shadow);
    u.ShadowAlpha->setValue(e.shadowAlpha);
    u.ShadowBlur->setValue(e.shadowBlur);
    showColor("ShadowColor", e.shadowColor);
    u.ShadowOffsetX->setValue(e.shadowOffsetX);
    u.ShadowOffsetY->setValue(e.shadowOffsetY);
    u.Gradual->setChecked(e.gradual);
    showColor("GradualStartColor", e.gradualStartColor);
    showColor("GradualEndColor", e.gradualEndColor);
    u.GradualStyle->setCurrentIndex(e.gradualStyle);
    u.Texture->setChecked(e.texture);
    u.TextureMode->setCurrentIndex(e.textureMode);
}

TextEffectSettings TTextEffectDialog::effect() const {
    const Ui::TTextEffectDialog& u = *ui_;
    TextEffectSettings e;
    e.alpha = u.Alpha->value();
    e.blur = u.Blur->value();
    e.noise = u.Noise->value();
    e.spray = u.Spray->value();
    e.angle = u.Angle->value();
    e.outline = u.Outline->isChecked();
    e.horzMirror = u.HorzMirror->isChecked();
    e.vertMirror = u.VertMirror->isChecked();
    e.shadow = u.Shadow->isChecked();
    e.shadowAlpha = u.ShadowAlpha->value();
    e.shadowBlur = u.ShadowBlur->value();
    e.shadowColor = shadowColor_;
    e.shadowOffsetX = u.ShadowOffsetX->value();
    e.shadowOffsetY = u.ShadowOffsetY->value();
    e.gradual = u.Gradual->isChecked();
    e.gradualStartColor = startColor_;
    e.gradualEndColor = endColor_;
    e.gradualStyle = u.GradualStyle->currentIndex();
    e.texture = u.Texture->isChecked();
    e.textureMode = u.TextureMode->currentIndex();
    return e;
}

void TTextEffectDialog::showColor(const char* key, IniColor color) {
    const QByteArray k(key);
    QPushButton* button = ui_->ShadowColor;
    if (k == "ShadowColor") {
        shadowColor_ = color;
    } else if (k == "GradualStartColor") {
        startColor_ = color;
        button = ui_->GradualStartColor;
    } else {
        endColor_ = color;
        button = ui_->GradualEndColor;
    }
    button->setIcon(swatch(color.toColor()));
    button->setIconSize(QSize(36, 14));
}

void TTextEffectDialog::chooseColor(const char* key) {
    const QByteArray k(key);
    const IniColor current = k == "ShadowColor"         ? shadowColor_
                             : k == "GradualStartColor" ? startColor_
                                                        : endColor_;
    const QColor chosen = QColorDialog::getColor(current.toColor(), this);
    if (!chosen.isValid())
        return;
    showColor(key, IniColor::fromColor(chosen, current));
    updatePreview();
}

void TTextEffectDialog::updatePreview() {
    ui_->btnFont->setText(QStringLiteral("%1, %2").arg(font_.family()).arg(font_.pointSize()));
    // The text at the size it will have where it is shown: the preview is made as large as
    // the text with room for its effects, and scrolls within its area where that is larger.
    const TextEffectSettings e = effect();
    const QFontMetrics metrics(font_);
    const int room =
        2 * (e.blur + e.spray + e.shadowBlur + qMax(qAbs(e.shadowOffsetX), qAbs(e.shadowOffsetY))) + 24;
    const QSize text(metrics.horizontalAdvance(ui_->preview->caption()), metrics.height());
    ui_->preview->resize((text + QSize(room, room)).expandedTo(QSize(400, 90)));
    // The area grows with a large text as far as the dialog still fits a small screen.
    const int frame = 2 * ui_->previewArea->frameWidth();
    const int bar = ui_->previewArea->horizontalScrollBar()->sizeHint().height();
    ui_->previewArea->setMinimumHeight(qMin(ui_->preview->height() + frame + bar, 200));
    ui_->preview->setTextFont(font_);
    ui_->preview->setEffect(e);
}

bool runTextEffectDialog(QWidget* parent, TextEffectSettings& effect, QFont* font, const QFont* shownFont) {
    if (Prompt::isScripted()) {
        effectScript().asked.append(effect);
        if (effectScript().answers.isEmpty())
            return false;
        const auto [accepted, chosen] = effectScript().answers.dequeue();
        if (accepted)
            effect = chosen;
        return accepted;
    }
    TTextEffectDialog dialog(parent, effect, font, shownFont);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    effect = dialog.effect();
    if (font)
        *font = dialog.chosenFont();
    return true;
}

void setNextTextEffect(const TextEffectSettings& effect) {
    effectScript().answers.enqueue({true, effect});
}
void setNextTextEffectCancel() {
    effectScript().answers.enqueue({false, TextEffectSettings()});
}
const QList<TextEffectSettings>& textEffectsAsked() {
    return effectScript().asked;
}
void clearTextEffectScript() {
    effectScript().answers.clear();
    effectScript().asked.clear();
}
