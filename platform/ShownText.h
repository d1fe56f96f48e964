#pragma once

#include <QString>

// Texts from users, the database, imported files and INI files as the windows show them.
// Every label and box shows its text as plain text (the application sets that for every
// label; see Application.h), so markup is shown as typed. These rules keep a value's
// control characters from spoiling the text around it; what is stored stays as typed.
namespace ShownText {

// A value as it is shown within a longer text: a control character other than tab, LF
// and CR (NUL, ESC, DEL, the C1 range) becomes U+FFFD. Where the value holds a
// bidirectional embedding, override or isolate, each is closed within it (a closing mark
// it did not open is left out) and the value is set apart as an isolate (FSI ... PDI), so
// the text after it keeps its own order.
QString value(const QString& text);

// A text shown on one line (a hint, a status panel): as value(), with every line break
// (CR LF as one) and tab turned into a space.
QString line(const QString& text);

// Whether the text holds a control character (below U+0020, DEL or the C1 range): such a
// character cannot be typed or scanned at a desk, so a number holding one is malformed.
bool hasControlCharacter(QStringView text);

} // namespace ShownText
