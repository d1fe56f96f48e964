#pragma once

#include "TextEffectSettings.h"

#include <QDialog>
#include <QFont>

#include <memory>

class QFont;
class QWidget;
class TAALabel;
namespace Ui {
class TTextEffectDialog;
}

// The font-and-text-effect dialog: edits `effect` (and `font` when given) on a working
// copy with a live preview. The preview shows the text in `font`, or else in `shownFont`
// (the font the text has where it is shown, not edited here), at its full size. Returns
// true when the user confirms; the arguments then hold the dialog's values, otherwise
// they are left as they were.
//
// While Prompt is scripted no dialog is shown: the call is recorded (kind "effect") and
// answered from the queue below, cancelled when the queue is empty.
bool runTextEffectDialog(QWidget* parent, TextEffectSettings& effect, QFont* font = nullptr,
                         const QFont* shownFont = nullptr);

// --- scripted answers, for tests ---
void setNextTextEffect(const TextEffectSettings& effect);
void setNextTextEffectCancel();
// The effects the dialog was given while scripted, in order.
const QList<TextEffectSettings>& textEffectsAsked();
void clearTextEffectScript();

// The dialog itself (object name "AAFontDialog"): every key of the effect has its
// control, within the ranges the painter uses; the font button shows only when a font is
// edited. The preview follows every change and scrolls where the text is larger than it.
class TTextEffectDialog : public QDialog {
    Q_OBJECT
public:
    TTextEffectDialog(QWidget* parent, const TextEffectSettings& effect, const QFont* font,
                      const QFont* shownFont = nullptr);
    ~TTextEffectDialog() override;

    // The effect and font as the controls hold them.
    TextEffectSettings effect() const;
    QFont chosenFont() const { return font_; }
    TAALabel* preview() const;

private:
    void showEffect(const TextEffectSettings& e);
    void updatePreview();
    void chooseColor(const char* key);
    void showColor(const char* key, IniColor color);

    std::unique_ptr<Ui::TTextEffectDialog> ui_;
    QFont font_;
    bool editsFont_ = false;
    IniColor shadowColor_;
    IniColor startColor_;
    IniColor endColor_;
};
