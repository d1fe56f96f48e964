#include "NumberStore.h"

#include "AddRefusal.h"
#include "Catalogue.h"
#include "Database.h"
#include "Errors.h"
#include "Sql.h"

#include <QSqlError>

#include <algorithm>

namespace {

const QString insertSql =
    QStringLiteral("insert or ignore into psnperson (pn_file, pn_num, pn_team) values (?, ?, ?)");

// Rows written by one statement.
constexpr int kBlockRows = 64;

// The insert of kBlockRows rows.
const QString& blockSql() {
    static const QString sql = [] {
        QString out = insertSql;
        for (int i = 1; i < kBlockRows; ++i)
            out += QStringLiteral(", (?, ?, ?)");
        return out;
    }();
    return sql;
}

DbError errorOf(const QSqlQuery& query, const QString& sql) {
    QString text = query.lastError().text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return DbError(text + QStringLiteral("\n\n") + sql);
}

} // namespace

NumberStore::NumberStore(const QString& project, TeamOf currentTeam, QObject* parent)
    : QObject(parent), project_(project), currentTeam_(std::move(currentTeam)) {}

QString NumberStore::foldKey(const QString& number) {
    QString key = number;
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

void NumberStore::setChunk(int rows, int msecs) {
    chunkRows_ = qMax(1, rows);
    chunkMsecs_ = qMax(0, msecs);
}

void NumberStore::load() {
    known_.clear();
    QSqlQuery q =
        Sql::run(Database::ado, QStringLiteral("select pn_num from psnperson where pn_file = ?"), {project_});
    while (q.next())
        known_.insert(foldKey(q.value(0).toString()));
}

bool NumberStore::AddNumber(const QString& number) {
    return add(number, currentTeam_ ? currentTeam_() : QString());
}

int NumberStore::AddNumbers(const QStringList& numbers) {
    const QString team = currentTeam_ ? currentTeam_() : QString();
    int added = 0;
    for (const QString& number : numbers)
        added += add(number, team) ? 1 : 0;
    return added;
}

bool NumberStore::add(const QString& number, const QString& team) {
    // A name without a team shows in no list: the team may have gone during the build.
    const QString refusal = AddRefusal::ofTeam(project_, team);
    if (!refusal.isEmpty())
        throw AppError(CatalogueText(refusal));
    const QString key = foldKey(number);
    if (known_.contains(key))
        return false;
    known_.insert(key);
    if (pending_.isEmpty())
        since_.start();
    pending_.append(Row{number, team});
    if (pending_.size() >= chunkRows_ || since_.elapsed() >= chunkMsecs_)
        flush();
    return true;
}

void NumberStore::flush() {
    if (pending_.isEmpty())
        return;
    const QVector<Row> rows = std::move(pending_);
    pending_.clear();
    int written = 0; // rows taken, in order, before any failure
    int added = 0;   // of those, rows the table did not have yet
    QString failure;
    try {
        Transaction transaction(Database::ado);
        QSqlQuery one(Sql::database(Database::ado));
        if (!one.prepare(insertSql))
            throw errorOf(one, insertSql);
        // Rows go in blocks of one statement each: a statement per row costs more than the
        // row. A block that fails wrote nothing (SQLite undoes the statement) and goes again
        // row by row, so that the rows before the failing one are kept.
        QSqlQuery block(Sql::database(Database::ado));
        if (rows.size() >= kBlockRows && !block.prepare(blockSql()))
            throw errorOf(block, blockSql());
        auto writeBlock = [&] {
            for (int k = 0; k < kBlockRows; ++k) {
                const Row& row = rows.at(written + k);
                block.bindValue(3 * k, project_);
                block.bindValue(3 * k + 1, row.number);
                block.bindValue(3 * k + 2, row.team);
            }
            if (!block.exec())
                return false;
            added += block.numRowsAffected();
            written += kBlockRows;
            return true;
        };
        auto writeOne = [&](const Row& row) {
            one.bindValue(0, project_);
            one.bindValue(1, row.number);
            one.bindValue(2, row.team);
            if (!one.exec()) {
                failure = errorOf(one, insertSql).message();
                return false;
            }
            added += one.numRowsAffected();
            ++written;
            return true;
        };
        while (failure.isEmpty() && written < rows.size()) {
            if (rows.size() - written >= kBlockRows && writeBlock())
                continue;
            // A block that failed, or the rows after the last whole block: row by row.
            const int end = std::min(static_cast<int>(rows.size()), written + kBlockRows);
            while (written < end && writeOne(rows.at(written))) {
            }
        }
        one.finish();
        block.finish();
        transaction.commit();
    } catch (const DbError& e) {
        // Nothing of the chunk reached the table.
        if (failure.isEmpty())
            failure = e.message();
        written = 0;
        added = 0;
    }
    for (int i = written; i < rows.size(); ++i)
        known_.remove(foldKey(rows.at(i).number));
    stored_ += added;
    if (added > 0)
        emit stored(added);
    if (!failure.isEmpty())
        throw DbError(failure);
}
