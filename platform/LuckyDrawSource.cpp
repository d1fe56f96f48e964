#include "LuckyDrawSource.h"

#include "AccessWire.h"
#include "DataLink.h"
#include "Errors.h"
#include "Paths.h"
#include "Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

int LuckyDrawSource::readLimitMs = 15000;
int LuckyDrawSource::busyWaitMs = 2000;
qint64 LuckyDrawSource::readerOutputLimit = qint64(256) << 20;
QString LuckyDrawSource::readerProgram;

namespace {

QString quotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The time limit of reading a table, in whole seconds as the messages give it.
QString limitSeconds() {
    return QString::number((LuckyDrawSource::readLimitMs + 999) / 1000);
}

// A fault of the lucky-draw database with its text for the log (the window tells it in the
// catalogue's words).
SourceError sourceError(SourceError::Fault fault, const QStringList& args) {
    const QString first = args.value(0);
    QString text;
    switch (fault) {
    case SourceError::FileMissing:
        text = QStringLiteral("The lucky-draw database %1 does not exist.").arg(first);
        break;
    case SourceError::NotAccess:
        text = QStringLiteral("The lucky-draw database %1 is not an Access file.").arg(first);
        break;
    case SourceError::NoTable:
        text = QStringLiteral("The lucky-draw database has no table %1.").arg(first);
        break;
    case SourceError::NoColumn:
        text = QStringLiteral("The table %1 of the lucky-draw database has no column %2.")
                   .arg(first, args.value(1));
        break;
    case SourceError::Damaged:
        text = QStringLiteral("The table %1 of the lucky-draw database cannot be read whole.").arg(first);
        break;
    case SourceError::RowsMissing:
        text = QStringLiteral("Only %2 of the %3 rows of the table %1 could be read.")
                   .arg(first, args.value(1), args.value(2));
        break;
    case SourceError::ReaderFailed:
        text = QStringLiteral("The Access reader ended without handing the table %1 over.").arg(first);
        break;
    case SourceError::TooMuchData:
        text = QStringLiteral("The table %1 of the lucky-draw database holds more than %2 MB.")
                   .arg(first, args.value(1));
        break;
    case SourceError::TimedOut:
        text = QStringLiteral("Reading the table %1 of the lucky-draw database took longer than %2 seconds.")
                   .arg(first, args.value(1));
        break;
    case SourceError::NoReader:
        text = QStringLiteral("The Access reader %1 was not found.").arg(first);
        break;
    default:
        text = args.join(QLatin1Char(' '));
        break;
    }
    return SourceError(fault, args, text);
}

// --- SQLite ---

SourceError unreadable(const QString& where, const QSqlError& error) {
    const QString reason = error.text().trimmed();
    return SourceError(SourceError::Unreadable, {where, reason},
                       QStringLiteral("The lucky-draw database %1 cannot be read: %2").arg(where, reason),
                       Sql::resultCode(error));
}

// Stops the statements of a connection that run longer than the limit: SQLite calls the
// handler every few thousand steps of its machine, and a true answer interrupts the statement.
class ReadLimit {
public:
    ReadLimit(sqlite3* db, int limitMs) : db_(db), limitMs_(limitMs) {
        clock_.start();
        sqlite3_progress_handler(db_, 1000, &ReadLimit::check, this);
    }
    ~ReadLimit() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    ReadLimit(const ReadLimit&) = delete;
    ReadLimit& operator=(const ReadLimit&) = delete;
    bool expired() const { return expired_; }

private:
    static int check(void* self) {
        auto* limit = static_cast<ReadLimit*>(self);
        limit->expired_ = limit->clock_.elapsed() > limit->limitMs_;
        return limit->expired_ ? 1 : 0;
    }
    sqlite3* db_;
    int limitMs_;
    QElapsedTimer clock_;
    bool expired_ = false;
};

class SqliteSource : public LuckyDrawSource {
public:
    explicit SqliteSource(const QString& connection) : connection_(connection) {}

