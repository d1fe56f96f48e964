#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The texts of the platform layer that a user reads (labels of its own dialogs, the
// messages of the file errors it raises). They come from the program's message catalogue,
// which the core hands over once it is loaded; until then, and for a code the catalogue
// lacks, the English text given here stands in.
namespace PlatformText {

// Returns the catalogue's text of a code, or the code itself when it has none.
using Lookup = std::function<QString(const QString& code)>;
void setLookup(Lookup lookup);

// The text of `code` with "%s" filled by `args` in order; `fallback` uses "%1", "%2", ….
QString text(const char* code, const QString& fallback, const QStringList& args = {});

} // namespace PlatformText
