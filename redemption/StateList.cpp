#include "StateList.h"

#include "Application.h"
#include "ImageListTools.h"
#include "ListGrid.h"

#include <QAction>
#include <QActionGroup>

namespace {

const QString kState = QStringLiteral("state");

QAction* stateAction(QWidget* owner, const char* name, const QString& caption,
                     const QList<QKeySequence>& keys) {
    auto* a = new QAction(ImageListTools::icon(22), caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    // As the other actions of a list window: the keys act while the focus is in this window.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setCheckable(true);
    owner->addAction(a);
    return a;
}

} // namespace

TStateList::TStateList(const QString& name, const QString& winCaption, const QString& noCaption,
                       QWidget* parent)
    : TListForm(name, parent) {
    // No edit panel, no paste, no deletion: Ctrl+Ins, Ctrl+Enter and Ctrl+Del switch the filter.
    setEditing(false);
    at_all = stateAction(this, "at_all", QStringLiteral("全部"), {QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    at_win = stateAction(this, "at_win", winCaption,
                         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    at_no = stateAction(this, "at_no", noCaption, {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (QAction* a : {at_all, at_win, at_no})
        group->addAction(a);
    at_all->setChecked(true);
    connectGuarded(at_all, &QAction::triggered, this, &TStateList::at_allExecute);
    connectGuarded(at_win, &QAction::triggered, this, &TStateList::at_winExecute);
    connectGuarded(at_no, &QAction::triggered, this, &TStateList::at_noExecute);

    // refresh | export | all, won, not | find | column filter | exit
    setOwnToolGroup({at_all, at_win, at_no});

    grid()->setRowFilter([this](int row) { return rowShown(row); }, StateFilters::sqlCondition(filter_));
}

void TStateList::addStateFooter(const QString& countField) {
    grid()->addFooterCount(countField);
    grid()->addFooterCount(
        kState, QStringLiteral("0"), [](const QVariant& state) { return StateFilters::isWon(state); },
        StateFilters::sqlCondition(StateFilter::Won));
}

void TStateList::finishLayout() {
    grid()->centreHeaders();
    setFindPanelSize(356, 205);
}

bool TStateList::rowShown(int row) const {
    if (filter_ == StateFilter::All || !qy->isActive())
        return true;
    return StateFilters::accepts(filter_, qy->value(row, qy->columnIndex(kState)));
}

void TStateList::setStateFilter(StateFilter filter) {
    filter_ = filter;
    at_all->setChecked(filter == StateFilter::All);
    at_win->setChecked(filter == StateFilter::Won);
    at_no->setChecked(filter == StateFilter::Not);
    // The grid lists the rows again; its filter function reads filter_. The focused row may
    // have been filtered out: the first row shown takes the focus.
    grid()->setRowFilter([this](int row) { return rowShown(row); }, StateFilters::sqlCondition(filter));
}

void TStateList::at_allExecute() {
    setStateFilter(StateFilter::All);
}

void TStateList::at_winExecute() {
    setStateFilter(StateFilter::Won);
}

void TStateList::at_noExecute() {
    setStateFilter(StateFilter::Not);
}