    SourceRows read(const QString& table, const QString& projectColumn, const QString& project,
                    const QString& orderColumn, const QStringList& columns) override {
        const QSqlDatabase db = Sql::database(connection_);
        {
            QSqlQuery known(db);
            if (!known.prepare(QStringLiteral("select count(*) from sqlite_master where type in ('table', "
                                              "'view') and name = ? collate nocase")))
                throw unreadable(table, known.lastError());
            known.addBindValue(table);
            if (!known.exec() || !known.next())
                throw unreadable(table, known.lastError());
            if (known.value(0).toInt() == 0)
                throw sourceError(SourceError::NoTable, {table});
        }
        const QString sql = QStringLiteral("select * from ") + quotedName(table) + QStringLiteral(" where ") +
                            quotedName(projectColumn) + QStringLiteral(" = ? collate nocase order by ") +
                            quotedName(orderColumn) + QStringLiteral(" collate nocase");
        const ReadLimit limit(Sql::sqliteHandle(connection_), readLimitMs);
        auto failed = [&](const QSqlError& error) {
            if (limit.expired())
                return sourceError(SourceError::TimedOut, {table, limitSeconds()});
            return unreadable(table, error);
        };
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw failed(q.lastError());
        q.addBindValue(project);
        // The first row is read here already: an endless view ends at the limit.
        if (!q.exec())
            throw failed(q.lastError());
        const QSqlRecord record = q.record();
        std::vector<int> at;
        for (const QString& c : columns) {
            const int i = record.indexOf(c);
            if (i < 0)
                throw sourceError(SourceError::NoColumn, {table, c});
            at.push_back(i);
        }
        SourceRows out;
        out.columns = columns;
        while (q.next()) {
            QVariantList row;
            row.reserve(static_cast<qsizetype>(at.size()));
            for (int i : at)
                row.append(valueOf(q.value(i)));
            out.rows.append(row);
        }
        // A read that breaks off is a failure, never the end of the table.
        if (q.lastError().isValid())
            throw failed(q.lastError());
        return out;
    }

private:
    // Whole numbers keep all their 64 bits; a floating-point value that is a whole number
    // (as some programs store them) is one too.
    static QVariant valueOf(const QVariant& v) {
        if (v.isNull())
            return QVariant();
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
            return v.toLongLong();
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18)
                return static_cast<qlonglong>(d);
            return v;
        }
        default:
            return v;
        }
    }

    QString connection_;
};

// --- Access (Jet 4) through the reader process ---

QString readerPath() {
    if (!LuckyDrawSource::readerProgram.isEmpty())
        return LuckyDrawSource::readerProgram;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mvdj-mdbread");
}

// The reader process of one Access file: started at the opening, asked for one table at a
// time, ended with the source. Each answer is bounded in time and size; the window repaints
// while it waits.
class AccessReader {
public:
    // Starts the reader on `file` and waits until it has opened the file. Throws SourceError.
    explicit AccessReader(const QString& file) {
        const QString program = readerPath();
        if (!QFileInfo(program).isExecutable())
            throw sourceError(SourceError::NoReader, {program});
        process_.setProgram(program);
        process_.setArguments({file});
        process_.start();
        if (!process_.waitForStarted(LuckyDrawSource::readLimitMs))
            throw sourceError(SourceError::NoReader, {program});
        try {
            if (answer(file, SourceError::NotAccess).columns != 0)
                throw sourceError(SourceError::NotAccess, {file});
        } catch (const SourceError&) {
            end();
            throw;
        }
    }

    ~AccessReader() { end(); }

    AccessReader(const AccessReader&) = delete;
    AccessReader& operator=(const AccessReader&) = delete;

    // The values of `columns` in every row of `table`.
    AccessWire::Message read(const QString& table, const QStringList& columns) {
        if (process_.state() != QProcess::Running)
            throw sourceError(SourceError::ReaderFailed, {table});
        process_.write((QStringList{table} + columns).join(QLatin1Char('\t')).toUtf8() + '\n');
        const AccessWire::Message message = answer(table, SourceError::Damaged);
        if (message.columns != columns.size())
            throw sourceError(SourceError::ReaderFailed, {table});
        return message;
    }

private:
    void end() {
        // The end of its input ends the reader.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(1000))
            process_.kill();
        process_.waitForFinished(1000);
    }

