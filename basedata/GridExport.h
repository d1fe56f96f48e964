#pragma once

#include "GridFilterProxy.h"
#include "XlsxExport.h"

#include <QHash>
#include <QVariantList>

class QHeaderView;
class QAbstractItemModel;
class QueryModel;

// A list's grid as an Excel sheet: the visible columns in their shown order with their
// headers and widths, each cell as the grid shows it (a column's own display text, a
// Boolean as a tick); numbers of numeric fields stay numbers.
namespace GridExport {

// The rows the grid lists (filtered and sorted) as they show.
XlsxExport::Sheet sheet(const QString& name, const QHeaderView* header, const QAbstractItemModel* view,
                        const QueryModel* source);

// Every row of a statement (`sql` with `params` on `connection`) in its order, each made as
// the grid would show it: the columns are the grid's, `displayTexts` its columns' own display
// texts by model column. The rows are read while the file is written.
XlsxExport::Sheet statementSheet(const QString& name, const QHeaderView* header, const QueryModel* source,
                                 const QHash<int, GridFilterProxy::DisplayText>& displayTexts,
                                 const QString& connection, const QString& sql, const QVariantList& params);

} // namespace GridExport
