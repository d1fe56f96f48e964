#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Writes a table to an .xlsx workbook: one sheet, a header row, then the rows. Numbers
// (integer and floating-point values) become number cells, everything else text cells,
// null values empty cells. The rows go to the file as they come (memory does not grow with
// them). Knows no window.
namespace XlsxExport {

struct Sheet {
    QString name;             // the sheet's name (characters Excel refuses are replaced)
    QStringList headers;      // the header row
    QList<double> widths;     // column widths in characters; empty or 0 = Excel's default
    QList<QVariantList> rows; // the cells of each row
    // Rows after `rows`, read one at a time while the file is written (a list far longer than
    // memory should hold): fills the row and returns true, or returns false at the end; an
    // error it throws ends the write, and write() throws it on.
    std::function<bool(QVariantList* row)> moreRows;
};

// A text as a cell holds it whole: the control characters that a workbook's XML cannot carry
// (NUL among them) are kept in Excel's own escape "_xHHHH_", and a text that already reads as
// such an escape has its "_" escaped, so that Excel shows exactly the text given.
QByteArray cellText(const QString& text);

// Throws IoError when the file cannot be written or is refused (OutputGuard). The file is
// written whole or not at all: an earlier file of the name stays until the new one is complete.
void write(const QString& fileName, const Sheet& sheet);

} // namespace XlsxExport
