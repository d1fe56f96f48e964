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
        const QString wal = Sql::database(connection_).databaseName() + QStringLiteral("-wal");
        if (sinceInput_.elapsed() < kIdleMs && QFileInfo(wal).size() < kLargeLogBytes)
            return false;
        // Passive: copies what no reader still needs, waits for nobody.
        Sql::run(connection_, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        return true;
    } catch (const AppError&) {
        // A connection closed or busy: the next turn tries again.
        return false;
    }
}
