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

} // namespace

QString withXlsxExtension(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString base = info.fileName();
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? base.left(dot) : base;
    const QString folder = fileName.left(fileName.size() - base.size());
    return folder + stem + QStringLiteral(".xlsx");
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
    lxw_workbook* book = workbook_new(path.constData());
    if (!book)
        throw failure(QString());
    const QByteArray name = sheetName(sheet.name).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    lxw_error error = LXW_NO_ERROR;
    auto check = [&error](lxw_error e) {
        if (error == LXW_NO_ERROR && e != LXW_NO_ERROR)
            error = e;
    };
    for (int c = 0; c < sheet.widths.size(); ++c)
        if (sheet.widths.at(c) > 0)
            check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                       sheet.widths.at(c), nullptr));
    for (int c = 0; c < sheet.headers.size(); ++c)
        check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c),
                                     sheet.headers.at(c).toUtf8().constData(), bold));
    lxw_row_t r = 1;
    for (const QVariantList& row : sheet.rows) {
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row.at(c);
            const auto col = static_cast<lxw_col_t>(c);
            if (v.isNull() || !v.isValid())
                continue;
            if (isNumber(v))
                check(worksheet_write_number(ws, r, col, v.toDouble(), nullptr));
            else if (!v.toString().isEmpty())
                check(worksheet_write_string(ws, r, col, v.toString().toUtf8().constData(), nullptr));
        }
        ++r;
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
