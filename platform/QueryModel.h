#pragma once

#include "Query.h"

#include <QAbstractTableModel>
#include <QPointer>

// A read-only table model over a Query: one column per visible field, headed by its
// display label. Follows the query's rows as they are read, appended, changed and removed.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return query_; }
    // The fields shown, in order; by default every visible field of the query.
    void setColumns(const QStringList& fieldNames);
    QueryField* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // While disabled the model follows no change of the query (a long run of appends or
    // writes); enabling it again shows the query's rows as they then are. Calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // The text a cell shows (Booleans as a tick, dates as "yyyy-MM-dd", times kept).
    static QString displayText(const QueryField* field, const QVariant& value);

private:
    void rebuildColumns();
    QPointer<Query> query_;
    QStringList wanted_;
    QList<QueryField*> columns_;
    int disabled_ = 0;
};
