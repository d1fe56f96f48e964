#include "ListGrid.h"

#include "FilterHeader.h"
#include "GridExport.h"
#include "GridScrollBar.h"
#include "Query.h"
#include "QueryModel.h"
#include "RowIndicator.h"

#include <QTableView>
#include <QVBoxLayout>

ListGrid::ListGrid(Query* query, QueryModel* model, QWidget* parent)
    : QWidget(parent), query_(query), model_(model) {
    setObjectName(QStringLiteral("cxGrid1"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("cgdtv"));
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
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
    box->addWidget(view_, 1);

    footer_ = new GridFooter(view_, this);
    footer_->setObjectName(QStringLiteral("cgdtvfooter"));
    box->addWidget(footer_);

    connect(view_, &QTableView::doubleClicked, this, &ListGrid::doubleClicked);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        syncQueryToView();
        view_->verticalHeader()->viewport()->update();
    });
    connect(query_, &Query::currentChanged, this, &ListGrid::syncViewToQuery);
    connect(header_, &FilterHeader::filterButtonClicked, this,
            [this](int column) { showFilterPopup(column); });
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (const QueryField* f = model_->fieldAt(logical))
            widths_.insert(f->fieldName(), size);
    });
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        syncViewToQuery(query_->recNo());
    });
}

// ---------------------------------------------------------------- columns

void ListGrid::addColumn(const QString& fieldName, int width, Qt::Alignment alignment) {
    columns_ << fieldName;
    model_->setColumns(columns_);
    if (width > 0)
        widths_.insert(fieldName, width);
    if (alignment)
        proxy_->setAlignment(static_cast<int>(columns_.size()) - 1, alignment);
    applyColumnWidths();
}

void ListGrid::showColumns() {
    model_->setColumns(columns_);
    applyColumnWidths();
}

void ListGrid::applyColumnWidths() {
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QueryField* f = model_->fieldAt(c);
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
    proxy_->setDisplayText(column(fieldName), std::move(text));
}

void ListGrid::setRowFilter(GridFilterProxy::RowFilter filter) {
    proxy_->setRowFilter(std::move(filter));
    if (!view_->currentIndex().isValid() && proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
}

// ---------------------------------------------------------------- footer

void ListGrid::addFooterCount(const QString& fieldName, const QString& format, GridFooter::CountsRow counts) {
    footer_->addSummary(column(fieldName), GridFooter::Count, format, std::move(counts));
}

void ListGrid::addFooterSum(const QString& fieldName, const QString& format) {
    footer_->addSummary(column(fieldName), GridFooter::Sum, format);
}

QString ListGrid::footerText(const QString& fieldName) const {
    return footer_->text(column(fieldName));
}

// ---------------------------------------------------------------- column filter, export, focus

bool ListGrid::switchFiltering() {
    const bool on = !header_->filterButtons();
    header_->setFiltering(on);
    return on;
}

void ListGrid::showFilterPopup(int column) {
    header_->showFilterPopup(column);
}

void ListGrid::clearFilterAndSort() {
    proxy_->clearConditions();
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->sort(-1);
    header_->viewport()->update();
}

XlsxExport::Sheet ListGrid::sheet(const QString& title) const {
    return GridExport::sheet(title, header_, proxy_, model_);
}

GridUpdatesOff ListGrid::updatesOff() const {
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
    const QModelIndex at =
        row >= 0 && row < model_->rowCount() ? proxy_->mapFromSource(model_->index(row, 0)) : QModelIndex();
    view_->setCurrentIndex(at);
    syncing_ = false;
}

void ListGrid::syncQueryToView() {
    if (syncing_ || model_->controlsDisabled() || !query_->isActive() ||
        query_->state() != Query::State::Browse)
        return;
    const QModelIndex at = proxy_->mapToSource(view_->currentIndex());
    if (!at.isValid() || at.row() == query_->recNo())
        return;
    syncing_ = true;
    query_->setRecNo(at.row());
    syncing_ = false;
}
