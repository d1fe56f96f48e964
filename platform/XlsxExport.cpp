#include "XlsxExport.h"

#include "AtomicFile.h"
#include "Catalogue.h"
#include "Errors.h"
#include "PlatformText.h"
#include "TextLimit.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace XlsxExport {
namespace {

// Excel allows 31 characters and none of []:*?/\ in a sheet name.
QString sheetName(const QString& wanted) {
    QString name = wanted.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    name = TextLimit::left(name, 31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isEscapeDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// Whether `text` holds Excel's escape "_xHHHH_" at `at`.
bool escapeAt(const QString& text, qsizetype at) {
    if (at + 7 > text.size() || text.at(at) != QLatin1Char('_') || text.at(at + 1) != QLatin1Char('x') ||
        text.at(at + 6) != QLatin1Char('_'))
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!isEscapeDigit(text.at(i)))
            return false;
    return true;
}

void writeCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t col, const QVariant& v,
               const std::function<void(lxw_error)>& check) {
    if (v.isNull() || !v.isValid())
        return;
    if (isNumber(v))
        check(worksheet_write_number(ws, r, col, v.toDouble(), nullptr));
    else if (!v.toString().isEmpty())
        check(worksheet_write_string(ws, r, col, cellText(v.toString()).constData(), nullptr));
}

} // namespace

QByteArray cellText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            out += QStringLiteral("_x") +
                   QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper() +
                   QLatin1Char('_');
        else if (escapeAt(text, i))
            out += QStringLiteral("_x005F_"); // the "_" that begins it
        else
            out += c;
    }
    return out.toUtf8();
}

void write(const QString& fileName, const Sheet& sheet) {
    auto failure = [&fileName](const QString& why) {
        return IoError(
            PlatformText::text("0228", QStringLiteral("Cannot write the workbook %1: %2"), {fileName, why}));
    };
    // The workbook is written under a temporary name and takes the file's name when complete.
    AtomicFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(file.errorString());
    const QByteArray path = QFile::encodeName(file.writingPath());
    // Each row goes to the file once written: memory stays the same however long the list.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw failure(QString());
    const QByteArray name = sheetName(sheet.name).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    lxw_error error = LXW_NO_ERROR;
    const std::function<void(lxw_error)> check = [&error](lxw_error e) {
        if (error == LXW_NO_ERROR && e != LXW_NO_ERROR)
            error = e;
    };
    for (int c = 0; c < sheet.widths.size(); ++c)
        if (sheet.widths.at(c) > 0)
            check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                       sheet.widths.at(c), nullptr));
    for (int c = 0; c < sheet.headers.size(); ++c)
        check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c),
                                     cellText(sheet.headers.at(c)).constData(), bold));
    lxw_row_t r = 1;
    auto writeRow = [&](const QVariantList& row) {
        for (int c = 0; c < row.size(); ++c)
            writeCell(ws, r, static_cast<lxw_col_t>(c), row.at(c), check);
        ++r;
    };
    for (const QVariantList& row : sheet.rows)
        writeRow(row);
    if (sheet.moreRows) {
        QVariantList row;
        try {
            while (sheet.moreRows(&row))
                writeRow(row);
        } catch (...) {
            // The rows could not all be read: the workbook is closed and its file, never
            // committed, is dropped; the file of that name stays as it was.
            workbook_close(book);
            throw;
        }
    }
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        throw failure(error == LXW_ERROR_MEMORY_MALLOC_FAILED
                          ? CatalogueText(QStringLiteral("0265"))
                          : CatalogueText(QStringLiteral("0264"), {QString::number(int(error))}));
    if (!file.commit())
        throw failure(file.errorString());
}

} // namespace XlsxExport
