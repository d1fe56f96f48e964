#include "GridView.h"

#include "PlatformText.h"
#include "Query.h"
#include "QueryModel.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionSlider>
#include <QTableView>

// ---------------------------------------------------------------- GridFilterProxy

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

// ---------------------------------------------------------------- FilterHeader

namespace {
constexpr int kButtonWidth = 14;
}

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void FilterHeader::setFilterButtons(bool on) {
    buttons_ = on;
    viewport()->update();
}

void FilterHeader::setFiltering(bool on) {
    setFilterButtons(on);
    if (!on)
        if (auto* proxy = qobject_cast<GridFilterProxy*>(model()))
            proxy->clearConditions();
}

void FilterHeader::showFilterPopup(int column) {
    auto* proxy = qobject_cast<GridFilterProxy*>(model());
    if (!proxy)
        return;
    auto* popup = new QListWidget(this);
    popup->setObjectName(QStringLiteral("filterpopup"));
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    const QString all = PlatformText::text("0340", QStringLiteral("(All)"));
    const QString blanks = PlatformText::text("0341", QStringLiteral("(Blanks)"));
    const QString nonBlanks = PlatformText::text("0342", QStringLiteral("(NonBlanks)"));
    popup->addItems({all, blanks, nonBlanks});
    popup->addItems(proxy->distinctTexts(column));
    // The keys work as the mouse: arrows move, Enter chooses, Esc leaves without a choice.
    popup->setCurrentRow(0);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), popup), &QShortcut::activated, popup,
            &QWidget::close);
    const auto choose = [this, proxy, popup, column, all, blanks, nonBlanks](QListWidgetItem* item) {
        if (!popup->isVisible())
            return; // chosen already: a click may also activate the item
        const QString text = item->text();
        const int row = popup->row(item);
        if (row == 0 && text == all) {
            proxy->clearCondition(column);
        } else if (row == 1 && text == blanks) {
            proxy->setCondition(column, {GridFilterProxy::Condition::Blanks, QString()});
        } else if (row == 2 && text == nonBlanks) {
            proxy->setCondition(column, {GridFilterProxy::Condition::NonBlanks, QString()});
        } else {
            proxy->setCondition(column, {GridFilterProxy::Condition::Equals, text});
        }
        viewport()->update();
        popup->close();
    };
    connect(popup, &QListWidget::itemClicked, this, choose);
    connect(popup, &QListWidget::itemActivated, this, choose);
    const QPoint at = mapToGlobal(QPoint(sectionViewportPosition(column), height()));
    popup->resize(qMax(160, sectionSize(column)), 240);
    popup->move(at);
    popup->show();
    popup->setFocus();
}

QRect FilterHeader::buttonRect(int logicalIndex) const {
    const int x = sectionViewportPosition(logicalIndex);
    const int w = sectionSize(logicalIndex);
    if (w < kButtonWidth + 4)
        return QRect();
    return QRect(x + w - kButtonWidth - 2, 2, kButtonWidth, height() - 4);
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!buttons_ || rect.width() < kButtonWidth + 4) {
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        return;
    }
    // The section's face across its width, its caption in the room left of the button.
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    QStyleOptionHeader face = option;
    face.text.clear();
    face.icon = QIcon();
    QStyleOptionHeader caption = option;
    caption.rect = rect.adjusted(0, 0, -(kButtonWidth + 2), 0);
    // Each drawing on its own: the style leaves the painter clipped after a whole header.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &face, painter, this);
    painter->restore();
    painter->save();
    style()->drawControl(QStyle::CE_HeaderLabel, &caption, painter, this);
    painter->restore();
    const QRect button(rect.right() - kButtonWidth - 1, rect.top() + 2, kButtonWidth, rect.height() - 4);
    const auto* proxy = qobject_cast<const GridFilterProxy*>(model());
    const bool active = proxy && proxy->hasCondition(logicalIndex);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(palette().color(QPalette::Mid));
    painter->setBrush(active ? QColor(0xFF, 0xE0, 0x90) : palette().color(QPalette::Button));
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    QPainterPath arrow;
    const QPointF c = QRectF(button).center();
    arrow.moveTo(c.x() - 3.5, c.y() - 1.5);
    arrow.lineTo(c.x() + 3.5, c.y() - 1.5);
    arrow.lineTo(c.x(), c.y() + 2.5);
    arrow.closeSubpath();
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? QColor(0x20, 0x50, 0xC0) : palette().color(QPalette::ButtonText));
    painter->drawPath(arrow);
    painter->restore();
}

