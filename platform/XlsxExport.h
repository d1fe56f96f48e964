#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Writes a table to an .xlsx workbook: one sheet, a header row, then the rows. Numbers
// (integer and floating-point values) become number cells, everything else text cells,
// null values empty cells. Knows no window.
namespace XlsxExport {

struct Sheet {
    QString name;             // the sheet's name (characters Excel refuses are replaced)
    QStringList headers;      // the header row
    QList<double> widths;     // column widths in characters; empty or 0 = Excel's default
    QList<QVariantList> rows; // the cells of each row
};

// Throws IoError when the file cannot be written or is refused (OutputGuard). The file is
// written whole or not at all: an earlier file of the name stays until the new one is complete.
void write(const QString& fileName, const Sheet& sheet);

// A name with its extension replaced by ".xlsx" (added when it has none).
QString withXlsxExtension(const QString& fileName);

} // namespace XlsxExport
