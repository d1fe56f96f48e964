#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <functional>

// The participant-number builder. It walks a range of whole numbers on a thread of its
// own and hands the numbers whose last digit is allowed to the user-interface thread in
// small batches (at most batchMsecs of walking or maxBatch numbers each) through a
// blocking queued call: while a batch is stored there, the walk waits. One call per batch
// instead of one per number keeps the hand-over off the profile.
// The walk touches neither the database nor any control.
//
// Life: created and started on the user-interface thread; the walk ends at the end of the
// range, when the sink answers false, or after requestStop(). Then, on the user-interface
// thread, it emits ended() and frees itself (deleteLater). An owner that goes away while a
// walk may still run calls stopAndWait() first (the destructor does too).
class Tbuildnum : public QThread {
    Q_OBJECT
public:
    // The user-interface side: stores a batch of built numbers in order. `position` is
    // current - begin + 1 of the batch's last number. Runs on the user-interface thread
    // while the walk waits; returns whether the walk goes on. It must not throw and must
    // not run a nested event loop.
    using Sink = std::function<bool(const QStringList& numbers, qint64 position)>;

    // The default size of a hand-over.
    static constexpr int kBatchMsecs = 20;
    static constexpr int kMaxBatch = 4096;

    // The allowed last digits, in the order 1, 2, ..., 9, 0.
    using Digits = std::array<bool, 10>;

    // `begin` and `end` are the texts as typed; they are trimmed, and a text that is not a
    // whole number (see parseWhole) gives an empty walk. The thread is not started.
    Tbuildnum(const QString& prefix, const QString& suffix, const QString& begin, const QString& end,
              bool autopad, const Digits& allowdigit, Sink sink, QObject* parent = nullptr);
    ~Tbuildnum() override;

    // Limits the size of a hand-over (before start()); at least one number.
    void setBatchLimit(int maxNumbers, int msecs);

    // Asks the walk to end: no number after the batch being stored reaches the sink.
    // User-interface thread.
    void requestStop();
    bool stopRequested() const { return stop_; }
    // requestStop(), then waits until the walk has ended, delivering the walk's pending
    // hand-over meanwhile (it is answered "stop" at once), so the wait cannot dead-lock.
    // User-interface thread only.
    void stopAndWait();

    // A built number: prefix + `value` in decimal, zero-filled to numformat's width, + suffix.
    QString FormatNumber(qint64 value) const;
    // The longest number of the walk: the one of its begin or of its end.
    QString widestNumber() const;

    // A whole number in decimal, with an optional sign, trimmed, within 32 bits.
    static bool parseWhole(const QString& text, qint32* value);
    // The zero-fill format for an end text: as many zeros as the trimmed text has characters
    // (1 to 12) when autopad is set, otherwise "0".
    static QString zeroFill(const QString& endText, bool autopad);

    // The builder's fields, fixed at creation.
    const QString prefix;   // trimmed
    const QString suffix;   // trimmed
    const QString numbegin; // trimmed
    const QString numend;   // trimmed
    const bool autopad;
    const Digits allowdigit;
    const QString numformat; // "0", or 1 to 12 zeros

signals:
    // The walk has ended; emitted on the user-interface thread just before the builder
    // frees itself. (QThread::finished comes from the builder's thread and may arrive after
    // the deletion has begun.)
    void ended();

protected:
    void run() override;
    // The walk, on the builder's thread.
    void Execute();

private:
    // Runs on the user-interface thread for each batch of accepted numbers.
    bool AddNumbers(const QStringList& numbers, qint64 position);
    // Hands a batch over and waits for the answer; on the builder's thread.
    bool handOver(const QStringList& numbers, qint64 position);
    bool digitAllowed(qint64 value) const;
    void walkEnded();

    Sink sink_;
    qint64 begin_ = 1;
    qint64 end_ = 0;    // an empty walk until both texts are read
    qint64 current = 0; // written by the walk only
    std::atomic<bool> stop_{false};
    int maxBatch_ = kMaxBatch;
    int batchMsecs_ = kBatchMsecs;
};