    // The reader's next answer. `where` names the table (or the file) in the faults;
    // `broken` is the fault of a libmdb error report, and of a reader that ends without a
    // whole answer when that is not a table's.
    AccessWire::Message answer(const QString& where, SourceError::Fault broken) {
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        QByteArray report; // what libmdb wrote to standard error, the first few lines
        constexpr qsizetype reportLimit = 4096;
        constexpr qsizetype sizeBytes = 8; // an answer begins with its size
        auto drain = [&] {
            out += process_.readAllStandardOutput();
            const QByteArray err = process_.readAllStandardError();
            report += err.left(std::max<qsizetype>(0, reportLimit - report.size()));
        };
        auto size = [&] { return qFromBigEndian<quint64>(out.constData()); };
        auto whole = [&] { return out.size() >= sizeBytes && quint64(out.size() - sizeBytes) >= size(); };
        auto stop = [&](SourceError::Fault fault, const QString& value) {
            process_.kill();
            process_.waitForFinished(2000);
            return sourceError(fault, {where, value});
        };
        while (!whole()) {
            if (process_.state() != QProcess::Running) {
                drain();
                break;
            }
            process_.waitForReadyRead(20);
            drain();
            if (out.size() >= sizeBytes && size() > quint64(LuckyDrawSource::readerOutputLimit))
                throw stop(SourceError::TooMuchData,
                           QString::number(LuckyDrawSource::readerOutputLimit >> 20));
            if (clock.elapsed() > LuckyDrawSource::readLimitMs)
                throw stop(SourceError::TimedOut, limitSeconds());
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // What libmdb wrote before its answer.
        process_.waitForReadyRead(0);
        drain();
        if (!report.isEmpty())
            qWarning("Access reader, %s: %s", qPrintable(where), report.constData());

        AccessWire::Message message;
        if (!whole() || out.size() - sizeBytes != qsizetype(size()) ||
            !AccessWire::read(out.mid(sizeBytes), &message))
            throw sourceError(broken == SourceError::Damaged ? SourceError::ReaderFailed : broken, {where});
        if (message.failed)
            throw sourceError(message.fault, message.args);
        // libmdb tells some damage only on standard error and goes on as if nothing were wrong.
        if (!report.isEmpty())
            throw sourceError(broken, {where});
        return message;
    }

    QProcess process_;
};

class AccessSource : public LuckyDrawSource {
public:
    explicit AccessSource(const QString& file) : reader_(file) {}

    SourceRows read(const QString& table, const QString& projectColumn, const QString& project,
                    const QString& orderColumn, const QStringList& columns) override {
        // The reader reads the asked columns, then the project and order columns; a column
        // asked twice is read once.
        QStringList wanted = columns;
        wanted << projectColumn << orderColumn;
        QStringList bound;
        std::vector<qsizetype> slot; // wanted index -> column read
        for (const QString& w : wanted) {
            qsizetype at = -1;
            for (qsizetype b = 0; b < bound.size(); ++b)
                if (bound.at(b).compare(w, Qt::CaseInsensitive) == 0)
                    at = b;
            if (at < 0) {
                at = bound.size();
                bound << w;
            }
            slot.push_back(at);
        }
        AccessWire::Message message = reader_.read(table, bound);

        // The project's rows, ordered by the order column's own type (whole numbers as
        // numbers, texts as texts, letter case ignored), missing values first as the Access
        // engine orders them.
        const auto projectAt = static_cast<size_t>(columns.size());
        const qsizetype projectSlot = slot[projectAt];
        const qsizetype orderSlot = slot[projectAt + 1];
        std::vector<QVariantList*> found;
        for (QVariantList& row : message.rows)
            if (row.at(projectSlot).toString().compare(project, Qt::CaseInsensitive) == 0)
                found.push_back(&row);
        std::stable_sort(found.begin(), found.end(),
                         [orderSlot](const QVariantList* a, const QVariantList* b) {
                             const QVariant& x = a->at(orderSlot);
                             const QVariant& y = b->at(orderSlot);
                             if (x.isNull() || y.isNull())
                                 return x.isNull() && !y.isNull();
                             if (x.typeId() == QMetaType::LongLong && y.typeId() == QMetaType::LongLong)
                                 return x.toLongLong() < y.toLongLong();
                             return x.toString().compare(y.toString(), Qt::CaseInsensitive) < 0;
                         });
        // The asked columns come first, each read once, unless one is asked twice.
        bool inPlace = true;
        for (size_t k = 0; k < projectAt; ++k)
            inPlace = inPlace && slot[k] == qsizetype(k);
        SourceRows out;
        out.columns = columns;
        out.rows.reserve(static_cast<qsizetype>(found.size()));
        for (QVariantList* row : found) {
            if (inPlace) {
                row->resize(columns.size());
                out.rows.append(std::move(*row));
                continue;
            }
            QVariantList values;
            values.reserve(columns.size());
            for (size_t k = 0; k < projectAt; ++k)
                values.append(row->at(slot[k]));
            out.rows.append(std::move(values));
        }
        return out;
    }

private:
    AccessReader reader_;
};

} // namespace

