#include "PasteLoop.h"

#include "Catalogue.h"
#include "Query.h"

#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

namespace PasteLoop {
namespace {

int progressDelay = 400;
// The box is brought up to date (and the events it needs handled) at most this often: once
// per row would cost more than the row.
constexpr int kUpdateMsecs = 50;

// The progress box, made once the paste has run past the delay.
class Progress {
public:
    Progress(QWidget* owner, const QString& title, int total) : owner_(owner), title_(title), total_(total) {
        since_.start();
    }

    // Shows `done` of the total; false when the user has stopped the paste.
    bool update(int done) {
        if (since_.elapsed() < lastUpdate_ + kUpdateMsecs && done < total_)
            return true;
        lastUpdate_ = since_.elapsed();
        if (!box_ && lastUpdate_ < progressDelay)
            return true;
        if (!box_)
            open();
        box_->setLabelText(
            CatalogueText(QStringLiteral("0395"), {QString::number(done), QString::number(total_)}));
        // A window-modal box handles the pending events here: the window repaints, the
        // button answers.
        box_->setValue(done);
        return !box_->wasCanceled();
    }

private:
    void open() {
        box_ = std::make_unique<QProgressDialog>(owner_);
        box_->setObjectName(QStringLiteral("pasteProgress"));
        box_->setWindowTitle(title_);
        box_->setCancelButtonText(CatalogueText(QStringLiteral("0396")));
        box_->setWindowModality(Qt::WindowModal);
        box_->setAutoReset(false);
        box_->setAutoClose(false);
        box_->setMinimumDuration(0);
        box_->setRange(0, total_);
        box_->show();
    }

    QWidget* owner_;
    QString title_;
    int total_;
    QElapsedTimer since_;
    qint64 lastUpdate_ = 0;
    std::unique_ptr<QProgressDialog> box_;
};

} // namespace

void setProgressDelay(int msecs) {
    progressDelay = qMax(0, msecs);
}

Outcome run(Query* query, const QList<QStringList>& rows, const Steps& steps, QWidget* owner,
            const QString& title) {
    Outcome outcome;
    Progress progress(owner, title, static_cast<int>(rows.size()));
    try {
        steps.begin();
        for (const QStringList& cells : rows) {
            if (steps.fillRow(cells)) {
                steps.finishRow();
                query->applyBatch();
            }
            ++outcome.done;
            if (!progress.update(outcome.done)) {
                outcome.stopped = outcome.done < rows.size();
                break;
            }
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
    return outcome;
}

} // namespace PasteLoop
