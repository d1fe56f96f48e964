#pragma once

#include <QString>

// The rules of the subtitle dialog and the subtitle strip that need no window.
namespace Subtitles {

// The number of lines of a memo's text, counted as a list of lines: an empty text has
// none, and a line break at the very end starts no further line ("a\nb" and "a\nb\n" have
// two lines). CR LF, LF and CR each end a line.
int lineCount(const QString& text);

// The memo's text as stored: its line breaks as CR LF, the form the joining rule and the
// data of earlier versions expect.
QString toStored(const QString& memoText);
// A stored text as the memo shows it: CR LF and lone CR become LF.
QString toMemo(const QString& stored);

// The strip's label position after one tick: 10 pixels to the left; once the text has
// left the strip (its left at or below minus its width) it starts again at the main
// window's right edge.
int nextPosition(int position, int labelWidth, int mainWidth);

} // namespace Subtitles
