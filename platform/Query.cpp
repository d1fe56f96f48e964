/*
 * Holds a query's whole result in memory as rows of QVariants, with QueryField children giving
 * typed access to the current row's columns. open runs the statement (capped at maxRecords_),
 * binds persistent fields to result columns by name and creates transient fields for the rest.
 * Navigation moves current_ and emits currentChanged. Editing is a state machine: edit or append
 * enter Edit or Insert, setValue writes into the current row, post records modified rows in the
 * sorted index list changed_, and deleteRecord moves stored rows to deleted_. applyBatch writes
 * all of these to updateTable_ in one transaction keyed on keyFields_, while cancelBatch restores
 * the stored rows.
 */
#include "Query.h"

#include "Errors.h"
#include "Sql.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

// ---------------------------------------------------------------- QueryField

QueryField::QueryField(Query* query, const QString& fieldName, FieldKind kind, int size,
                       const QString& displayLabel, bool persistent)
    : QObject(query), fieldName_(fieldName), kind_(kind), size_(size), label_(displayLabel),
      persistent_(persistent) {
    // Only persistent fields get an object name, made of the query's name followed by the field
    // name.
    if (persistent)
        setObjectName(query->objectName() + fieldName);
}

Query* QueryField::query() const {
    // The constructor makes the Query the parent, and this cast relies on it; reparenting a field
    // would break every accessor.
    return static_cast<Query*>(parent());
}

bool QueryField::isNumeric() const {
    switch (kind_) {
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::Float:
    case FieldKind::Bcd:
        return true;
    default:
        return false;
    }
}

QVariant QueryField::value() const {
    const Query* q = query();
    // column_ is below zero while the field is unbound (query closed), and a negative recNo()
    // means no current row; both give a null QVariant.
    if (column_ < 0 || q->recNo() < 0)
        return QVariant();
    return q->value(q->recNo(), column_);
}

bool QueryField::isNull() const {
    return value().isNull();
}

QString QueryField::asString() const {
    const QVariant v = value();
    if (v.isNull())
        return QString();
    if (kind_ == FieldKind::Boolean)
        return asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

int QueryField::asInteger() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    // When toInt fails, the value is read as a double and truncated toward zero, e.g. the text
    // "12.9" gives 12.
    return ok ? i : static_cast<int>(v.toDouble());
}

bool QueryField::asBoolean() const {
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Text counts as true when it is "true" in any case or a nonzero integer: " 1 " and "TRUE"
        // give true, while "yes" gives false.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
    }
    return v.toBool();
}

