#pragma once

#include <QString>

// The clipboard as the paste rules read it: with Windows line ends. Programs on Linux end
// their lines with LF alone; text that holds no CR LF at all has each LF turned into CR LF,
// while text holding CR LF (copied from Windows programs) is left as it is, its lone LFs
// staying inside their cells.
namespace Clipboard {

QString windowsLineEnds(const QString& text);

// The clipboard's text with windowsLineEnds applied.
QString text();

} // namespace Clipboard
