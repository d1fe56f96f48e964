#include "GridExport.h"

#include "Query.h"
#include "QueryModel.h"
#include "Sql.h"

#include <QHeaderView>
#include <QSqlRecord>

#include <memory>

namespace GridExport {
namespace {

// The shown columns' model columns in their shown order, with the sheet's headers and widths.
QList<int> shownColumns(const QHeaderView* header, const QAbstractItemModel* model,
                        XlsxExport::Sheet* sheet) {
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        columns << logical;
        sheet->headers << model->headerData(logical, Qt::Horizontal).toString();
        sheet->widths << header->sectionSize(logical) / 7.0;
    }
    return columns;
}

// A cell of a stored value: a number of a numeric field, else the text the grid shows.
QVariant cell(const QueryField* field, const GridFilterProxy::DisplayText& text, const QVariant& value) {
    if (field && field->isNumeric() && !value.isNull()) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return d;
        return value.toString();
    }
    if (text)
        return text(value);
    return field ? QueryModel::displayText(field, value) : value.toString();
}

} // namespace

XlsxExport::Sheet sheet(const QString& name, const QHeaderView* header, const QAbstractItemModel* view,
                        const QueryModel* source) {
    XlsxExport::Sheet sheet;
    sheet.name = name;
    const QList<int> columns = shownColumns(header, view, &sheet);
    for (int r = 0; r < view->rowCount(); ++r) {
        QVariantList cells;
        for (int c : columns) {
            const QModelIndex index = view->index(r, c);
            const QueryField* f = source->fieldAt(c);
            const QVariant value = index.data(Qt::EditRole);
            if (f && f->isNumeric() && !value.isNull())
                cells << cell(f, {}, value);
            else
                cells << index.data(Qt::DisplayRole).toString();
        }
        sheet.rows << cells;
    }
    return sheet;
}

XlsxExport::Sheet statementSheet(const QString& name, const QHeaderView* header, const QueryModel* source,
                                 const QHash<int, GridFilterProxy::DisplayText>& displayTexts,
                                 const QString& connection, const QString& sql, const QVariantList& params) {
    XlsxExport::Sheet sheet;
    sheet.name = name;
    const QList<int> columns = shownColumns(header, source, &sheet);
    // Where each shown column's value stands in the statement's rows.
    struct Source {
        const QueryField* field;
        GridFilterProxy::DisplayText text;
        int at;
    };
    auto rows = std::make_shared<QSqlQuery>(Sql::run(connection, sql, params));
    const QSqlRecord record = rows->record();
    auto sources = std::make_shared<QList<Source>>();
    for (int c : columns) {
        const QueryField* f = source->fieldAt(c);
        sources->append(Source{f, displayTexts.value(c), f ? record.indexOf(f->fieldName()) : -1});
    }
    sheet.moreRows = [rows, sources](QVariantList* row) {
        if (!Sql::next(*rows))
            return false;
        row->clear();
        for (const Source& s : *sources)
            *row << cell(s.field, s.text, s.at < 0 ? QVariant() : rows->value(s.at));
        return true;
    };
    return sheet;
}

} // namespace GridExport
