#pragma once

#include "XlsxExport.h"

class QHeaderView;
class QAbstractItemModel;
class QueryModel;

// A list's grid as an Excel sheet: the visible columns in their shown order with their
// headers and widths, the rows the grid lists (filtered and sorted) as they show; numbers
// of numeric fields stay numbers.
namespace GridExport {

XlsxExport::Sheet sheet(const QString& name, const QHeaderView* header, const QAbstractItemModel* view,
                        const QueryModel* source);

} // namespace GridExport
