#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;

// Copies a connection's write-ahead log into its database while the program is idle, never
// in the middle of a write: SQLite's own checkpoint at the end of a commit is switched off
// for the connection (it would add its copying to the commit that crosses the threshold),
// and a timer of the event loop runs the checkpoint once no key or mouse input has come for
// a second, outside any transaction. A log grown beyond a few thousand pages is copied at
// the next turn of the event loop even without a pause.
class IdleCheckpoint : public QObject {
public:
    IdleCheckpoint(const QString& connection, QObject* parent);
    ~IdleCheckpoint() override;

    // One turn: checkpoints when the program is idle (or the log is large). True when it ran.
    bool tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString connection_;
    QTimer* timer_ = nullptr;
    QElapsedTimer sinceInput_;
    // The log as it stood before the last checkpoint that copied all of it: while it is
    // unchanged there is nothing to copy.
    qint64 copiedSize_ = -1;
    QDateTime copiedModified_;
};