void FilterHeader::mousePressEvent(QMouseEvent* event) {
    pressedOnButton_ = false;
    if (buttons_ && event->button() == Qt::LeftButton) {
        const int logical = logicalIndexAt(event->position().toPoint());
        if (logical >= 0 && buttonRect(logical).contains(event->position().toPoint())) {
            pressedOnButton_ = true;
            emit filterButtonClicked(logical,
                                     mapToGlobal(QPoint(sectionViewportPosition(logical), height())));
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (pressedOnButton_) {
        pressedOnButton_ = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- GridScrollBar

GridScrollBar::GridScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void GridScrollBar::fit(QAbstractScrollArea* grid) {
    grid->setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal, grid));
    grid->setVerticalScrollBar(new GridScrollBar(Qt::Vertical, grid));
}

bool GridScrollBar::Shown::operator==(const Shown& o) const {
    return rect == o.rect && state == o.state && minimum == o.minimum && maximum == o.maximum &&
           pageStep == o.pageStep && singleStep == o.singleStep && position == o.position &&
           upsideDown == o.upsideDown && palette == o.palette && style == o.style &&
           pixelRatio == o.pixelRatio;
}

void GridScrollBar::paintEvent(QPaintEvent* event) {
    if (underMouse() || isSliderDown() || QWidget::mouseGrabber() == this) {
        picture_ = QPixmap();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    const Shown shown{option.rect,
                      int(option.state),
                      option.minimum,
                      option.maximum,
                      option.pageStep,
                      option.singleStep,
                      option.sliderPosition,
                      option.upsideDown,
                      option.palette.cacheKey(),
                      style(),
                      devicePixelRatioF()};
    if (picture_.isNull() || !(shown == shown_)) {
        picture_ = QPixmap(size() * shown.pixelRatio);
        picture_.setDevicePixelRatio(shown.pixelRatio);
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        shown_ = shown;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

// ---------------------------------------------------------------- RowIndicator

RowIndicator::RowIndicator(QTableView* view) : QHeaderView(Qt::Vertical, view), view_(view) {
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultSectionSize(20);
    setFixedWidth(18);
    setSectionsClickable(false);
}

void RowIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid() || current.row() != logicalIndex)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    const QPointF c = QRectF(rect).center();
    arrow.moveTo(c.x() - 2.5, c.y() - 4);
    arrow.lineTo(c.x() + 2.5, c.y());
    arrow.lineTo(c.x() - 2.5, c.y() + 4);
    arrow.closeSubpath();
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::WindowText));
    painter->drawPath(arrow);
    painter->restore();
}

// ---------------------------------------------------------------- GridFooter

GridFooter::GridFooter(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
    setFixedHeight(fontMetrics().height() + 8);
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

QString GridFooter::text(int column) const {
    const QAbstractItemModel* m = view_->model();
    if (!m)
        return QString();
    for (const Summary& s : summaries_) {
        if (s.column != column)
            continue;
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
    for (const Summary& s : summaries_) {
        if (header->isSectionHidden(s.column))
            continue;
        const int x = offset + header->sectionViewportPosition(s.column);
        const QRect cell(x + 3, 1, header->sectionSize(s.column) - 6, height() - 2);
        p.drawText(cell, Qt::AlignVCenter | alignment(s.column), text(s.column));
    }
}

GridUpdatesOff::GridUpdatesOff(QueryModel* model, QWidget* view) : model_(model), view_(view) {
    view_->setUpdatesEnabled(false);
    model_->disableControls();
}

GridUpdatesOff::~GridUpdatesOff() {
    model_->enableControls();
    view_->setUpdatesEnabled(true);
}
