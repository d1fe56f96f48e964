/*
 * Ties a read-only table view, through a filtering and sorting proxy, to the window's query model,
 * with a filter header, a row indicator and a footer of summaries. The view's focused row and the
 * query's current record follow each other in both directions, and `syncing_` stops each change
 * from echoing back. When the query holds exactly its cap of rows, `countWhole` asks ListTotals
 * for the whole statement's count and summaries under the window's SQL row filter, and caches them
 * per filter. `followRows` and `countWholeLater` keep those counts current as rows change, and
 * `showWhole` tells the footer whether they stand for the listed rows. Export follows the same cap
 * rules.
 */
#include "ListGrid.h"

#include "Errors.h"
#include "FilterHeader.h"
#include "GridExport.h"
#include "GridScrollBar.h"
#include "MsgBox.h"
#include "Query.h"
#include "QueryModel.h"
#include "RowIndicator.h"

#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

ListGrid::ListGrid(Query* query, QueryModel* model, QWidget* parent)
    : QWidget(parent), query_(query), model_(model) {
    setObjectName(QStringLiteral("cxGrid1"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("cgdtv"));
    // The view sees the proxy and `model_` only feeds it. Column numbers taken from `model_`
    // (`fieldAt`, `columnOf`) are also used as view columns, so the proxy is expected to keep the
    // model's column order.
    proxy_ = new GridFilterProxy(this);
    proxy_->setSourceModel(model_);
    header_ = new FilterHeader(view_);
    view_->setHorizontalHeader(header_);
    view_->setVerticalHeader(new RowIndicator(view_));
    GridScrollBar::fit(view_);
    view_->setModel(proxy_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setWordWrap(false);
    view_->setTabKeyNavigation(false);
    // The selection is shown only while the grid has the focus.
    QPalette p = view_->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
    view_->setPalette(p);
    header_->setSortIndicatorClearable(true);
    // A QTableView with sorting enabled sorts at once by the header's sort indicator section.
    // Setting the indicator to -1 first keeps the statement's own order until the user sorts, and
    // the clearable indicator lets a later click return to that order.
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
    box->addWidget(view_, 1);

    footer_ = new GridFooter(view_, this);
    footer_->setObjectName(QStringLiteral("cgdtvfooter"));
    box->addWidget(footer_);

    connect(view_, &QTableView::doubleClicked, this, &ListGrid::doubleClicked);
    // The focused row moves the query. The row indicator's viewport is then repainted so it is
    // drawn again for the new current row.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        syncQueryToView();
        view_->verticalHeader()->viewport()->update();
    });
    connect(query_, &Query::currentChanged, this, &ListGrid::syncViewToQuery);
    connect(header_, &FilterHeader::filterButtonClicked, this,
            [this](int column) { showFilterPopup(column); });
    // A width the user drags is remembered by field name, so `applyColumnWidths` restores it after
    // the rows are reloaded. The widths that `applyColumnWidths` sets also pass through here and
    // simply store the same value again.
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (const QueryField* f = model_->fieldAt(logical))
            widths_.insert(f->fieldName(), size);
    });
    // A reload loses the view's widths and its current index. Both are restored from `widths_` and
    // the query's record number, and the whole statement is counted again.
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        syncViewToQuery(query_->recNo());
        countWhole();
    });
    // Rows written or removed one by one: the whole statement's counts follow.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { followRows(last - first + 1); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { followRows(-(last - first + 1)); });
    connect(model_, &QAbstractItemModel::dataChanged, this, &ListGrid::countWholeLater);
    // A column filter switches the footer between the whole statement and the listed rows.
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, &ListGrid::showWhole);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, &ListGrid::showWhole);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &ListGrid::showWhole);
}

// ---------------------------------------------------------------- columns

void ListGrid::addColumn(const QString& fieldName, int width, Qt::Alignment alignment) {
    columns_ << fieldName;
    // The model's column list is replaced by the whole list each time. A field's position in
    // `columns_` is its model column, and its alignment is set on the proxy under that number.
    model_->setColumns(columns_);
    if (width > 0)
        widths_.insert(fieldName, width);
    if (alignment)
        proxy_->setAlignment(static_cast<int>(columns_.size()) - 1, alignment);
    applyColumnWidths();
}

void ListGrid::showColumns() {
    // Setting the same list again makes the model rebuild its headers from the fields' current
    // labels.
    model_->setColumns(columns_);
    applyColumnWidths();
}

void ListGrid::applyColumnWidths() {
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QueryField* f = model_->fieldAt(c);
        // A field with no stored width, or a column with no field, keeps the width it has.
        const auto it = f ? widths_.constFind(f->fieldName()) : widths_.constEnd();
        if (it != widths_.constEnd())
            view_->setColumnWidth(c, *it);
    }
}

int ListGrid::column(const QString& fieldName) const {
    return model_->columnOf(fieldName);
}

