#include "GridExport.h"

#include "Query.h"
#include "QueryModel.h"

#include <QHeaderView>

namespace GridExport {

XlsxExport::Sheet sheet(const QString& name, const QHeaderView* header, const QAbstractItemModel* view,
                        const QueryModel* source) {
    XlsxExport::Sheet sheet;
    sheet.name = name;
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        columns << logical;
        sheet.headers << view->headerData(logical, Qt::Horizontal).toString();
        sheet.widths << header->sectionSize(logical) / 7.0;
    }
    for (int r = 0; r < view->rowCount(); ++r) {
        QVariantList cells;
        for (int c : columns) {
            const QModelIndex index = view->index(r, c);
            const QueryField* f = source->fieldAt(c);
            const QVariant value = index.data(Qt::EditRole);
            if (f && f->isNumeric() && !value.isNull()) {
                bool ok = false;
                const double d = value.toDouble(&ok);
                cells << (ok ? QVariant(d) : QVariant(value.toString()));
            } else {
                cells << index.data(Qt::DisplayRole).toString();
            }
        }
        sheet.rows << cells;
    }
    return sheet;
}

} // namespace GridExport
