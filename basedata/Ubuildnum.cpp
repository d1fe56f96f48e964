#include "Ubuildnum.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

namespace {

qint64 readWhole(const QString& text, qint64 fallback) {
    qint32 value = 0;
    return Tbuildnum::parseWhole(text, &value) ? value : fallback;
}

} // namespace

Tbuildnum::Tbuildnum(const QString& prefix_, const QString& suffix_, const QString& begin, const QString& end,
                     bool autopad_, const Digits& allowdigit_, Sink sink, QObject* parent)
    : QThread(parent), prefix(prefix_.trimmed()), suffix(suffix_.trimmed()), numbegin(begin.trimmed()),
      numend(end.trimmed()), autopad(autopad_), allowdigit(allowdigit_), numformat(zeroFill(end, autopad_)),
      sink_(std::move(sink)) {
    begin_ = readWhole(numbegin, 1);
    end_ = readWhole(numend, begin_ - 1);
    if (end_ < begin_)
        end_ = begin_ - 1;
    current = begin_;
    // One queued call for both steps, so ended() always comes before the deletion.
    connect(this, &QThread::finished, this, &Tbuildnum::walkEnded);
}

Tbuildnum::~Tbuildnum() {
    stopAndWait();
}

bool Tbuildnum::parseWhole(const QString& text, qint32* value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Decimal digits with an optional leading sign, nothing else.
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const bool sign = i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

QString Tbuildnum::zeroFill(const QString& endText, bool autopad) {
    const int length = static_cast<int>(endText.trimmed().size());
    if (autopad && length >= 1 && length <= 12)
        return QString(length, QLatin1Char('0'));
    return QStringLiteral("0");
}

QString Tbuildnum::FormatNumber(qint64 value) const {
    const QString digits = QString::number(value < 0 ? -value : value);
    const int width = static_cast<int>(numformat.size());
    QString filled =
        digits.size() < width ? QString(width - digits.size(), QLatin1Char('0')) + digits : digits;
    if (value < 0)
        filled.prepend(QLatin1Char('-'));
    return prefix + filled + suffix;
}

QString Tbuildnum::widestNumber() const {
    const QString first = FormatNumber(begin_);
    const QString last = FormatNumber(end_);
    return last.size() >= first.size() ? last : first;
}

bool Tbuildnum::digitAllowed(qint64 value) const {
    const int last = static_cast<int>((value < 0 ? -value : value) % 10);
    // allowdigit holds 1..9 first, then 0.
    return allowdigit[static_cast<size_t>(last == 0 ? 9 : last - 1)];
}

void Tbuildnum::setBatchLimit(int maxNumbers, int msecs) {
    maxBatch_ = qMax(1, maxNumbers);
    batchMsecs_ = qMax(0, msecs);
}

void Tbuildnum::requestStop() {
    stop_ = true;
}

void Tbuildnum::stopAndWait() {
    Q_ASSERT(QThread::currentThread() == thread());
    requestStop();
    // The walk may be blocked on a hand-over posted to this object; deliver it here (it
    // answers "stop") rather than through the event loop, which is not running while we wait.
    while (!wait(5))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void Tbuildnum::walkEnded() {
    emit ended();
    deleteLater();
}

void Tbuildnum::run() {
    Execute();
}

void Tbuildnum::Execute() {
    QStringList batch;
    batch.reserve(qMin(maxBatch_, 1024));
    qint64 lastPosition = 0;
    QElapsedTimer since; // since the batch's first number
    for (current = begin_; current <= end_ && !stop_; ++current) {
        if (!digitAllowed(current))
            continue;
        if (batch.isEmpty())
            since.start();
        batch.append(FormatNumber(current));
        lastPosition = current - begin_ + 1;
        if (batch.size() >= maxBatch_ || since.elapsed() >= batchMsecs_) {
            if (!handOver(batch, lastPosition))
                return;
            batch.clear();
        }
    }
    if (!batch.isEmpty() && !stop_)
        handOver(batch, lastPosition);
}

bool Tbuildnum::handOver(const QStringList& numbers, qint64 position) {
    // Answered "stop" when the call is dropped unanswered (its receiver went away).
    bool goOn = false;
    QMetaObject::invokeMethod(
        this, [this, &goOn, &numbers, position] { goOn = AddNumbers(numbers, position); },
        Qt::BlockingQueuedConnection);
    return goOn;
}

bool Tbuildnum::AddNumbers(const QStringList& numbers, qint64 position) {
    if (stop_ || !sink_)
        return false;
    return sink_(numbers, position);
}
