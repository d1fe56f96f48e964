#include "FilterHeader.h"

#include "GridFilterProxy.h"
#include "PlatformText.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStyleOptionHeader>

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
