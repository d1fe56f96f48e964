#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QFont;
class QWidget;

// Message, input and file boxes. Tests switch on scripted mode: no box is shown,
// every question is recorded and answered from the queued answers (or its default).
namespace Prompt {

// Box kinds by their Windows flags.
enum Flags {
    WarningOk = 48,
    InfoOk = 64,
    QuestionYesNo = 36,
    QuestionYesNoDefNo = 292,
    WarningYesNoDefNo = 308,
    QuestionYesNoCancel = 35,
};

// Answers, with the Windows values.
enum Answer { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

// A message box with text, caption and flags; returns the button pressed. A `detail`
// (what exactly failed) is offered behind the box's details button.
int messageBox(const QString& text, const QString& caption, int flags, const QString& detail = QString());

// An input box; returns false when cancelled. `value` holds the default on entry.
bool inputQuery(const QString& caption, const QString& prompt, QString* value);

// File and folder choosers. They are Qt's own dialogs with an icon and type provider that
// never reads a file's contents: only SQLite may open the database files, since closing
// any descriptor of a file drops every POSIX lock the process holds on it.
QString openFileName(const QString& caption, const QString& dir, const QString& filter);
// The name typed gets the chosen filter's extension ("PDF (*.pdf)": ".pdf") unless it already
// ends in it (while scripted, the filter whose extension it ends in, else the first). When
// that file exists the user is asked whether to replace it; declining goes back to the
// chooser. (Scripted, the queued name is the answer after that question.)
QString saveFileName(const QString& caption, const QString& dir, const QString& filter);
// `file` with the extension of `filter` added unless the name already ends in it: the dots of
// a typed name stay ("a.2024" gives "a.2024.xlsx", "a.XLSX" stays).
QString withFilterExtension(const QString& file, const QString& filter);
QString existingFolder(const QString& caption, const QString& dir);

// Sets up a chooser as the three above do (non-native, the provider that reads no file, the
// types, sizes and dates in the installation's language).
void prepareChooser(QFileDialog* dialog);

// A chooser's filter of picture files (`masks` such as "*.jpg *.png") followed by the entry
// of all files, named in the installation's language.
QString pictureFilter(const QString& masks);

// A font dialog over a copy of `font`; true when confirmed, `font` then holds the choice.
bool chooseFont(const QString& caption, QFont* font);

// The error box of the event loop.
void errorBox(const QString& message);

// The widget boxes are shown over (the active window when none is set).
void setParentWidget(QWidget* parent);

// --- scripted mode, for tests ---
struct Asked {
    QString kind; // "message", "input", "open", "save", "folder", "font", "error"
    QString text;
    QString caption;
    int flags = 0;
    QString detail;
    QString filter; // a file chooser's filter
};
void setScripted(bool on);
bool isScripted();
void setNextAnswer(int answer);            // queue the answer of the next message box
void setNextText(const QString& text);     // queue the text of the next input box
void setNextCancel();                      // the next input box is cancelled
void setNextFileName(const QString& path); // queue the next file or folder chooser's answer ("" = cancel)
void setNextFont(const QFont& font);       // queue the next font dialog's answer
void setNextFontCancel();                  // the next font dialog is cancelled (also the default)
const QList<Asked>& asked();
QStringList askedTexts(); // the texts of all recorded boxes, in order
void clearAsked();        // forgets the record and any queued answers

} // namespace Prompt
