#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class Query;

// The paste of a list window: the pasted lines become rows of the query one after another,
// each written at once. A row that fails ends the paste: the rows written before it stay,
// the failed row and anything posted but not written leave the cache, and the error goes on.
namespace PasteLoop {

struct Steps {
    std::function<void()> begin;                     // before the first row
    std::function<void(const QStringList&)> fillRow; // appends a row and fills its cells
    std::function<void()> finishRow;                 // the window's checks, then the post
    std::function<void()> end;                       // after the last row or the failed one
};

void run(Query* query, const QList<QStringList>& rows, const Steps& steps);

} // namespace PasteLoop
