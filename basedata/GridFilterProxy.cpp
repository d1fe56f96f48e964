#include "GridFilterProxy.h"

#include <QSet>

#include <algorithm>

GridFilterProxy::GridFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(Qt::EditRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(true);
}

void GridFilterProxy::setCondition(int column, const Condition& condition) {
    conditions_.insert(column, condition);
    invalidateFilter();
}

void GridFilterProxy::clearCondition(int column) {
    if (conditions_.remove(column) > 0)
        invalidateFilter();
}

void GridFilterProxy::clearConditions() {
    if (conditions_.isEmpty())
        return;
    conditions_.clear();
    invalidateFilter();
}

void GridFilterProxy::setRowFilter(RowFilter filter) {
    rowFilter_ = std::move(filter);
    invalidateFilter();
}

void GridFilterProxy::setAlignment(int column, Qt::Alignment alignment) {
    alignments_.insert(column, alignment);
}

void GridFilterProxy::setDisplayText(int column, DisplayText text) {
    displayTexts_.insert(column, std::move(text));
    invalidate();
}

QString GridFilterProxy::sourceText(const QModelIndex& sourceIndex) const {
    const auto it = displayTexts_.constFind(sourceIndex.column());
    if (it != displayTexts_.constEnd())
        return (*it)(sourceIndex.data(Qt::EditRole));
    return sourceIndex.data(Qt::DisplayRole).toString();
}

QVariant GridFilterProxy::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) {
        const auto it = alignments_.constFind(index.column());
        if (it != alignments_.constEnd())
            return QVariant(*it | Qt::AlignVCenter);
    }
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() &&
        displayTexts_.contains(index.column()))
        return sourceText(mapToSource(index));
    return QSortFilterProxyModel::data(index, role);
}

bool GridFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (displayTexts_.contains(left.column()))
        return sourceText(left).compare(sourceText(right), Qt::CaseInsensitive) < 0;
    return QSortFilterProxyModel::lessThan(left, right);
}

bool GridFilterProxy::accepts(int sourceRow, int skipColumn) const {
    if (rowFilter_ && !rowFilter_(sourceRow))
        return false;
    const QAbstractItemModel* source = sourceModel();
    for (auto it = conditions_.constBegin(); it != conditions_.constEnd(); ++it) {
        if (it.key() == skipColumn)
            continue;
        const QString text = sourceText(source->index(sourceRow, it.key()));
        switch (it->kind) {
        case Condition::Equals:
            if (text != it->text)
                return false;
            break;
        case Condition::Blanks:
            if (!text.isEmpty())
                return false;
            break;
        case Condition::NonBlanks:
            if (text.isEmpty())
                return false;
            break;
        }
    }
    return true;
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return (conditions_.isEmpty() && !rowFilter_) || accepts(sourceRow, -1);
}

QStringList GridFilterProxy::distinctTexts(int column) const {
    const QAbstractItemModel* source = sourceModel();
    QSet<QString> seen;
    QStringList out;
    for (int r = 0; r < source->rowCount(); ++r) {
        if (!accepts(r, column))
            continue;
        const QString text = sourceText(source->index(r, column));
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        out << text;
    }
    std::sort(out.begin(), out.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return out;
}
