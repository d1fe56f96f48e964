#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The texts of the platform layer that a user reads (messages of its dialogs, the messages of
// the file errors it raises). They come from the program's message catalogue; without one, and
// for a code the catalogue lacks, the English text given here stands in. The captions of its
// dialogs come from the window-text file like those of every other window, through the
// localisation the core hands over.
namespace PlatformText {

// Applies the window texts to a window (its captions, labels and buttons).
using FormLocalizer = std::function<void(QWidget* window)>;
void setFormLocalizer(FormLocalizer localize);
// The window texts of a platform dialog; its design texts stay until the core has handed the
// localisation over.
void localizeForm(QWidget* window);

// The text of `code` with "%s" filled by `args` in order; `fallback` uses "%1", "%2", ….
QString text(const char* code, const QString& fallback, const QStringList& args = {});

} // namespace PlatformText
