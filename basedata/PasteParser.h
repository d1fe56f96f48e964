#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Splits text taken from the clipboard into the rows a list window appends.
//
// The text is read cell by cell: a cell ends at the first tab or the first CR LF pair,
// whichever comes first (at the end of the text when there is neither). Each cell is
// trimmed of blanks and control characters at both ends and fills the next paste field
// of the row. A row is complete when its cell filled the last paste field or ended with
// CR LF, so surplus cells of a line start the next row, a lone LF stays inside its cell,
// a text ending in CR LF adds no empty row after its last line, and an empty line adds a
// row whose paste fields are empty. The cells of a row that is not complete when the
// text ends are not a row.
namespace PasteParser {

struct Result {
    QList<QStringList> rows; // the complete rows: the cells given, 1 to fieldCount of them
    QStringList incomplete;  // the cells of the unfinished last row (dropped by the caller)
};

// `fieldCount`: the number of paste fields (at least 1).
Result parse(const QString& text, int fieldCount);

// A cell without the blanks and control characters at its ends.
QString trimCell(const QString& cell);

} // namespace PasteParser
