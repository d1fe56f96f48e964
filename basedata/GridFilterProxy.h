#pragma once

#include <QHash>
#include <QSortFilterProxyModel>

#include <functional>

// Filters the rows of a list in memory by conditions on their columns (all of them must
// hold) and sorts them by a column. Also centres or aligns columns as a window asks.
class GridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    struct Condition {
        enum Kind { Equals, Blanks, NonBlanks };
        Kind kind = Equals;
        QString text; // Equals: the displayed text a row must show
    };

    explicit GridFilterProxy(QObject* parent = nullptr);

    void setCondition(int column, const Condition& condition);
    void clearCondition(int column);
    void clearConditions();
    bool hasCondition(int column) const { return conditions_.contains(column); }
    bool isFiltered() const { return !conditions_.isEmpty(); }

    // A window's own filter of the rows (of the source model), in force under the column
    // conditions and untouched when they are cleared; an empty function lets every row through.
    using RowFilter = std::function<bool(int sourceRow)>;
    void setRowFilter(RowFilter filter);

    // The distinct texts of a column among the source rows that the other columns' conditions let
    // through, sorted.
    QStringList distinctTexts(int column) const;

    void setAlignment(int column, Qt::Alignment alignment);
    // A column that shows a text made from its stored value (a code shown as its description):
    // the grid, its filter, its sorting and whatever reads the grid's texts see that text.
    using DisplayText = std::function<QString(const QVariant& value)>;
    void setDisplayText(int column, DisplayText text);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool accepts(int sourceRow, int skipColumn) const;
    // The text a source cell shows.
    QString sourceText(const QModelIndex& sourceIndex) const;
    QHash<int, Condition> conditions_;
    QHash<int, DisplayText> displayTexts_;
    QHash<int, Qt::Alignment> alignments_;
    RowFilter rowFilter_;
};
