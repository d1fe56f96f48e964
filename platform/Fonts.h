#pragma once

#include <QString>

// The Windows font names stored in the settings ("標楷體", "MS Serif", "宋体", "細明體", ...)
// mapped through Qt's font substitution to installed fonts of the same style: Kai faces to
// AR PL UKai (fonts-arphic-ukai) or AR PL KaitiM Big5 (fonts-arphic-bkai00mp), Song and
// Ming faces and serif fonts to Noto Serif CJK, the rest to Noto Sans CJK. Names that
// belong to neither script take the shapes of `language` ("gb" Simplified, "big5"
// Traditional). Run once at start-up.
namespace Fonts {
void installSubstitutions(const QString& language);
}
