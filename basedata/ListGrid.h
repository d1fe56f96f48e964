#pragma once

#include "GridFilterProxy.h"
#include "GridFooter.h"
#include "GridUpdatesOff.h"
#include "ListTotals.h"
#include "XlsxExport.h"

#include <QHash>
#include <QList>
#include <QWidget>

class FilterHeader;
class Query;
class QueryModel;
class QTableView;

// The grid of a list window ("cxGrid1"): a read-only table "cgdtv" over the window's query
// (whole rows, one at a time, the selection shown only while it has the focus, a row
// indicator), the column filter in its headers, the footer "cgdtvfooter" of summaries, the
// column widths kept over reloads of the rows, and the focused row in step with the query's
// current row both ways.
class ListGrid : public QWidget {
    Q_OBJECT
public:
    ListGrid(Query* query, QueryModel* model, QWidget* parent);

    // The columns in order, with widths (0 = default) and alignments (0 = the field's own).
    void addColumn(const QString& fieldName, int width = 0, Qt::Alignment alignment = {});
    // Shows the columns again, after their fields' labels changed.
    void showColumns();
    // The model column of a field, or -1.
    int column(const QString& fieldName) const;
    // Column headers centred.
    void centreHeaders();
    // A column that shows a text made from its stored value: the grid, its filter, its
    // sorting and the export see that text.
    void setDisplayText(const QString& fieldName, GridFilterProxy::DisplayText text);
    // The window's own filter of the rows; when the focused row is filtered out, the first
    // row shown takes the focus. `sqlCondition` is the same filter as an SQL condition on the
    // statement's columns, for the rows beyond the cap (empty: every row).
    void setRowFilter(GridFilterProxy::RowFilter filter, const QString& sqlCondition = QString());

    // Footer summaries under a field's column: a row count ("Count:0"; with `counts`, of the
    // rows whose value it accepts, `countsSql` being the same as an SQL condition) or a sum.
    // Where the query holds only the first rows of its statement (its cap), the summaries are
    // those of the whole statement, unless a column filter is on or a count has no SQL form:
    // then they count the listed rows. Either way the footer says so.
    void addFooterCount(const QString& fieldName, const QString& format = QStringLiteral("Count:0"),
                        GridFooter::CountsRow counts = {}, const QString& countsSql = QString());
    void addFooterSum(const QString& fieldName, const QString& format = QStringLiteral("0"));
    // The footer text under a field's column, and its line about the cap (empty while every
    // row is listed).
    QString footerText(const QString& fieldName) const;
    QString footerNote() const;
    // The rows of the statement when the query holds only the first of them, else 0.
    qint64 rowsBeyondCap() const;

    // Column filtering on when it is off and off when it is on; returns whether it is on.
    bool switchFiltering();
    // The column filter's popup for a column (as a click on its filter button opens it).
    void showFilterPopup(int column);
    // No column filter and no sort order.
    void clearFilterAndSort();

    // The rows as the grid lists them, for the export.
    XlsxExport::Sheet sheet(const QString& title) const;
    // Exports the list to an Excel file: every row of the statement (under the window's filter
    // of the rows), also those beyond the cap. Where the query holds only the first rows and a
    // column filter or a sort order is on, those work on the listed rows only: the user is
    // asked first whether to export them; false when declined.
    bool exportTo(const QString& file, const QString& title);
    // Stops following the query for a long run of changes, until the lock goes.
    GridUpdatesOff updatesOff() const;
    // The rows take the keyboard focus.
    void focusRows();

signals:
    void doubleClicked();

private:
    void applyColumnWidths();
    // The whole statement's row count and summaries, read when the query holds its cap (the
    // rows changed: read again; only the window's filter of the rows changed: what was read for
    // that filter since the rows last changed is used again).
    void countWhole(bool rowsChanged = true);
    // After a change of the listed rows: counted again (later, once) where the query is capped.
    void countWholeLater();
    // Rows added (delta > 0) or removed one by one: counts follow them.
    void followRows(qint64 delta);
    void showWhole();
    void syncViewToQuery(int row);
    void syncQueryToView();

    Query* query_;
    QueryModel* model_;
    QTableView* view_ = nullptr;
    GridFilterProxy* proxy_ = nullptr;
    FilterHeader* header_ = nullptr;
    GridFooter* footer_ = nullptr;
    QStringList columns_;
    QHash<QString, int> widths_; // column widths by field, kept over resets of the rows
    bool syncing_ = false;
    QHash<int, GridFilterProxy::DisplayText> displayTexts_; // by model column, for the export
    QString rowFilterSql_;
    struct FooterSql {
        int column;
        ListTotals::Summary summary;
        bool known; // the summary has an SQL form
    };
    QList<FooterSql> footerSql_;
    qint64 rowsInAll_ = 0;      // the statement's rows, when counted (the query at its cap)
    QHash<int, double> totals_; // the summaries of the whole statement, by model column
    struct Whole {
        qint64 rows;
        QHash<int, double> totals;
    };
    QHash<QString, Whole> wholeByFilter_; // by the SQL of the window's filter of the rows
    bool countQueued_ = false;
};
