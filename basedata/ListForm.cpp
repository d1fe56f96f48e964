#include "ListForm.h"

#include "AddRefusal.h"
#include "Application.h"
#include "Clipboard.h"
#include "DragMove.h"
#include "EditPanel.h"
#include "FieldLink.h"
#include "FindPanel.h"
#include "ImageListTools.h"
#include "ListGrid.h"
#include "MsgBox.h"
#include "PasteLoop.h"
#include "PasteParser.h"
#include "PhotoTools.h"
#include "PictureBox.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "ShownText.h"
#include "TextLimit.h"
#include "Umain.h"
#include "Updata.h"
#include "Utemp.h"
#include "XlsxExport.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kMaxRecords = 10000;

// The host's size beyond its panel: the panel sits at left 1, top 1 of the client area.
const QSize kHostExtra(2, 2);
const QPoint kHostAt(1, 1);

Query* newQuery(QObject* owner) {
    auto* query = new Query(owner, QStringLiteral("qy"));
    query->setMaxRecords(kMaxRecords);
    return query;
}

QueryModel* newModel(Query* query, QObject* owner) {
    auto* model = new QueryModel(query, owner);
    model->setObjectName(QStringLiteral("ds"));
    return model;
}

} // namespace

TListForm::TListForm(const QString& name, QWidget* parent)
    : TChildForm(name, parent), qy(newQuery(this)), ds(newModel(qy, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(pantop);
    grid_ = new ListGrid(qy, ds, this);
    layout->addWidget(grid_, 1);
    gridArea_ = grid_;
    connectGuarded(grid_, &ListGrid::doubleClicked, this, &TListForm::cgdtvDblClick);
    editPanel_ = new EditPanel(qy, at_btnnew, at_btnsave, at_btncancel, this);
    findPanel_ = new FindPanel(this);
    connectGuarded(findPanel_, &FindPanel::okClicked, this, &TListForm::btnfindokClick);
    connectGuarded(findPanel_, &FindPanel::cancelClicked, this, &TListForm::btnfindnoClick);
    connectGuarded(findPanel_, &FindPanel::findRequested, this, &TListForm::runFind);
    enableDragMove(findPanel_);
}

TListForm::~TListForm() = default;

// ---------------------------------------------------------------- building

QAction* TListForm::makeAction(const char* name, const QString& text, int image,
                               const QList<QKeySequence>& keys) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    if (image >= 0)
        a->setIcon(ImageListTools::icon(image));
    a->setShortcuts(keys);
    // The keys act while the focus is anywhere in this window; the main window gives the
    // active child window's action precedence over its own with the same key.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
}