void ListGrid::centreHeaders() {
    header_->setDefaultAlignment(Qt::AlignCenter);
}

void ListGrid::setDisplayText(const QString& fieldName, GridFilterProxy::DisplayText text) {
    // The text is also kept by model column, because the statement export reads rows that the
    // proxy never held. A field that is not a column is stored under -1.
    displayTexts_.insert(column(fieldName), text);
    proxy_->setDisplayText(column(fieldName), std::move(text));
}

void ListGrid::setRowFilter(GridFilterProxy::RowFilter filter, const QString& sqlCondition) {
    rowFilterSql_ = sqlCondition;
    proxy_->setRowFilter(std::move(filter));
    // A filter that removes the focused row leaves no valid current index, so the first row still
    // shown is focused.
    if (!view_->currentIndex().isValid() && proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
    // Only the window's filter changed, not the rows. Passing false keeps the cache, so going back
    // to a filter counted earlier costs no query.
    if (rowsInAll_ > 0)
        countWhole(false);
}

// ---------------------------------------------------------------- footer

void ListGrid::addFooterCount(const QString& fieldName, const QString& format, GridFooter::CountsRow counts,
                              const QString& countsSql) {
    // A plain count always has an SQL form, but a count with its own row test has one only when
    // `countsSql` is given. For example, with `counts` set and `countsSql` empty, `known` is
    // false, and `showWhole` then gives the footer no statement totals.
    const bool known = !counts || !countsSql.isEmpty();
    footerSql_.append(FooterSql{
        column(fieldName), ListTotals::Summary{ListTotals::Summary::Count, fieldName, countsSql}, known});
    footer_->addSummary(column(fieldName), GridFooter::Count, format, std::move(counts));
}

void ListGrid::addFooterSum(const QString& fieldName, const QString& format) {
    footerSql_.append(
        FooterSql{column(fieldName), ListTotals::Summary{ListTotals::Summary::Sum, fieldName, {}}, true});
    footer_->addSummary(column(fieldName), GridFooter::Sum, format);
}

QString ListGrid::footerText(const QString& fieldName) const {
    return footer_->text(column(fieldName));
}

QString ListGrid::footerNote() const {
    return footer_->note();
}

// With a cap of 1000, 1000 rows listed and 2500 counted, this returns 2500. It returns 0 when
// nothing was counted, that is, when the query is below its cap.
qint64 ListGrid::rowsBeyondCap() const {
    return rowsInAll_ > model_->rowCount() ? rowsInAll_ : 0;
}

void ListGrid::countWhole(bool rowsChanged) {
    countQueued_ = false;
    rowsInAll_ = 0;
    totals_.clear();
    if (rowsChanged)
        wholeByFilter_.clear();
    const int cap = query_->maxRecords();
    const auto known = wholeByFilter_.constFind(rowFilterSql_);
    if (known != wholeByFilter_.constEnd()) {
        rowsInAll_ = known->rows;
        totals_ = known->totals;
    } else if (query_->isActive() && cap > 0 && model_->rowCount() >= cap) {
        QList<ListTotals::Summary> summaries;
        for (const FooterSql& f : footerSql_)
            if (f.known)
                summaries << f.summary;
        try {
            const QList<double> values = ListTotals::totals(query_->connectionName(), query_->sql(),
                                                            query_->params(), rowFilterSql_, summaries);
            int at = 0;
            // The first value counts every row of the statement without the row filter, and the
            // next values follow the known summaries in order. For example, with footers [Count A
            // known, Count B unknown, Sum C known], the values are [all, a, c], and `totals_`
            // becomes {A: a, C: c}.
            rowsInAll_ = static_cast<qint64>(values.value(at++));
            for (const FooterSql& f : footerSql_)
                if (f.known)
                    totals_.insert(f.column, values.value(at++));
            wholeByFilter_.insert(rowFilterSql_, Whole{rowsInAll_, totals_});
        } catch (const AppError& e) {
            // Runs when the rows are read, outside any handler: the error is shown here, the
            // footer counts the listed rows.
            rowsInAll_ = 0;
            totals_.clear();
            Prompt::errorBox(e.message());
        }
    }
    showWhole();
}

void ListGrid::followRows(qint64 delta) {
    // A row recorded or removed at a time (the redemption window records one a scan): plain
    // counts of every row follow it without counting the whole statement again.
    bool plain = rowsInAll_ > 0 && rowFilterSql_.isEmpty();
    for (const FooterSql& f : footerSql_)
        plain = plain && f.summary.kind == ListTotals::Summary::Count && f.summary.condition.isEmpty();
    if (!plain) {
        countWholeLater();
        return;
    }
    rowsInAll_ += delta;
    for (const FooterSql& f : footerSql_)
        totals_.insert(f.column, static_cast<double>(rowsInAll_));
    // Counts cached for other filters no longer hold after the rows change, so the cache keeps
    // just the adjusted entry.
    wholeByFilter_.clear();
    wholeByFilter_.insert(rowFilterSql_, Whole{rowsInAll_, totals_});
    showWhole();
}

void ListGrid::countWholeLater() {
    const int cap = query_->maxRecords();
    // There is nothing to count when a count is already queued, the query has no cap, the model's
    // controls are disabled, or nothing was counted and the rows are below the cap.
    if (countQueued_ || cap <= 0 || model_->controlsDisabled() ||
        (rowsInAll_ == 0 && model_->rowCount() < cap))
        return;
    countQueued_ = true;
    // Deferring to the event loop turns a burst of changes into a single count. The flag is tested
    // again because a direct `countWhole`, such as the one after a model reset, clears it and
    // makes the queued run unneeded.
    QTimer::singleShot(0, this, [this] {
        if (countQueued_)
            countWhole();
    });
}

void ListGrid::showWhole() {
    // The totals stand for what the grid lists only while no column filter picks among the
    // listed rows and every summary has them.
    bool whole = !proxy_->isFiltered();
    for (const FooterSql& f : footerSql_)
        whole = whole && f.known;
    // The footer gets the listed rows, the statement's rows (0 when uncounted) and either the
    // totals or an empty hash.
    footer_->setWhole(model_->rowCount(), rowsInAll_, whole ? totals_ : QHash<int, double>());
}

// ---------------------------------------------------------------- column filter, export, focus

bool ListGrid::switchFiltering() {
    // The switch follows whether the header shows filter buttons now.
    const bool on = !header_->filterButtons();
    header_->setFiltering(on);
    return on;
}

void ListGrid::showFilterPopup(int column) {
    header_->showFilterPopup(column);
}

void ListGrid::clearFilterAndSort() {
    proxy_->clearConditions();
    // An indicator of -1 with `sort(-1)` puts the proxy back in the source's order. The header
    // viewport is repainted so its buttons and sort mark are drawn again.
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->sort(-1);
    header_->viewport()->update();
}

XlsxExport::Sheet ListGrid::sheet(const QString& title) const {
    return GridExport::sheet(title, header_, proxy_, model_);
}

bool ListGrid::exportTo(const QString& file, const QString& title) {
    const qint64 inAll = rowsBeyondCap();
    // When the query is not capped, the listed rows are the whole statement, so the sheet is built
    // from the view as it stands.
    if (inAll == 0) {
        XlsxExport::write(file, sheet(title));
        return true;
    }
    if (proxy_->isFiltered() || proxy_->sortColumn() >= 0) {
        const QString listed = QString::number(model_->rowCount());
        // A column filter or sort works only on the listed rows. For 1000 listed of 2500 with a
        // sort on, the user is asked whether to export just the 1000, and a decline writes
        // nothing.
        if (MsgBox(QStringLiteral("0383"), QStringLiteral("011"), Prompt::QuestionYesNoDefNo,
                   {listed, QString::number(inAll), listed}) != Prompt::IdYes)
            return false;
        XlsxExport::write(file, sheet(title));
        return true;
    }
    // The rows are read again from the database through the statement under the window's SQL row
    // filter, with the kept display texts applied by model column.
    XlsxExport::write(file, GridExport::statementSheet(
                                title, header_, model_, displayTexts_, query_->connectionName(),
                                ListTotals::rowsSql(query_->sql(), rowFilterSql_), query_->params()));
    return true;
}

GridUpdatesOff ListGrid::updatesOff() const {
    // The returned object takes the model and the view. While the model reports its controls
    // disabled, the syncs and the deferred count here do nothing.
    return GridUpdatesOff(model_, view_);
}

void ListGrid::focusRows() {
    view_->setFocus();
}

// ---------------------------------------------------------------- grid and query in step

void ListGrid::syncViewToQuery(int row) {
    if (syncing_ || model_->controlsDisabled())
        return;
    syncing_ = true;
    // A row outside the model, such as -1 from an empty or closed query, clears the view's current
    // index.
    const QModelIndex at =
        row >= 0 && row < model_->rowCount() ? proxy_->mapFromSource(model_->index(row, 0)) : QModelIndex();
    view_->setCurrentIndex(at);
    syncing_ = false;
}

void ListGrid::syncQueryToView() {
    // The query is moved only while it browses, so a row being inserted or edited is never left by
    // a click in the grid.
    if (syncing_ || model_->controlsDisabled() || !query_->isActive() ||
        query_->state() != Query::State::Browse)
        return;
    // Sorting and filtering reorder rows, so the view's row is mapped back to the model's row,
    // which is the query's record number.
    const QModelIndex at = proxy_->mapToSource(view_->currentIndex());
    if (!at.isValid() || at.row() == query_->recNo())
        return;
    syncing_ = true;
    query_->setRecNo(at.row());
    syncing_ = false;
}
