#pragma once

#include <QString>

class QLineEdit;

// Length limits counted in UTF-16 units without cutting a character in half: a character
// outside the Basic Multilingual Plane (an emoji, a rare CJK character) takes two units, a
// surrogate pair, and a limit that falls between them drops the whole character.
namespace TextLimit {

// The first `units` units of `text`, one fewer when the cut would split a surrogate pair.
QString left(const QString& text, qsizetype units);

// `text` without any half of a surrogate pair that has lost its other half.
QString withoutLoneSurrogates(const QString& text);
bool hasLoneSurrogate(const QString& text);

// Keeps the box's length limit (QLineEdit::maxLength, which counts units) from leaving half
// a character: whatever typing, pasting or setText() leaves unpaired is removed at once.
void guard(QLineEdit* edit);

} // namespace TextLimit
