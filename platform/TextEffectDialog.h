#pragma once

#include "TextEffectSettings.h"

class QFont;
class QWidget;

// The font-and-text-effect dialog: edits `effect` (and `font` when given) on a working
// copy with a live preview. Returns true when the user confirms; the arguments then hold
// the dialog's values, otherwise they are left as they were.
//
// While Prompt is scripted no dialog is shown: the call is recorded (kind "effect") and
// answered from the queue below, cancelled when the queue is empty.
bool runTextEffectDialog(QWidget* parent, TextEffectSettings& effect, QFont* font = nullptr);

// --- scripted answers, for tests ---
void setNextTextEffect(const TextEffectSettings& effect);
void setNextTextEffectCancel();
// The effects the dialog was given while scripted, in order.
const QList<TextEffectSettings>& textEffectsAsked();
void clearTextEffectScript();
