#include "GridFooter.h"

#include "Catalogue.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
    fitHeight();
    setAutoFillBackground(true);
    auto repaint = [this] { update(); };
    QHeaderView* header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // The rows listed change: the summaries follow.
    if (QAbstractItemModel* m = view->model()) {
        connect(m, &QAbstractItemModel::rowsInserted, this, repaint);
        connect(m, &QAbstractItemModel::rowsRemoved, this, repaint);
        connect(m, &QAbstractItemModel::modelReset, this, repaint);
        connect(m, &QAbstractItemModel::layoutChanged, this, repaint);
        connect(m, &QAbstractItemModel::dataChanged, this, repaint);
    }
}

void GridFooter::addSummary(int column, Kind kind, const QString& format, CountsRow counts) {
    summaries_.append(Summary{column, kind, format, std::move(counts)});
    update();
}

void GridFooter::clearSummaries() {
    summaries_.clear();
    update();
}

QString GridFooter::formatNumber(const QString& format, double value) {
    int start = -1;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return format;
    int end = start;
    while (end < format.size() && QStringLiteral("0#,.").contains(format.at(end)))
        ++end;
    const QString pattern = format.mid(start, end - start);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : static_cast<int>(pattern.size() - dot - 1);
    QString number = QString::number(value, 'f', decimals);
    if (pattern.contains(QLatin1Char(','))) {
        const int point = number.indexOf(QLatin1Char('.'));
        int digitsEnd = point < 0 ? static_cast<int>(number.size()) : point;
        const int first = number.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (int i = digitsEnd - 3; i > first; i -= 3)
            number.insert(i, QLatin1Char(','));
    }
    return format.left(start) + number + format.mid(end);
}

void GridFooter::fitHeight() {
    // A second line for the note while there is one.
    const int lines = note().isEmpty() ? 1 : 2;
    setFixedHeight(lines * fontMetrics().height() + 8);
}

void GridFooter::setWhole(qint64 listed, qint64 inAll, const QHash<int, double>& totals) {
    listed_ = listed;
    inAll_ = inAll;
    totals_ = inAll > listed ? totals : QHash<int, double>();
    fitHeight();
    update();
}

QString GridFooter::note() const {
    if (inAll_ <= listed_)
        return QString();
    const QString listed = QString::number(listed_);
    const QString inAll = QString::number(inAll_);
    return totals_.isEmpty() ? CatalogueText(QStringLiteral("0382"), {listed, inAll})
                             : CatalogueText(QStringLiteral("0381"), {listed, inAll, inAll});
}

QString GridFooter::text(int column) const {
    const QAbstractItemModel* m = view_->model();
    if (!m)
        return QString();
    for (const Summary& s : summaries_) {
        if (s.column != column)
            continue;
        const auto total = totals_.constFind(column);
        if (total != totals_.constEnd())
            return formatNumber(s.format, *total);
        if (s.kind == Count && !s.counts)
            return formatNumber(s.format, m->rowCount());
        if (s.kind == Count) {
            int counted = 0;
            for (int r = 0; r < m->rowCount(); ++r)
                if (s.counts(m->index(r, column).data(Qt::EditRole)))
                    ++counted;
            return formatNumber(s.format, counted);
        }
        double sum = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            sum += m->index(r, column).data(Qt::EditRole).toDouble();
        return formatNumber(s.format, sum);
    }
    return QString();
}

Qt::Alignment GridFooter::alignment(int column) const {
    // A summary stands as the values of its column stand.
    const QAbstractItemModel* m = view_->model();
    if (m && m->rowCount() > 0) {
        const QVariant a = m->index(0, column).data(Qt::TextAlignmentRole);
        if (a.metaType() == QMetaType::fromType<Qt::Alignment>())
            return a.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
        if (a.isValid())
            return Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
    }
    for (const Summary& s : summaries_)
        if (s.column == column)
            return s.kind == Sum ? Qt::AlignRight : Qt::AlignLeft;
    return Qt::AlignLeft;
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::WindowText));
    QHeaderView* header = view_->horizontalHeader();
    const int offset = view_->frameWidth() + view_->verticalHeader()->width();
    const int line = fontMetrics().height() + 6;
    for (const Summary& s : summaries_) {
        if (header->isSectionHidden(s.column))
            continue;
        const int x = offset + header->sectionViewportPosition(s.column);
        const QRect cell(x + 3, 1, header->sectionSize(s.column) - 6, line);
        p.drawText(cell, Qt::AlignVCenter | alignment(s.column), text(s.column));
    }
    const QString shownNote = note();
    if (!shownNote.isEmpty())
        p.drawText(QRect(offset + 3, line, width() - offset - 6, height() - line - 1),
                   Qt::AlignVCenter | Qt::AlignLeft, shownNote);
}
