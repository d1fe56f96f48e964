#include "Database.h"

#include "DataLink.h"
#include "Errors.h"
#include "IdleCheckpoint.h"
#include "Paths.h"
#include "Schema.h"
#include "Sql.h"

#include <QFileInfo>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <atomic>

const QString Database::ado = QStringLiteral("ado");
const QString Database::adocj = QStringLiteral("adocj");

namespace {

Database::Result refused(const QString& reason) {
    return {false, reason};
}

void closeProgramConnection() {
    QSqlDatabase::database(Database::ado, false).close();
}

} // namespace

Database::Database(const QString& appPath) : appPath_(appPath) {}

Database::~Database() = default;

Database::Result Database::open(const QString& dataLink) {
    dataLink_ = dataLink;
    checkpoint_.reset();
    const Result opened = openFile();
    if (!opened.ok)
        return opened;
    // The log is copied into the database while the program is idle, not inside a write.
    try {
        checkpoint_ = std::make_unique<IdleCheckpoint>(ado, nullptr);
    } catch (const AppError& e) {
        closeProgramConnection();
        return refused(e.message());
    }
    return {};
}

Database::Result Database::reopen() {
    return open(dataLink_);
}

Database::Result Database::openFile() {
    file_.clear();
    DataLink link;
    QString error;
    if (!DataLink::read(appPath_ + dataLink_, &link, &error))
        return refused(error);
    if (!link.isSqlite())
        return refused(
            QStringLiteral("the program's database must be a SQLite file (Provider=SQLite), not %1")
                .arg(link.provider));
    if (link.dataSource.trimmed().isEmpty())
        return refused(QStringLiteral("the data-link file %1 names no Data Source").arg(dataLink_));
    const QString file = Paths::absolute(appPath_, link.dataSource.trimmed());
    file_ = file;
    // Only a missing or empty file, or one without any schema (below), becomes a new
    // database. Any other file is looked at through a read-only connection first, so that a
    // file that is not the program's database is left exactly as it was.
    const QFileInfo info(file);
    const bool fresh = !info.exists() || (info.isFile() && info.size() == 0);
    try {
        if (fresh) {
            Sql::openSqlite(ado, file);
            Schema::createDefault(ado);
            return {};
        }
        // Without a -wal file everything is in the file itself: it is read without a lock
        // and without making -wal and -shm files beside another program's database.
        if (QFileInfo::exists(file + QStringLiteral("-wal")))
            Sql::openSqlitePlain(ado, file, true);
        else
            Sql::openSqliteImmutable(ado, file);
        const Schema::Verdict verdict = Schema::inspect(ado);
        closeProgramConnection();
        if (verdict.kind == Schema::Verdict::Refused)
            return refused(verdict.reason);
        if (verdict.kind == Schema::Verdict::Blank) {
            // Its tables are made in one transaction, which fails as a whole should another
            // station have made them in the meantime.
            Sql::openSqlite(ado, file);
            Schema::createDefault(ado);
            return {};
        }
        if (verdict.kind == Schema::Verdict::Older) {
            // The steps write, so the file is checked before them.
            Sql::openSqlitePlain(ado, file, true);
            const QString problems = Schema::quickCheck(ado);
            closeProgramConnection();
            if (!problems.isEmpty())
                return refused(QStringLiteral("the database is damaged: %1").arg(problems));
            Sql::openSqlitePlain(ado, file, false);
            Schema::upgrade(ado, verdict.version);
            Sql::useWal(ado);
            return {};
        }
        Sql::openSqlite(ado, file);
    } catch (const AppError& e) {
        closeProgramConnection();
        return refused(e.message());
    }
    // The check reads the whole file: it runs on its own connection while the login window
    // shows, and checkIntegrity() waits for it before anything is written.
    integrity_ = std::async(std::launch::async, [file] {
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("ado_check%1").arg(++serial);
        QString problems;
        try {
            Sql::openSqlitePlain(name, file, true);
            problems = Schema::quickCheck(name);
        } catch (const AppError& e) {
            problems = e.message();
        }
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        return problems;
    });
    return {};
}

bool Database::fileReplaced(const QString& connection) {
    // SQLite compares the open file with what its name points at now (one stat); a file
    // system that cannot tell answers "not moved".
    int moved = 0;
    if (sqlite3_file_control(Sql::sqliteHandle(connection), "main", SQLITE_FCNTL_HAS_MOVED, &moved) !=
        SQLITE_OK)
        return false;
    return moved != 0;
}

void Database::setIntegrityForTests(const QString& problems) {
    std::promise<QString> answer;
    answer.set_value(problems);
    integrity_ = answer.get_future();
}

Database::Result Database::checkIntegrity() {
    if (!integrity_.valid())
        return {};
    const QString problems = integrity_.get();
    if (problems.isEmpty())
        return {};
    closeProgramConnection();
    return refused(QStringLiteral("the database is damaged: %1").arg(problems));
}
