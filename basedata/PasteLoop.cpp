#include "PasteLoop.h"

#include "Query.h"

namespace PasteLoop {

void run(Query* query, const QList<QStringList>& rows, const Steps& steps) {
    try {
        steps.begin();
        for (const QStringList& cells : rows) {
            steps.fillRow(cells);
            steps.finishRow();
            query->applyBatch();
        }
    } catch (...) {
        query->cancel();
        query->cancelBatch();
        steps.end();
        throw;
    }
    // A row the window cancelled leaves nothing behind either.
    query->cancelBatch();
    steps.end();
}

} // namespace PasteLoop
