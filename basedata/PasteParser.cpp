#include "PasteParser.h"

namespace PasteParser {
namespace {

bool isTrimmed(QChar c) {
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

} // namespace

QString trimCell(const QString& cell) {
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && isTrimmed(cell.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(cell.at(end - 1)))
        --end;
    return cell.mid(begin, end - begin);
}

Result parse(const QString& text, int fieldCount) {
    Result result;
    if (fieldCount < 1)
        fieldCount = 1;
    const QString crlf = QStringLiteral("\r\n");
    const qsizetype size = text.size();
    qsizetype pos = 0;
    // The next tab and CR LF at or after pos, searched again only once passed.
    qsizetype tab = text.indexOf(QLatin1Char('\t'), pos);
    qsizetype lineEnd = text.indexOf(crlf, pos);
    QStringList row;
    while (pos < size) {
        if (tab >= 0 && tab < pos)
            tab = text.indexOf(QLatin1Char('\t'), pos);
        if (lineEnd >= 0 && lineEnd < pos)
            lineEnd = text.indexOf(crlf, pos);
        qsizetype cellEnd = size;
        int delimiter = 0; // 0 none, 1 tab, 2 CR LF
        if (tab >= 0 && (lineEnd < 0 || tab < lineEnd)) {
            cellEnd = tab;
            delimiter = 1;
        } else if (lineEnd >= 0) {
            cellEnd = lineEnd;
            delimiter = 2;
        }
        row << trimCell(text.mid(pos, cellEnd - pos));
        pos = cellEnd + (delimiter == 2 ? 2 : delimiter == 1 ? 1 : 0);
        if (row.size() == fieldCount || delimiter == 2) {
            result.rows << row;
            row.clear();
        }
    }
    result.incomplete = row;
    return result;
}

} // namespace PasteParser