void TListForm::buildToolBar() {
    at_Refrech = makeAction("at_Refrech", QStringLiteral("刷新"), 7, {QKeySequence(Qt::Key_F5)});
    at_Export = makeAction("at_Export", QStringLiteral("導出"), 31, {QKeySequence(Qt::ALT | Qt::Key_P)});
    at_new = makeAction("at_new", QStringLiteral("新增"), 2, {QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    at_edit = makeAction("at_edit", QStringLiteral("修改"), 3,
                         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    at_delete = makeAction("at_delete", QStringLiteral("刪除"), 4, {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    at_find = makeAction("at_find", QStringLiteral("查詢"), 5, {QKeySequence(Qt::Key_F3)});
    at_exit = makeAction("at_exit", QStringLiteral("退出"), 6, {QKeySequence(Qt::ALT | Qt::Key_F4)});
    at_Paste = makeAction("at_Paste", QStringLiteral("粘貼"), 23, {});
    at_filter = makeAction("at_filter", QStringLiteral("篩選"), 32, {});
    at_filter->setCheckable(true);
    at_btnsave = makeAction("at_btnsave", QStringLiteral("儲存(&S)"), -1, {});
    at_btncancel = makeAction("at_btncancel", QStringLiteral("取消(&C)"), -1, {});
    at_btnnew = makeAction("at_btnnew", QStringLiteral("新增(&A))"), -1, {});

    connectGuarded(at_Refrech, &QAction::triggered, this, &TListForm::at_RefrechExecute);
    connectGuarded(at_Export, &QAction::triggered, this, &TListForm::at_ExportExecute);
    connectGuarded(at_new, &QAction::triggered, this, &TListForm::at_newExecute);
    connectGuarded(at_edit, &QAction::triggered, this, &TListForm::at_editExecute);
    connectGuarded(at_delete, &QAction::triggered, this, &TListForm::at_deleteExecute);
    connectGuarded(at_find, &QAction::triggered, this, &TListForm::at_findExecute);
    connectGuarded(at_exit, &QAction::triggered, this, &TListForm::at_exitExecute);
    connectGuarded(at_Paste, &QAction::triggered, this, &TListForm::at_PasteExecute);
    connectGuarded(at_filter, &QAction::triggered, this, &TListForm::at_filterExecute);
    connectGuarded(at_btnsave, &QAction::triggered, this, &TListForm::at_btnsaveExecute);
    connectGuarded(at_btncancel, &QAction::triggered, this, &TListForm::at_btncancelExecute);
    connectGuarded(at_btnnew, &QAction::triggered, this, &TListForm::at_btnnewExecute);

    pantop = new QWidget(this);
    pantop->setObjectName(QStringLiteral("pantop"));
    auto* top = new QHBoxLayout(pantop);
    top->setContentsMargins(0, 0, 0, 0);
    tools = new QToolBar(pantop);
    tools->setObjectName(QStringLiteral("tools"));
    tools->setWindowTitle(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    fillToolBar({{at_Refrech},
                 {at_Export},
                 {at_new, at_edit, at_delete},
                 {at_Paste},
                 {at_find},
                 {at_filter},
                 {at_exit}});
    top->addWidget(tools);
}

void TListForm::fillToolBar(const QList<QList<QAction*>>& groups) {
    tools->clear();
    for (const QList<QAction*>& group : groups) {
        if (!tools->actions().isEmpty())
            tools->addSeparator();
        tools->addActions(group);
    }
}

void TListForm::setOwnToolGroup(const QList<QAction*>& group) {
    fillToolBar({{at_Refrech}, {at_Export}, group, {at_find}, {at_filter}, {at_exit}});
}

// ---------------------------------------------------------------- declarations

void TListForm::setTable(const QString& table, const QStringList& keyFields, const QString& projectColumn) {
    projectColumn_ = projectColumn;
    qy->setUpdateTable(table, keyFields);
}

void TListForm::setStatements(const QString& selectText, const QString& orderText,
                              const QString& findOrderText) {
    selectText_ = selectText;
    orderText_ = orderText;
    findOrderText_ = findOrderText.isEmpty() ? orderText : findOrderText;
}

QueryField* TListForm::addField(const QString& column, FieldKind kind, int size, const QString& label,
                                int tag) {
    auto* f = new QueryField(qy, column, kind, size, label);
    f->setTag(tag);
    return f;
}

void TListForm::setEditing(bool editing) {
    editing_ = editing;
    for (QAction* a : {at_new, at_edit, at_delete, at_Paste}) {
        a->setVisible(editing);
        a->setEnabled(editing);
        if (!editing)
            a->setShortcuts({});
    }
    // A separator left next to another by the hidden groups goes too: one separator
    // stands between two groups.
    bool afterSeparator = false;
    for (QAction* a : tools->actions()) {
        if (a->isSeparator()) {
            a->setVisible(!afterSeparator);
            afterSeparator = true;
        } else if (a->isVisible()) {
            afterSeparator = false;
        }
    }
}

void TListForm::setFindPanelSize(int width, int height) {
    findPanel_->setFixedSize(width, height);
}

QStringList TListForm::standardOperators() {
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
            QStringLiteral("Like")};
}

void TListForm::addFindRow(const QString& caption, const QString& column, const QStringList& operators,
                           const QString& defaultOperator, bool numeric) {
    findPanel_->addRow(caption, column, operators, defaultOperator, numeric);
}

int TListForm::gridColumn(const QString& fieldName) const {
    return grid_->column(fieldName);
}

QString TListForm::footerText(const QString& fieldName) const {
    return grid_->footerText(fieldName);
}

// ---------------------------------------------------------------- the pattern's steps

void TListForm::FormCreate() {
    // 1: window texts; the grid's headers show the field labels as they stand now.
    if (Fdata)
        Fdata->LocalizeForm(this);
    editPanel_->showActionTexts();
    grid_->showColumns();
    // Tab order of the panels: editors in order, then the buttons; rows of the find panel.
    editPanel_->orderTabs();
    findPanel_->setTabOrder();
    // 2: the main window's size (the window is shown maximised).
    if (Fmain)
        resize(Fmain->size());
    // 3: the paste hint, from the labels as they stand now.
    if (editing_) {
        pastehint_.clear();
        for (int i = 0; i < pastefields_.size(); ++i) {
            const QueryField* f = qy->findField(pastefields_.at(i));
            pastehint_ +=
                QString::number(i + 1) + QLatin1Char('.') + (f ? f->displayLabel() : pastefields_.at(i));
        }
    }
    // 4: the project's rows; opened when the window is shown.
    qy->close();
    qy->setSql(selectText_ + QStringLiteral("where ") + projectColumn_ + QStringLiteral("=?") + orderText_,
               {Fdata ? Fdata->itemfile : QString()});
}

void TListForm::showEvent(QShowEvent* event) {
    TChildForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TListForm::FormShow() {
    grid_->focusRows();
    if (!qy->isActive())
        qy->open();
}

void TListForm::FormClose() {
    qy->close();
}

void TListForm::at_exitExecute() {
    CloseForm();
}

void TListForm::qyAfterInsert() {
    qy->setValue(projectColumn_, Fdata ? Fdata->itemfile : QString());
}

void TListForm::appendRow() {
    qy->append();
    qyAfterInsert();
}

void TListForm::postRow() {
    editPanel_->updateRecord();
    if (qy->state() == Query::State::Edit || qy->state() == Query::State::Insert) {
        qyBeforePost();
        qy->post();
    }
}

// ---------------------------------------------------------------- refresh, export, filter

void TListForm::at_RefrechExecute() {
    qy->refresh();
}

void TListForm::at_ExportExecute() {
    const QString filter = QStringLiteral("Microsoft Excel (*.xlsx)");
    const QString chosen = Prompt::saveFileName(QString(), windowTitle(), filter);
    if (chosen.isEmpty())
        return;
    // A failure or refusal names the file and the reason in the error box.
    grid_->exportTo(Prompt::withFilterExtension(chosen, filter), windowTitle());
}

void TListForm::at_filterExecute() {
    at_filter->setChecked(grid_->switchFiltering());
}

// ---------------------------------------------------------------- edit panel

void TListForm::showEditPanel(bool inserting) {
    if (inserting)
        appendRow();
    editPanel_->refresh();
    // The panel opens in its first editor, so that the first typed characters reach it.
    TFtemp::Host(
        this, editPanel_, windowTitle(), kHostExtra, kHostAt, [this] { return TmpFormClose(); },
        editPanel_->firstEditor());
}

QString TListForm::addRefusal() const {
    return AddRefusal::ofProject(Fdata ? Fdata->itemfile : QString());
}

bool TListForm::mayAddRows() const {
    const QString refusal = addRefusal();
    if (refusal.isEmpty())
        return true;
    MsgBox(refusal, QStringLiteral("010"), Prompt::WarningOk);
    return false;
}

void TListForm::at_newExecute() {
    if (!editing_ || !mayAddRows())
        return;
    showEditPanel(true);
}

void TListForm::at_editExecute() {
    if (!editing_ || !qy->isActive() || qy->isEmpty())
        return;
    showEditPanel(false);
}

void TListForm::cgdtvDblClick() {
    if (at_edit->isEnabled())
        at_editExecute();
}

void TListForm::at_btnsaveExecute() {
    editPanel_->focusButton(EditPanel::Button::Save);
    postRow();
    if (!CheckRequiredFields())
        return;
    qy->applyBatch();
    if (Ftemp)
        Ftemp->done(mrOk);
}

void TListForm::at_btnnewExecute() {
    editPanel_->focusButton(EditPanel::Button::SaveAndNew);
    postRow();
    if (!CheckRequiredFields())
        return;
    qy->applyBatch();
    appendRow();
    editPanel_->refresh();
    if (QWidget* first = editPanel_->firstEditor())
        first->setFocus();
}

void TListForm::at_btncancelExecute() {
    editPanel_->focusButton(EditPanel::Button::Cancel);
    postRow();
    const int answer = Fdata->MsgBox(QStringLiteral("0065"), QStringLiteral("011"),
                                     Prompt::QuestionYesNoCancel, {windowTitle()});
    if (answer == Prompt::IdYes) {
        // The save reached through the question checks what the save button checks; a
        // refusal keeps the host open on the field, the row posted in the cache.
        postRow();
        if (!CheckRequiredFields())
            return;
        qy->applyBatch();
    } else if (answer == Prompt::IdNo) {
        qy->cancel();
        qy->cancelBatch();
    } else {
        return; // Cancel: the host stays open, the posted row stays in the cache
    }
    if (Ftemp)
        Ftemp->done(mrNo);
    afterCancel();
}

bool TListForm::TmpFormClose() {
    // Cancel closes the host itself unless the user keeps it open; an error keeps it open.
    runGuarded([this] { at_btncancelExecute(); });
    return false;
}

bool TListForm::CheckRequiredFields() {
    return editPanel_->checkRequiredFields();
}

// ---------------------------------------------------------------- delete

void TListForm::at_deleteExecute() {
    if (!editing_ || !qy->isActive() || qy->isEmpty())
        return;
    if (!Fdata->isAdmin()) {
        Fdata->MsgBox(deleteRightsMsg(), QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
    if (!deleteAllowed())
        return;
    if (Fdata->MsgBox(QStringLiteral("0068"), QStringLiteral("011"), Prompt::WarningYesNoDefNo,
                      {windowTitle()}) != Prompt::IdYes)
        return;
    qy->deleteRecord();
    // A deletion that could not be written is undone: the row shows again.
    qy->applyOrCancel();
}

// ---------------------------------------------------------------- find

void TListForm::at_findExecute() {
    TFtemp::Host(this, findPanel_, windowTitle(), kHostExtra, kHostAt);
}

void TListForm::btnfindnoClick() {
    if (Ftemp)
        Ftemp->done(mrCancel);
}

void TListForm::btnfindokClick() {
    findPanel_->setStatement(selectText_, projectColumn_, findOrderText_);
    findPanel_->find(Fdata ? Fdata->itemfile : QString());
}

void TListForm::runFind(const FindSql::Statement& statement) {
    qy->close();
    qy->setSql(statement.sql, statement.params);
    qy->open();
    afterFind();
    grid_->clearFilterAndSort();
    if (Ftemp)
        Ftemp->done(mrOk);
}

// ---------------------------------------------------------------- paste

// A pasted cell obeys the field's size as typing in the edit panel does: a text field
// keeps its first characters up to the size (never half a character), the rest is cut.
QString TListForm::pastedText(const QString& fieldName, const QString& cell) const {
    const QueryField* f = qy->findField(fieldName);
    if (!f || f->size() <= 0 || f->isNumeric())
        return cell;
    return TextLimit::left(cell, f->size());
}

void TListForm::at_PasteExecute() {
    if (!editing_ || pastefields_.isEmpty() || !mayAddRows())
        return;
    if (Fdata->MsgBox(QStringLiteral("0069"), QStringLiteral("011"), Prompt::QuestionYesNo, {pastehint_}) !=
        Prompt::IdYes)
        return;
    const QString text = Clipboard::text();
    if (text.isEmpty())
        return;
    const PasteParser::Result parsed = PasteParser::parse(text, static_cast<int>(pastefields_.size()));
    const qsizetype numberCell = pastefields_.indexOf(pasteNumberField_);
    // Lines whose number holds a control character: no desk can type or scan such a number.
    QStringList malformed;
    PasteLoop::Outcome outcome;
    const auto report = [&] {
        if (!malformed.isEmpty())
            MsgBoxList(QStringLiteral("0394"), QStringLiteral("010"), Prompt::WarningOk, malformed);
        if (outcome.stopped)
            MsgBox(QStringLiteral("0397"), QStringLiteral("010"), Prompt::InfoOk,
                   {QString::number(outcome.done), QString::number(parsed.rows.size() - outcome.done)});
    };
    pastedLine_ = 0;
    try {
        const GridUpdatesOff lock = grid_->updatesOff();
        // The editors show the current row once, when the paste is over.
        const EditPanel::Paused paused(editPanel_);
        outcome = PasteLoop::run(qy, parsed.rows,
                                 {[this] { beforePaste(); },
                                  [&](const QStringList& cells) {
                                      ++pastedLine_;
                                      if (numberCell >= 0 && numberCell < cells.size() &&
                                          ShownText::hasControlCharacter(cells.at(numberCell))) {
                                          malformed << QString::number(pastedLine_);
                                          return false;
                                      }
                                      appendRow();
                                      for (int i = 0; i < cells.size(); ++i)
                                          setFieldText(qy, pastefields_.at(i),
                                                       pastedText(pastefields_.at(i), cells.at(i)));
                                      return true;
                                  },
                                  [this] {
                                      pasteRowComplete();
                                      postRow();
                                  },
                                  [this] { afterPaste(); }},
                                 this, windowTitle());
    } catch (...) {
        // A paste ended by an error still names the lines it had skipped before.
        report();
        throw;
    }
    if (!qy->isEmpty())
        qy->first();
    report();
}

void TListForm::photoButtonClicked(int index, const PhotoButtons& photo) {
    if (!qy->isActive())
        return;
    QString name;
    QString folder;
    if (index == 0) {
        const QString file = Prompt::openFileName(QString(), photo.startFolder, photo.filter);
        if (file.isEmpty())
            return;
        photo.box->loadFromFile(file);
        name = QFileInfo(file).fileName();
        folder = PhotoTools::storedFolderOf(photo.projectFolder, file);
    } else if (Fdata->MsgBox(photo.clearMsg, QStringLiteral("011"), Prompt::QuestionYesNoDefNo) !=
               Prompt::IdYes) {
        return;
    }
    editPanel_->updateRecord();
    if (qy->state() == Query::State::Browse)
        qy->edit();
    qy->setValue(photo.nameField, name);
    qy->setValue(photo.pathField, folder);
    postRow();
    if (index != 0)
        photo.box->clear();
}

// ---------------------------------------------------------------- the window's own panels

namespace {

QSplitter* wrapInSplitter(QBoxLayout* layout, QWidget*& area, QWidget* panel, Qt::Orientation orientation,
                          const QString& name, QWidget* owner) {
    auto* splitter = new QSplitter(orientation, owner);
    splitter->setObjectName(name);
    delete layout->replaceWidget(area, splitter);
    splitter->addWidget(panel);
    splitter->addWidget(area);
    splitter->setStretchFactor(1, 1);
    area = splitter;
    return splitter;
}

} // namespace

QSplitter* TListForm::addSidePanel(QWidget* panel, const QString& splitterName) {
    return wrapInSplitter(static_cast<QBoxLayout*>(layout()), gridArea_, panel, Qt::Horizontal, splitterName,
                          this);
}

QSplitter* TListForm::addTopPanel(QWidget* panel, const QString& splitterName) {
    return wrapInSplitter(static_cast<QBoxLayout*>(layout()), gridArea_, panel, Qt::Vertical, splitterName,
                          this);
}
