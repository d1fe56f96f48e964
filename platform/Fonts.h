#pragma once

#include <QString>

class QFont;
class QWidget;

// The Windows font names stored in the settings ("標楷體", "MS Serif", "宋体", "細明體", ...)
// mapped through Qt's font substitution to installed fonts of the same style: Kai faces to
// AR PL UKai (fonts-arphic-ukai) or AR PL KaitiM Big5 (fonts-arphic-bkai00mp), Song and
// Ming faces and serif fonts to Noto Serif CJK, the rest to Noto Sans CJK. Names that
// belong to neither script take the shapes of `language` ("gb" Simplified, "big5"
// Traditional). Run once at start-up.
namespace Fonts {
void installSubstitutions(const QString& language);

// The installed family a font is shown with: its own family, or the one that stands in for a
// stored name no installed font carries.
QString shownFamily(const QFont& font);

// What a font dialog over `stored` gives back when `chosen` was confirmed: a stored name that
// only a substitute shows keeps its name unless another family was chosen.
QFont keepStoredFamily(const QFont& stored, const QFont& chosen);

// A style name of a font ("Regular", "Bold Italic") in the language of Qt's own texts.
QString styleText(const QString& style);

// Qt's font dialog over `font`, whose stored name is preselected through the family that shows
// it (the stored name and that family in the family box), its style names in the language of
// Qt's own texts. True when confirmed; `font` then holds the dialog's choice.
bool runFontDialog(QWidget* parent, const QString& caption, QFont* font);
} // namespace Fonts
