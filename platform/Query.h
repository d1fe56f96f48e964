#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class Query;
namespace Sql {
class Prepared;
}

enum class FieldKind { Text, Memo, Integer, SmallInt, Float, Bcd, DateTime, Boolean };

// One column of a query. A persistent field is declared by the window that owns the query
// (its object name is the query's name followed by the column: "qyct_team"); its display
// label is one of the window texts. Columns without a declared field get a dynamic one.
class QueryField : public QObject {
    Q_OBJECT
public:
    QueryField(Query* query, const QString& fieldName, FieldKind kind, int size = 0,
               const QString& displayLabel = QString(), bool persistent = true);

    Query* query() const;
    const QString& fieldName() const { return fieldName_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }
    bool isPersistent() const { return persistent_; }

    // The label shown for the field: its display label, or the column name when it has none.
    QString displayLabel() const { return label_.isEmpty() ? fieldName_ : label_; }
    const QString& rawDisplayLabel() const { return label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }

    // Tag 3 or more marks a field the list windows require.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isNumeric() const;

    // The value on the current row.
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    void setValue(const QVariant& value);

private:
    friend class Query;
    QString fieldName_;
    FieldKind kind_;
    int size_;
    QString label_;
    bool persistent_;
    int tag_ = 0;
    bool visible_ = true;
    int column_ = -1;
};

// A query with a client-side cache, in the manner of a batch-optimistic record set:
// rows are read at open (at most maxRecords); appends, edits and deletions are posted
// into the cache and reach the database only when applyBatch writes them all in one
// transaction. cancelBatch drops them. The current row is the cursor for field access.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowStatus { Unchanged, Inserted, Modified };

    explicit Query(QObject* parent, const QString& name = QString(),
                   const QString& connection = QStringLiteral("ado"));
    ~Query() override;

    const QString& connectionName() const { return connection_; }
    void setConnectionName(const QString& connection) { connection_ = connection; }

    // The statement, with "?" for each bound value.
    void setSql(const QString& sql, const QVariantList& params = {});
    const QString& sql() const { return sql_; }
    const QVariantList& params() const { return params_; }
    // At most `max` rows are read (0: all); the cap is added to the statement as a limit.
    void setMaxRecords(int max) { maxRecords_ = max; }
    int maxRecords() const { return maxRecords_; }
    // Where applyBatch writes, and the columns that identify a row there.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    const QString& updateTable() const { return updateTable_; }

    void open();
    // The statement with the cap of maxRecords as its limit (unchanged when it has one).
    static QString limitedSql(const QString& sql, int maxRecords);
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    // Reads the rows again and returns to the row with the same key values, when there is one.
    void refresh();
    // Reads the rows again; when they are as many as before, with the same columns, only
    // the values change (each changed row is announced by rowChanged, no reset), else the
    // query is opened anew.
    void reread();
    // Runs the statement as a command; returns the number of rows it changed.
    int execSql();

    // Navigation; rows are counted from 0.
    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int recNo() const { return current_; }
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // Fields.
    QueryField* field(const QString& name) const; // throws DbError when there is none
    QueryField* findField(const QString& name) const;
    QList<QueryField*> fields() const; // in column order (after open)
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const QStringList& columnNames() const { return columnNames_; }
    int columnIndex(const QString& name) const;
    QVariant value(int row, int column) const;
    QVariant value(const QString& name) const;
    QString text(const QString& name) const;
    RowStatus rowStatus(int row) const;
    // The value of a column on the current row as it was read from the database, before
    // any change in the cache; null for a row appended and not yet written.
    QVariant originalValue(const QString& name) const;

    // Editing the current row.
    State state() const { return state_; }
    void append(); // a new row at the end becomes current, in Insert state
    // A row already stored in the database by other means, added at the end as if read
    // (column name -> value; missing columns are NULL); it becomes current.
    void appendStored(const QVariantMap& values);
    void edit();
    void setValue(const QString& name, const QVariant& value);
    void post();
    void cancel();
    void deleteRecord(); // removes the current row into the cache of deletions
    bool hasPendingChanges() const;
    // Writes every cached change in one transaction. On failure the database is left as
    // it was, the cache is kept and DbError is thrown.
    void applyBatch();
    // applyBatch; when the write fails the cache drops its changes too (the rows show what
    // is stored) and the error goes on.
    void applyOrCancel();
    // Drops every cached change: edited rows get their read values back, appended rows
    // go, deleted rows come back.
    void cancelBatch();
    // Drops the cached change of one row only (an appended row that failed to write).
    void dropRow(int row);

    // Look-up.
    bool locate(const QString& name, const QVariant& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    QVariantList bookmark() const; // the key values of the current row (all values without keys)
    bool gotoBookmark(const QVariantList& bookmark);

signals:
    void opened();
    void closed();
    void rowsReset();
    // Each row inserted or removed is announced before the change and reported after it
    // (as a model's begin/end pair).
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);

private:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowStatus status = RowStatus::Unchanged;
        int position = -1; // of a deleted row: where it stood, so that cancelBatch puts it back there
    };
    void requireActive() const;
    void requireBrowse();
    void setCurrent(int row);
    QVariantList keyValues(const Row& row, bool original) const;
    // The list of changed rows follows a row leaving the cache.
    void rowLeaves(int row);
    void markChanged(int row);
    // Runs an insert, prepared once for a run of inserts with the same columns.
    void execInsert(const QString& sql, const QVariantList& params);

    QString connection_;
    QString sql_;
    QVariantList params_;
    int maxRecords_ = 0;
    QString updateTable_;
    QStringList keyFields_;
    // Which columns of the rows read exist in the update table; found at the first write
    // after an open, so that a run of single-row writes does not ask the database each time.
    QVector<bool> writable_;

    State state_ = State::Inactive;
    QStringList columnNames_;
    QVector<QueryField*> columns_;
    QList<QueryField*> declared_;
    QVector<Row> rows_;
    QVector<Row> deleted_;
    // The rows appended or modified in the cache, in ascending order, so that a write
    // after each of many appends does not scan the whole cache.
    QVector<int> changed_;
    QString insertSql_;
    std::unique_ptr<QSqlQuery> insert_;
    // The statement reread() runs again and again (the counts after each redemption).
    std::unique_ptr<Sql::Prepared> reread_;
    Row beforeEdit_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
};
