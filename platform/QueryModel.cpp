#include "QueryModel.h"

#include "Query.h"

#include <QDateTime>

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent), query_(query) {
    connect(query, &Query::rowsReset, this, [this] {
        if (disabled_ > 0)
            return;
        beginResetModel();
        rebuildColumns();
        endResetModel();
    });
    connect(query, &Query::rowAboutToBeInserted, this, [this](int row) {
        if (disabled_ == 0)
            beginInsertRows(QModelIndex(), row, row);
    });
    connect(query, &Query::rowInserted, this, [this] {
        if (disabled_ == 0)
            endInsertRows();
    });
    connect(query, &Query::rowAboutToBeRemoved, this, [this](int row) {
        if (disabled_ == 0)
            beginRemoveRows(QModelIndex(), row, row);
    });
    connect(query, &Query::rowRemoved, this, [this] {
        if (disabled_ == 0)
            endRemoveRows();
    });
    connect(query, &Query::rowChanged, this, [this](int row) {
        if (disabled_ == 0 && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    rebuildColumns();
}

void QueryModel::setColumns(const QStringList& fieldNames) {
    beginResetModel();
    wanted_ = fieldNames;
    rebuildColumns();
    endResetModel();
}

void QueryModel::disableControls() {
    if (disabled_++ == 0)
        beginResetModel();
}

void QueryModel::enableControls() {
    if (disabled_ == 0 || --disabled_ > 0)
        return;
    rebuildColumns();
    endResetModel();
}

void QueryModel::rebuildColumns() {
    columns_.clear();
    if (!query_)
        return;
    if (wanted_.isEmpty()) {
        for (QueryField* f : query_->fields())
            if (f->isVisible())
                columns_ << f;
        return;
    }
    for (const QString& name : wanted_)
        if (QueryField* f = query_->findField(name))
            columns_ << f;
}

QueryField* QueryModel::fieldAt(int column) const {
    return column >= 0 && column < columns_.size() ? columns_.at(column) : nullptr;
}

int QueryModel::columnOf(const QString& fieldName) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i)->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !query_ ? 0 : query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString QueryModel::displayText(const QueryField* field, const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (field->kind()) {
    case FieldKind::Boolean: {
        const QString s = value.toString();
        const bool on =
            value.typeId() == QMetaType::QString
                ? (s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                : value.toBool();
        return on ? QStringLiteral("\u2714") : QString();
    }
    case FieldKind::DateTime: {
        const QString s = value.toString();
        return s.endsWith(QLatin1String(" 00:00:00")) ? s.left(s.size() - 9) : s;
    }
    default:
        return value.toString();
    }
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query_)
        return QVariant();
    const QueryField* f = fieldAt(index.column());
    if (!f)
        return QVariant();
    const int column = query_->columnIndex(f->fieldName());
    const QVariant v = query_->value(index.row(), column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayText(f, v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        if (f->isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (f->kind() == FieldKind::Boolean)
            return QVariant(Qt::AlignCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return QVariant();
    const QueryField* f = fieldAt(section);
    return f ? f->displayLabel() : QVariant();
}
