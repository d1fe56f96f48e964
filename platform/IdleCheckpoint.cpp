#include "IdleCheckpoint.h"

#include "Errors.h"
#include "Sql.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>

namespace {

constexpr int kIdleMs = 1000;
constexpr qint64 kLargeLogBytes = qint64(16) << 20;

} // namespace

IdleCheckpoint::IdleCheckpoint(const QString& connection, QObject* parent)
    : QObject(parent), connection_(connection) {
    Sql::exec(connection_, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    sinceInput_.start();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    timer_ = new QTimer(this);
    timer_->setInterval(kIdleMs / 4);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_->start();
}

IdleCheckpoint::~IdleCheckpoint() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool IdleCheckpoint::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        sinceInput_.restart();
        break;
    default:
        break;
    }
    return false;
}

bool IdleCheckpoint::tick() {
    if (Sql::inTransaction(connection_))
        return false;
    try {
        const QFileInfo wal(Sql::database(connection_).databaseName() + QStringLiteral("-wal"));
        const qint64 size = wal.size();
        const QDateTime modified = wal.lastModified();
        if (sinceInput_.elapsed() < kIdleMs && size < kLargeLogBytes)
            return false;
        if (size == copiedSize_ && modified == copiedModified_)
            return false;
        // Passive: copies what no reader still needs, waits for nobody. Its row: busy, frames
        // in the log, frames copied.
        QSqlQuery q = Sql::run(connection_, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        const bool all = q.next() && q.value(0).toInt() == 0 && q.value(1).toInt() == q.value(2).toInt();
        copiedSize_ = all ? size : -1;
        copiedModified_ = all ? modified : QDateTime();
        return true;
    } catch (const AppError&) {
        // A connection closed or busy: the next turn tries again.
        return false;
    }
}
