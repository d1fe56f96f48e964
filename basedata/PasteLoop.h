#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Query;
class QWidget;

// The paste of a list window: the pasted lines become rows of the query one after another,
// each written at once. A row that fails ends the paste: the rows written before it stay,
// the failed row and anything posted but not written leave the cache, and the error goes on.
//
// A long paste shows its progress in a box over the window (named "pasteProgress") once it
// has run for a moment; the box's Stop button (or Esc) ends the paste after the row being
// written, keeping every row written before.
namespace PasteLoop {

struct Steps {
    std::function<void()> begin;                     // before the first row
    std::function<bool(const QStringList&)> fillRow; // appends a row and fills its cells;
                                                     // false: the line is skipped, no row
    std::function<void()> finishRow;                 // the window's checks, then the post
    std::function<void()> end;                       // after the last row or the failed one
};

struct Outcome {
    int done = 0;         // lines handled (written or skipped)
    bool stopped = false; // the user stopped the paste before its last line
};

// `owner` (the list window) carries the progress box, titled `title`.
Outcome run(Query* query, const QList<QStringList>& rows, const Steps& steps, QWidget* owner,
            const QString& title);

// How long a paste runs before its progress is shown (400 ms; tests set 0).
void setProgressDelay(int msecs);

} // namespace PasteLoop