namespace {

// Opens the file read-only and reads its catalogue once, waiting only briefly for a lock.
void openAndProbe(const QString& connection, const QString& file, bool immutable) {
    if (immutable)
        Sql::openSqliteImmutable(connection, file);
    else
        Sql::openSqlitePlain(connection, file, true);
    sqlite3_busy_timeout(Sql::sqliteHandle(connection), LuckyDrawSource::busyWaitMs);
    Sql::scalar(connection, QStringLiteral("select count(*) from sqlite_master"));
}

// SQLite's code of the last failure on the connection: of its open, or of its last statement.
int lastCode(const QString& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (db.isOpen())
        return sqlite3_errcode(Sql::sqliteHandle(connection)) & 0xff;
    return Sql::resultCode(db.lastError());
}

bool canBeWritten(const QString& file) {
    const QFileInfo info(file);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

} // namespace

std::unique_ptr<LuckyDrawSource> LuckyDrawSource::openSqlite(const QString& file, const QString& connection) {
    if (!QFileInfo(file).isFile())
        throw sourceError(SourceError::FileMissing, {file});
    // Read-only: the file is never switched to WAL and never given a table.
    try {
        openAndProbe(connection, file, false);
    } catch (const DbError& e) {
        const int code = lastCode(connection);
        QSqlDatabase::database(connection, false).close();
        // A file in WAL mode on read-only media cannot be opened so (its -shm file cannot be
        // made), yet nothing can change it there: it is read as it stands. A log beside it
        // would be left out, so then the first refusal stands.
        bool opened = false;
        if (!canBeWritten(file) && QFileInfo(file + QStringLiteral("-wal")).size() <= 0) {
            try {
                openAndProbe(connection, file, true);
                opened = true;
            } catch (const DbError&) {
                QSqlDatabase::database(connection, false).close();
            }
        }
        if (!opened)
            throw SourceError(
                SourceError::Unreadable, {file, e.message()},
                QStringLiteral("The lucky-draw database %1 cannot be read: %2").arg(file, e.message()), code);
    }
    return std::make_unique<SqliteSource>(connection);
}

std::unique_ptr<LuckyDrawSource> LuckyDrawSource::openAccess(const QString& file) {
    if (!QFileInfo(file).isFile())
        throw sourceError(SourceError::FileMissing, {file});
    // The reader opens the file and reads its catalogue here, so that a file that is no
    // Access database is refused before any kind is imported.
    return std::make_unique<AccessSource>(file);
}

std::unique_ptr<LuckyDrawSource> LuckyDrawSource::open(const QString& udlPath, const QString& baseDir,
                                                       const QString& connection) {
    if (!QFileInfo(udlPath).isFile())
        throw SourceError(SourceError::LinkMissing, {udlPath},
                          QStringLiteral("The data-link file %1 does not exist.").arg(udlPath));
    DataLink link;
    QString why;
    if (!DataLink::read(udlPath, &link, &why))
        throw SourceError(SourceError::LinkUnreadable, {udlPath, why}, why);
    const QString source = link.dataSource.trimmed();
    if (source.isEmpty())
        throw SourceError(SourceError::NoDataSource, {udlPath},
                          QStringLiteral("The data-link file %1 names no Data Source.").arg(udlPath));
    const QString file = Paths::absolute(baseDir, source);
    if (link.isSqlite())
        return openSqlite(file, connection);
    if (link.isJet())
        return openAccess(file);
    throw SourceError(
        SourceError::UnknownProvider, {udlPath, link.provider},
        QStringLiteral("The data-link file %1 names the provider %2, which is neither SQLite nor "
                       "Microsoft.Jet.OLEDB.4.0.")
            .arg(udlPath, link.provider));
}
