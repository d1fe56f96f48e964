#pragma once

#include <QHash>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>

class QTableView;
class QueryModel;

// Stops a grid following its query while a long run of changes goes on; the grid shows the
// rows again however the scope is left.
class GridUpdatesOff {
public:
    GridUpdatesOff(QueryModel* model, QWidget* view);
    ~GridUpdatesOff();
    GridUpdatesOff(const GridUpdatesOff&) = delete;
    GridUpdatesOff& operator=(const GridUpdatesOff&) = delete;

private:
    QueryModel* model_;
    QWidget* view_;
};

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

// The column headers of a grid; with column filtering on, each header shows a filter
// button at its right end whose click asks for the column's filter.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    void setFilterButtons(bool on);
    bool filterButtons() const { return buttons_; }
    // Column filtering on or off; switched off, the grid's filter proxy (the header's model)
    // lists every row again.
    void setFiltering(bool on);
    // The column filter's popup under a column's header: (All), (Blanks), (NonBlanks) and
    // the texts of the column among the rows the other columns' conditions let through;
    // a click sets the column's condition.
    void showFilterPopup(int logicalIndex);
    // The button's rectangle of a section, in the header's coordinates.
    QRect buttonRect(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex, const QPoint& globalPos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool buttons_ = false;
    bool pressedOnButton_ = false;
};

// A grid's scroll bar that paints a picture of itself kept from its last painting while
// nothing it shows has changed. An item view lays out its scroll bars again whenever its
// rows change (a row added, the counts reloaded), and the style paints a scroll bar anew
// each time at about the cost of all the rows; the picture costs a copy. Under the mouse
// or while pressed, the bar is painted as usual (hover and pressed looks are not kept).
class GridScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit GridScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Gives both scroll bars of a grid this behaviour.
    static void fit(QAbstractScrollArea* grid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the picture shows: the style's input and the device.
    struct Shown {
        QRect rect;
        int state = 0;
        int minimum = 0;
        int maximum = 0;
        int pageStep = 0;
        int singleStep = 0;
        int position = 0;
        bool upsideDown = false;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        qreal pixelRatio = 0;
        bool operator==(const Shown& o) const;
    };
    QPixmap picture_;
    Shown shown_;
};

// The row indicator: a narrow column left of the rows marking the focused row.
class RowIndicator : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicator(QTableView* view);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QTableView* view_;
};

// The footer row of a grid: summaries of the listed rows, each under its column.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    enum Kind { Count, Sum };
    // The view's model must be set: the footer follows its rows.
    explicit GridFooter(QTableView* view, QWidget* parent = nullptr);

    // `format` in the manner of FormatFloat: literal text, then the number pattern
    // ("Count:0", "0.00", "#,##0"). Summaries are keyed by the model column they sit under.
    // A count with `counts` set counts only the listed rows whose value under the column it
    // accepts.
    using CountsRow = std::function<bool(const QVariant& value)>;
    void addSummary(int column, Kind kind, const QString& format, CountsRow counts = {});
    void clearSummaries();
    // The text shown under a column (empty when it has no summary).
    QString text(int column) const;
    // How the summary under a column stands: as the column's values, a sum on the right and a
    // count on the left while there are none.
    Qt::Alignment alignment(int column) const;

    static QString formatNumber(const QString& format, double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Summary {
        int column;
        Kind kind;
        QString format;
        CountsRow counts;
    };
    QTableView* view_;
    QList<Summary> summaries_;
};