QDateTime QueryField::asDateTime() const {
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString();
    // Three formats are tried in order: the "yyyy-MM-dd HH:mm:ss" text form, ISO with a 'T', then
    // a bare date at midnight. Text none of them reads gives an invalid QDateTime.
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

void QueryField::setValue(const QVariant& value) {
    // Goes through Query::setValue, so the same type conversion and the edit-state check apply; it
    // throws outside Edit or Insert.
    query()->setValue(fieldName_, value);
}

// ---------------------------------------------------------------- Query

Query::Query(QObject* parent, const QString& name, const QString& connection)
    : QObject(parent), connection_(connection) {
    // The object name prefixes every DbError message and the names of persistent fields.
    setObjectName(name);
}

Query::~Query() = default;

void Query::setSql(const QString& sql, const QVariantList& params) {
    sql_ = sql;
    // Nothing is run here; the new text and parameters take effect at the next open or reread.
    params_ = params;
}

void Query::setUpdateTable(const QString& table, const QStringList& keyFields) {
    updateTable_ = table;
    keyFields_ = keyFields;
    // Clearing writable_ makes applyBatch read the new table's columns again.
    writable_.clear();
}

QueryField* Query::findField(const QString& name) const {
    // While active, lookups see every bound column, transient ones included; while closed, only
    // persistent children. Names match case-insensitively.
    if (isActive()) {
        for (QueryField* f : columns_)
            if (f->fieldName_.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        return nullptr;
    }
    for (QueryField* f : findChildren<QueryField*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->persistent_ && f->fieldName_.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

QueryField* Query::field(const QString& name) const {
    QueryField* f = findField(name);
    if (!f)
        throw DbError(QStringLiteral("%1: field \"%2\" not found.").arg(objectName(), name));
    return f;
}

QList<QueryField*> Query::fields() const {
    if (isActive())
        return QList<QueryField*>(columns_.begin(), columns_.end());
    QList<QueryField*> out;
    for (QueryField* f : findChildren<QueryField*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->persistent_)
            out << f;
    return out;
}

// Looks in the result's column names, so it gives -1 for an unknown name and always -1 while
// closed.
int Query::columnIndex(const QString& name) const {
    for (int i = 0; i < columnNames_.size(); ++i)
        if (columnNames_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Query::limitedSql(const QString& sql, int maxRecords) {
    if (maxRecords <= 0)
        return sql;
    // The cap goes into the statement, so SQLite can stop after the rows shown (and keep
    // only that many while sorting) instead of working through the whole table.
    static const QRegularExpression hasLimit(QStringLiteral("\\blimit\\s+\\S+\\s*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A statement already ending in a limit is kept as it is, e.g. "select * from t limit 10".
    // With a cap of 200, "select * from t;" becomes "select * from t limit 200".
    if (hasLimit.match(sql).hasMatch())
        return sql;
    QString out = sql.trimmed();
    if (out.endsWith(QLatin1Char(';')))
        out.chop(1);
    return out + QStringLiteral(" limit ") + QString::number(maxRecords);
}

void Query::open() {
    // Reopening closes first, which unbinds persistent fields and deletes the transient ones.
    if (isActive())
        close();
    QSqlQuery q = Sql::run(connection_, limitedSql(sql_, maxRecords_), params_);
    const QSqlRecord record = q.record();
    const int n = record.count();

    QList<QueryField*> persistent;
    // Persistent fields are gathered before the columns are walked, so each result column can be
    // matched to one of them by name.
    for (QueryField* f : findChildren<QueryField*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->persistent_)
            persistent << f;

    columnNames_.clear();
    columns_.clear();
    for (int i = 0; i < n; ++i) {
        const QString name = record.fieldName(i);
        columnNames_ << name;
        QueryField* f = nullptr;
        for (QueryField* p : persistent)
            if (p->fieldName_.compare(name, Qt::CaseInsensitive) == 0)
                f = p;
        if (!f) {
            FieldKind kind = FieldKind::Text;
            // Only Bool, Int/LongLong and Double result types get their own kind; every other
            // column is treated as Text.
            switch (record.field(i).metaType().id()) {
            case QMetaType::Bool:
                kind = FieldKind::Boolean;
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                kind = FieldKind::Integer;
                break;
            case QMetaType::Double:
                kind = FieldKind::Float;
                break;
            default:
                break;
            }
            f = new QueryField(this, name, kind, 0, QString(), false);
        }
        f->column_ = i;
        columns_ << f;
    }
    for (QueryField* p : persistent) {
        // Each persistent field must match a column. Otherwise the transient fields made so far
        // are deleted and the error is thrown before any row is read.
        if (p->column_ < 0 || !columns_.contains(p)) {
            for (QueryField* f : columns_)
                if (!f->persistent_)
                    delete f;
            columns_.clear();
            columnNames_.clear();
            throw DbError(QStringLiteral("%1: field \"%2\" not found.").arg(objectName(), p->fieldName_));
        }
    }

    rows_.clear();
    deleted_.clear();
    changed_.clear();
    writable_.clear();
    // The loop applies the cap too, so a statement whose own limit is larger still yields at most
    // maxRecords_ rows; e.g. "limit 1000" with a cap of 200 keeps 200.
    while ((maxRecords_ <= 0 || rows_.size() < maxRecords_) && q.next()) {
        Row row;
        row.values.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = q.value(i);
        rows_.append(std::move(row));
    }
    // The state is set before the signals, so handlers already see an active query; setCurrent
    // then reports row 0, or -1 when empty.
    state_ = State::Browse;
    emit opened();
    emit rowsReset();
    setCurrent(rows_.isEmpty() ? -1 : 0);
}

void Query::close() {
    if (!isActive())
        return;
    state_ = State::Inactive;
    rows_.clear();
    deleted_.clear();
    changed_.clear();
    insert_.reset();
    insertSql_.clear();
    for (QueryField* f : columns_) {
        // Persistent fields are only unbound and survive for the next open; transient ones are
        // deleted later, not at once.
        f->column_ = -1;
        if (!f->persistent_)
            f->deleteLater();
    }
    columns_.clear();
    columnNames_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    emit closed();
    emit rowsReset();
}

void Query::refresh() {
    // The bookmark must be taken before open, which discards the rows it points into.
    const QVariantList mark = bookmark();
    const int previous = current_;
    open();
    if (!mark.isEmpty() && gotoBookmark(mark))
        return;
    // Without a bookmark match, the old position is clamped: previously row 7 with 5 rows now
    // gives row 4.
    if (!rows_.isEmpty())
        setCurrent(qBound(0, previous, recordCount() - 1));
}

void Query::reread() {
    // Unposted edits or unapplied changes would be overwritten by updating rows in place, so those
    // cases take a full open instead.
    if (!isActive() || hasPendingChanges() || state_ != State::Browse) {
        open();
        return;
    }
    const QString sql = limitedSql(sql_, maxRecords_);
    // The prepared statement is kept and reused as long as the capped statement text is the same.
    if (!reread_ || reread_->sql() != sql)
        reread_ = std::make_unique<Sql::Prepared>(connection_, sql);
    QSqlQuery& q = reread_->select(params_);
    const QSqlRecord record = q.record();
    // The result must have the same column names in the same order (compared case-sensitively) for
    // rows to be matched by position.
    bool same = record.count() == columnNames_.size();
    for (int i = 0; same && i < record.count(); ++i)
        same = record.fieldName(i) == columnNames_.at(i);
    QVector<QVector<QVariant>> values;
    while (same && (maxRecords_ <= 0 || values.size() < maxRecords_) && q.next()) {
        QVector<QVariant> row(record.count());
        for (int i = 0; i < record.count(); ++i)
            row[i] = q.value(i);
        values.append(std::move(row));
    }
    // Releases the prepared statement's result so it can run again on the next reread.
    q.finish();
    // With other columns or another row count the rows cannot be paired, so the query reopens and
    // tries to return to the bookmarked row.
    if (!same || values.size() != rows_.size()) {
        const QVariantList mark = bookmark();
        open();
        if (!mark.isEmpty())
            gotoBookmark(mark);
        return;
    }
    // Only rows whose values differ are replaced and announced with rowChanged; the current row
    // and the field bindings stay.
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_[r].values == values.at(r))
            continue;
        rows_[r].values = values.at(r);
        emit rowChanged(r);
    }
}

// The row is added as if it had been read: its status is Unchanged and it is not listed in
// changed_, so applyBatch never writes it. Keys match columns case-insensitively, unknown keys are
// ignored, and missing columns stay null.
void Query::appendStored(const QVariantMap& values) {
    requireBrowse();
    Row row;
    row.values.resize(columns_.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int column = columnIndex(it.key());
        if (column >= 0)
            row.values[column] = it.value();
    }
    emit rowAboutToBeInserted(recordCount());
    rows_.append(std::move(row));
    emit rowInserted(recordCount() - 1);
    setCurrent(recordCount() - 1);
}

int Query::execSql() {
    // Runs the statement text as it is, without the row cap and without reading rows into the
    // query.
    return Sql::exec(connection_, sql_, params_);
}

void Query::requireActive() const {
    if (!isActive())
        throw DbError(QStringLiteral("%1: the query is closed.").arg(objectName()));
}

void Query::requireBrowse() {
    requireActive();
    // An open edit or insert is posted, not cancelled, before any navigation or batch operation.
    if (state_ == State::Edit || state_ == State::Insert)
        post();
}

void Query::setCurrent(int row) {
    current_ = row;
    // Both flags are reset to whether any row exists; first, last, next and prior then set their
    // own flag afterwards.
    eof_ = rows_.isEmpty();
    bof_ = rows_.isEmpty();
    emit currentChanged(row);
}

void Query::setRecNo(int row) {
    requireBrowse();
    if (rows_.isEmpty())
        return;
    setCurrent(qBound(0, row, recordCount() - 1));
}

void Query::first() {
    requireBrowse();
    setCurrent(rows_.isEmpty() ? -1 : 0);
    bof_ = true;
}

void Query::last() {
    requireBrowse();
    setCurrent(rows_.isEmpty() ? -1 : recordCount() - 1);
    eof_ = true;
}

void Query::next() {
    requireBrowse();
    if (current_ + 1 < recordCount()) {
        setCurrent(current_ + 1);
        bof_ = false;
    } else {
        // At the last row, next keeps the current row and only sets eof_; prior does the same with
        // bof_ at the first row.
        eof_ = true;
    }
}

void Query::prior() {
    requireBrowse();
    if (current_ > 0) {
        setCurrent(current_ - 1);
        eof_ = false;
    } else {
        bof_ = true;
    }
}

QVariant Query::value(int row, int column) const {
    // Any row or column out of range gives a null QVariant instead of failing.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return QVariant();
    return rows_.at(row).values.at(column);
}

QVariant Query::value(const QString& name) const {
    return field(name)->value();
}

QString Query::text(const QString& name) const {
    return field(name)->asString();
}

Query::RowStatus Query::rowStatus(int row) const {
    // Uses at(), so the row must be a valid index.
    return rows_.at(row).status;
}

QVariant Query::originalValue(const QString& name) const {
    const int c = columnIndex(name);
    if (c < 0 || current_ < 0 || current_ >= rows_.size() || state_ == State::Insert)
        return QVariant();
    // During Edit the snapshot taken by edit() is consulted; for a row already Modified, its
    // original holds the stored values, not those of the latest edit.
    const Row& row = state_ == State::Edit ? beforeEdit_ : rows_.at(current_);
    if (row.status == RowStatus::Inserted)
        return QVariant();
    return row.status == RowStatus::Modified ? row.original.at(c) : row.values.at(c);
}

void Query::append() {
    requireBrowse();
    Row row;
    row.values.resize(columns_.size());
    row.status = RowStatus::Inserted;
    emit rowAboutToBeInserted(recordCount());
    // The new row goes at the end, so appending its index keeps changed_ sorted.
    rows_.append(row);
    changed_.append(recordCount() - 1);
    state_ = State::Insert;
    emit rowInserted(recordCount() - 1);
    setCurrent(recordCount() - 1);
}

void Query::edit() {
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    // Editing an empty query, or one with no current row, starts an insert instead.
    if (rows_.isEmpty() || current_ < 0) {
        append();
        return;
    }
    // The snapshot serves both cancel, which restores it, and post, which compares against it.
    beforeEdit_ = rows_.at(current_);
    state_ = State::Edit;
}

void Query::setValue(const QString& name, const QVariant& value) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(QStringLiteral("%1: not in edit or insert mode.").arg(objectName()));
    QueryField* f = field(name);
    QVariant v = value;
    // Converts by kind: for integers "" becomes null, " 42 " becomes 42, and "abc" is kept as
    // text. Booleans go through toBool, and dates through Sql::toDb.
    switch (f->kind_) {
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            bool ok = false;
            const int i = s.toInt(&ok);
            v = s.isEmpty() ? QVariant() : (ok ? QVariant(i) : v);
        }
        break;
    case FieldKind::Boolean:
        if (!v.isNull())
            v = v.toBool();
        break;
    case FieldKind::DateTime:
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            v = Sql::toDb(v);
        break;
    default:
        break;
    }
    rows_[current_].values[f->column_] = v;
    emit rowChanged(current_);
}

void Query::post() {
    requireActive();
    // A posted insert only returns to Browse; the row is already listed in changed_ as Inserted
    // and is written by applyBatch.
    if (state_ == State::Insert) {
        state_ = State::Browse;
        emit rowChanged(current_);
        return;
    }
    if (state_ != State::Edit)
        return;
    state_ = State::Browse;
    Row& row = rows_[current_];
    // Only an Unchanged row becomes Modified and gets original, so a row edited twice keeps the
    // stored values as original. An edit that restores every value leaves the row Unchanged.
    if (row.values != beforeEdit_.values && row.status == RowStatus::Unchanged) {
        row.status = RowStatus::Modified;
        row.original = beforeEdit_.values;
        markChanged(current_);
    }
    emit rowChanged(current_);
}

void Query::cancel() {
    if (state_ == State::Insert) {
        state_ = State::Browse;
        const int row = current_;
        emit rowAboutToBeRemoved(row);
        rows_.remove(row);
        // rowLeaves shifts the later indexes in changed_ down, so they still name the same rows.
        rowLeaves(row);
        emit rowRemoved(row);
        setCurrent(rows_.isEmpty() ? -1 : qMin(row, recordCount() - 1));
    } else if (state_ == State::Edit) {
        state_ = State::Browse;
        // Restores the whole snapshot, status and original included.
        rows_[current_] = beforeEdit_;
        emit rowChanged(current_);
    }
}

void Query::deleteRecord() {
    requireActive();
    // Deleting a row that is being inserted only discards it.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (current_ < 0 || rows_.isEmpty())
        throw DbError(QStringLiteral("%1: there is no row to delete.").arg(objectName()));
    const int row = current_;
    emit rowAboutToBeRemoved(row);
    Row removed = rows_.takeAt(row);
    rowLeaves(row);
    // Inserted rows leave no trace. Stored rows are kept with their stored values and their
    // position, so the delete matches the table's keys and cancelBatch can put the row back.
    if (removed.status != RowStatus::Inserted) {
        if (removed.status == RowStatus::Modified)
            removed.values = removed.original;
        removed.status = RowStatus::Unchanged;
        removed.position = row;
        deleted_.append(removed);
    }
    emit rowRemoved(row);
    setCurrent(rows_.isEmpty() ? -1 : qMin(row, recordCount() - 1));
}

bool Query::hasPendingChanges() const {
    if (state_ == State::Edit || state_ == State::Insert || !deleted_.isEmpty())
        return true;
    return !changed_.isEmpty();
}

void Query::markChanged(int row) {
    // changed_ stays sorted ascending without duplicates; lower_bound finds both the duplicate and
    // the insertion point.
    const auto at = std::lower_bound(changed_.begin(), changed_.end(), row);
    if (at == changed_.end() || *at != row)
        changed_.insert(at, row);
}

void Query::rowLeaves(int row) {
    const auto at = std::lower_bound(changed_.begin(), changed_.end(), row);
    // Removes the index if present and decrements every later one: changed_ {2,5,8} with row 5
    // leaving gives {2,7}, and with row 3 leaving gives {2,4,7}.
    auto next = changed_.erase(at, at != changed_.end() && *at == row ? at + 1 : at);
    for (; next != changed_.end(); ++next)
        --*next;
}

void Query::execInsert(const QString& sql, const QVariantList& params) {
    // Consecutive inserts with the same text, i.e. the same set of non-null columns, reuse one
    // prepared statement.
    if (!insert_ || sql != insertSql_) {
        insert_ = std::make_unique<QSqlQuery>(Sql::database(connection_));
        insertSql_ = sql;
        if (!insert_->prepare(sql)) {
            const QString error = insert_->lastError().text().trimmed();
            insert_.reset();
            throw DbError(error + QStringLiteral("\n\n") + sql);
        }
    }
    for (int i = 0; i < params.size(); ++i)
        insert_->bindValue(i, Sql::toDb(params.at(i)));
    if (!insert_->exec())
        throw DbError(insert_->lastError().text().trimmed() + QStringLiteral("\n\n") + sql);
}

QVariantList Query::keyValues(const Row& row, bool original) const {
    QVariantList out;
    const QVector<QVariant>& values =
        (original && row.status == RowStatus::Modified) ? row.original : row.values;
    for (const QString& k : keyFields_) {
        const int c = columnIndex(k);
        out << (c >= 0 ? values.at(c) : QVariant());
    }
    return out;
}

void Query::applyBatch() {
    requireBrowse();
    if (!hasPendingChanges())
        return;
    if (updateTable_.isEmpty() || keyFields_.isEmpty())
        throw DbError(QStringLiteral("%1: the query has no table to write to.").arg(objectName()));
    // Computed once per column set: a column is writable only when updateTable_ has a column of
    // that name, so joined or computed columns are never written.
    if (writable_.size() != columns_.size()) {
        const QSqlRecord tableRecord = Sql::database(connection_).record(updateTable_);
        writable_.fill(false, columns_.size());
        for (int i = 0; i < columns_.size(); ++i)
            writable_[i] = tableRecord.indexOf(columnNames_.at(i)) >= 0;
    }
    const QVector<bool>& writable = writable_;
    QString where;
    // Key fields {"id", "line"} give " where id = ? and line = ?".
    for (const QString& k : keyFields_)
        where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + k +
                 QStringLiteral(" = ?");

    // The markers are cleared only after commit, so a failing statement throws with deleted_ and
    // changed_ intact for another attempt or cancelBatch.
    Transaction transaction(connection_);
    for (const Row& row : deleted_)
        Sql::exec(connection_, QStringLiteral("delete from ") + updateTable_ + where, keyValues(row, false));
    for (const int index : changed_) {
        const Row& row = rows_.at(index);
        if (row.status == RowStatus::Modified) {
            QString set;
            QVariantList params;
            for (int i = 0; i < columns_.size(); ++i) {
                // Only writable columns whose value differs from the stored one are set; a row
                // whose only changes are in non-writable columns is skipped.
                if (!writable[i] || row.values.at(i) == row.original.at(i))
                    continue;
                set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + columnNames_.at(i) +
                       QStringLiteral(" = ?");
                params << row.values.at(i);
            }
            if (set.isEmpty())
                continue;
            params << keyValues(row, true);
            Sql::exec(connection_,
                      QStringLiteral("update ") + updateTable_ + QStringLiteral(" set ") + set + where,
                      params);
        } else if (row.status == RowStatus::Inserted) {
            QString cols;
            QString marks;
            QVariantList params;
            for (int i = 0; i < columns_.size(); ++i) {
                // Null values are left out of the insert, so the table's defaults fill those
                // columns.
                if (!writable[i] || row.values.at(i).isNull())
                    continue;
                cols += (cols.isEmpty() ? QString() : QStringLiteral(", ")) + columnNames_.at(i);
                marks += (marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?"));
                params << row.values.at(i);
            }
            execInsert(QStringLiteral("insert into ") + updateTable_ + QStringLiteral(" (") + cols +
                           QStringLiteral(") values (") + marks + QStringLiteral(")"),
                       params);
        }
    }
    transaction.commit();
    deleted_.clear();
    for (const int index : changed_) {
        Row& row = rows_[index];
        row.status = RowStatus::Unchanged;
        row.original.clear();
    }
    changed_.clear();
}

void Query::applyOrCancel() {
    try {
        // On any failure every pending change is discarded and the exception is passed on.
        applyBatch();
    } catch (...) {
        cancelBatch();
        throw;
    }
}

void Query::cancelBatch() {
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    // Deleted rows go back where they stood, the last deleted first; then the appended rows go.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        Row row = *it;
        // Reverse order restores the original order: deleting B, then C, both at position 2,
        // reinserts C at 2 and then B at 2, giving B, C. The position is clamped to the current
        // row count.
        const int at = qBound(0, row.position, static_cast<int>(rows_.size()));
        row.position = -1;
        rows_.insert(at, std::move(row));
    }
    deleted_.clear();
    QVector<Row> kept;
    kept.reserve(rows_.size());
    // After the deleted rows return, inserted rows are dropped and modified rows get their stored
    // values back.
    for (Row& row : rows_) {
        if (row.status == RowStatus::Inserted)
            continue;
        if (row.status == RowStatus::Modified) {
            row.values = row.original;
            row.original.clear();
            row.status = RowStatus::Unchanged;
        }
        kept.append(std::move(row));
    }
    rows_ = std::move(kept);
    changed_.clear();
    emit rowsReset();
    setCurrent(rows_.isEmpty() ? -1 : qBound(0, current_, recordCount() - 1));
}

// Undoes the pending change of one row: an inserted row is removed and a modified one restored,
// while an unchanged row is left as it is.
void Query::dropRow(int index) {
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    if (index < 0 || index >= rows_.size())
        return;
    Row& row = rows_[index];
    if (row.status == RowStatus::Inserted) {
        emit rowAboutToBeRemoved(index);
        rows_.remove(index);
        rowLeaves(index);
        emit rowRemoved(index);
        setCurrent(rows_.isEmpty() ? -1 : qMin(current_, recordCount() - 1));
    } else if (row.status == RowStatus::Modified) {
        row.values = row.original;
        row.original.clear();
        row.status = RowStatus::Unchanged;
        // The row stays where it is, so only its own index leaves changed_ and no others shift.
        changed_.removeOne(index);
        emit rowChanged(index);
    }
}

bool Query::locate(const QString& name, const QVariant& value, Qt::CaseSensitivity cs) {
    requireBrowse();
    const QueryField* f = field(name);
    // Values are compared in their string form, so 5 finds a stored "5"; a null value matches only
    // null cells.
    const QString wanted = value.toString();
    for (int i = 0; i < rows_.size(); ++i) {
        const QVariant& v = rows_.at(i).values.at(f->column_);
        if (v.isNull() != value.isNull())
            continue;
        if (v.toString().compare(wanted, cs) == 0) {
            setCurrent(i);
            return true;
        }
    }
    return false;
}

QVariantList Query::bookmark() const {
    if (!isActive() || current_ < 0 || current_ >= rows_.size())
        return {};
    // Without key fields the whole row is the bookmark, so of identical rows gotoBookmark finds
    // the first.
    if (keyFields_.isEmpty())
        return QVariantList(rows_.at(current_).values.begin(), rows_.at(current_).values.end());
    return keyValues(rows_.at(current_), false);
}

bool Query::gotoBookmark(const QVariantList& mark) {
    if (!isActive() || mark.isEmpty())
        return false;
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_.at(i);
        const QVariantList values =
            keyFields_.isEmpty() ? QVariantList(row.values.begin(), row.values.end()) : keyValues(row, false);
        if (values == mark) {
            setCurrent(i);
            return true;
        }
    }
    return false;
}
