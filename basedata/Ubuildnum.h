#pragma once

#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <functional>

// The participant-number builder. It walks a range of whole numbers on a thread of its
// own and hands every number whose last digit is allowed to the user-interface thread
// through a blocking queued call: while the number is stored there, the walk waits.
// The walk touches neither the database nor any control.
//
// Life: created and started on the user-interface thread; the walk ends at the end of the
// range, when the sink answers false, or after requestStop(). Then, on the user-interface
// thread, it emits ended() and frees itself (deleteLater). An owner that goes away while a
// walk may still run calls stopAndWait() first (the destructor does too).
class Tbuildnum : public QThread {
    Q_OBJECT
public:
    // The user-interface side: stores one built number. `position` is current - begin + 1.
    // Runs on the user-interface thread while the walk waits; returns whether the walk goes
    // on. It must not throw and must not run a nested event loop.
    using Sink = std::function<bool(const QString& number, qint64 position)>;

    // The allowed last digits, in the order 1, 2, ..., 9, 0.
    using Digits = std::array<bool, 10>;

    // `begin` and `end` are the texts as typed; they are trimmed, and a text that is not a
    // whole number (see parseWhole) gives an empty walk. The thread is not started.
    Tbuildnum(const QString& prefix, const QString& suffix, const QString& begin, const QString& end,
              bool autopad, const Digits& allowdigit, Sink sink, QObject* parent = nullptr);
    ~Tbuildnum() override;

    // Asks the walk to end: no number after the one being stored reaches the sink.
    // User-interface thread.
    void requestStop();
    bool stopRequested() const { return stop_; }
    // requestStop(), then waits until the walk has ended, delivering the walk's pending
    // hand-over meanwhile (it is answered "stop" at once), so the wait cannot dead-lock.
    // User-interface thread only.
    void stopAndWait();

    // A built number: prefix + `value` in decimal, zero-filled to numformat's width, + suffix.
    QString FormatNumber(qint64 value) const;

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
    // Runs on the user-interface thread for each accepted number.
    bool AddNumber(const QString& number, qint64 position);
    bool digitAllowed(qint64 value) const;
    void walkEnded();

    Sink sink_;
    qint64 begin_ = 1;
    qint64 end_ = 0;    // an empty walk until both texts are read
    qint64 current = 0; // written by the walk only
    std::atomic<bool> stop_{false};
};
