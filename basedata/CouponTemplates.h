#pragma once

#include "TextCodec.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The coupon templates of one language: the folder rpt_<language>/ of the program folder,
// where a template named N is the file N.fr3 and default.sys is the blank one. Rules and
// file operations without widgets; the coupon dialog shows their results.
namespace CouponTemplates {

// Names typed for a template are cut to this many bytes of the legacy code page.
constexpr int kNameBytes = 50;

// "default" can be neither deleted nor renamed; "shortcut" can be neither deleted, renamed
// nor overwritten by an import. Both comparisons are exact (letter case counts).
bool mayDelete(const QString& name);
bool mayRename(const QString& name);
bool mayImport(const QString& name);

// Bytes the text takes in the legacy code page: a Chinese character counts two, a
// character the code page lacks counts one (it would be written as "?").
int legacyBytes(const QString& text, TextCodec::Legacy legacy);
// The longest front of `name` that fits in kNameBytes legacy bytes; a character that
// would be split is dropped whole.
QString cutName(const QString& name, TextCodec::Legacy legacy);

// Whether the list holds the name, ignoring letter case (as the list compares).
bool listHolds(const QStringList& names, const QString& name);
int indexIn(const QStringList& names, const QString& name);

// apppath + "rpt_" + language + "/".
QString folderOf(const QString& appPath, const QString& language);
QString fileOf(const QString& folder, const QString& name);
QString blankFile(const QString& folder); // default.sys

// The names of the *.fr3 entries of the folder that are not folders (hidden ones too),
// without extension, in the order the file system gives them.
QStringList listNames(const QString& folder);

// Why a typed name cannot be a template's, as a catalogue code; empty when it can. Refused:
// an empty name or one of only spaces ("0209"), which the list would show as blank; one
// holding a path separator or a NUL ("0303", formatted with the name), which would put the
// file elsewhere; one beginning with a dot ("0402"), whose file the folder hides.
QString nameRefusal(const QString& name);

// Copies `from` over `to` (an existing `to` is replaced whole, never left half-written).
// False when the source cannot be read as a template file (readReportFile: a regular file
// of bounded size) or the target cannot be written.
bool copyOver(const QString& from, const QString& to);
// Writes `data` over `to` the same way.
bool writeOver(const QByteArray& data, const QString& to);
// Moves the file; false when the target exists or the move fails.
bool moveTo(const QString& from, const QString& to);
// Removes the file; false when it cannot be removed.
bool remove(const QString& file);

// The print choices of the dialog: all names, a range of numbers, a list of numbers.
enum class Choice { All, Range, List };

struct Statement {
    QString sql;
    QVariantList params;
};

// The rows to print for the project `item`, ordered by team key, then by number as text.
// Range: `begin` <= number <= `end`, compared as text, both as typed. List: `filter` with
// ";" appended is cut at each ";" and every piece, as typed and possibly empty, is one
// number to print. The typed values are bound, never pasted into the statement.
Statement printStatement(Choice choice, const QString& item, const QString& begin, const QString& end,
                         const QString& filter);
// One row of the project (whichever comes first), the sample data of the designer.
Statement designStatement(const QString& item);
// The pieces of a typed list of numbers.
QStringList listItems(const QString& filter);

} // namespace CouponTemplates
