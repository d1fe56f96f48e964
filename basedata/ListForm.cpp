#include "ListForm.h"

#include "Application.h"
#include "Clipboard.h"
#include "DragMove.h"
#include "FieldLink.h"
#include "FilterHeader.h"
#include "FindPanel.h"
#include "GridExport.h"
#include "GridFilterProxy.h"
#include "GridFooter.h"
#include "GridScrollBar.h"
#include "GridUpdatesOff.h"
#include "ImageListTools.h"
#include "PasteLoop.h"
#include "PasteParser.h"
#include "PhotoTools.h"
#include "PictureBox.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "RowIndicator.h"
#include "TextLimit.h"
#include "Umain.h"
#include "Updata.h"
#include "Utemp.h"
#include "XlsxExport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kMaxRecords = 10000;

// The host's size beyond its panel: the panel sits at left 1, top 1 of the client area.
const QSize kHostExtra(2, 2);
const QPoint kHostAt(1, 1);

// Pauses the edit panel's editors however the scope is left.
class EditorsPaused {
public:
    explicit EditorsPaused(const QList<FieldLink*>& links) : links_(links) {
        for (FieldLink* link : links_)
            link->setPaused(true);
    }
    ~EditorsPaused() {
        for (FieldLink* link : links_)
            link->setPaused(false);
    }

private:
    QList<FieldLink*> links_;
};

} // namespace

TListForm::TListForm(const QString& name, QWidget* parent) : TChildForm(name, parent) {
    qy = new Query(this, QStringLiteral("qy"));
    qy->setMaxRecords(kMaxRecords);
    ds = new QueryModel(qy, this);
    ds->setObjectName(QStringLiteral("ds"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(pantop);
    buildGrid();
    layout->addWidget(cxGrid1, 1);
    gridArea_ = cxGrid1;
    buildEditPanel();
    buildFindPanel();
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

void TListForm::buildGrid() {
    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* box = new QVBoxLayout(cxGrid1);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    cgdtv = new QTableView(cxGrid1);
    cgdtv->setObjectName(QStringLiteral("cgdtv"));
    proxy_ = new GridFilterProxy(this);
    proxy_->setSourceModel(ds);
    header_ = new FilterHeader(cgdtv);
    cgdtv->setHorizontalHeader(header_);
    cgdtv->setVerticalHeader(new RowIndicator(cgdtv));
    GridScrollBar::fit(cgdtv);
    cgdtv->setModel(proxy_);
    cgdtv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cgdtv->setSelectionBehavior(QAbstractItemView::SelectRows);
    cgdtv->setSelectionMode(QAbstractItemView::SingleSelection);
    cgdtv->setWordWrap(false);
    cgdtv->setTabKeyNavigation(false);
    // The selection is shown only while the grid has the focus.
    QPalette p = cgdtv->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
    cgdtv->setPalette(p);
    header_->setSortIndicatorClearable(true);
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    cgdtv->setSortingEnabled(true);
    box->addWidget(cgdtv, 1);

    footer_ = new GridFooter(cgdtv, cxGrid1);
    footer_->setObjectName(QStringLiteral("cgdtvfooter"));
    box->addWidget(footer_);

    connectGuarded(cgdtv, &QTableView::doubleClicked, this, &TListForm::cgdtvDblClick);
    connect(cgdtv->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        syncQueryToView();
        cgdtv->verticalHeader()->viewport()->update();
    });
    connect(qy, &Query::currentChanged, this, &TListForm::syncViewToQuery);
    connect(header_, &FilterHeader::filterButtonClicked, this,
            [this](int column) { showFilterPopup(column); });
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (const QueryField* f = ds->fieldAt(logical))
            widths_.insert(f->fieldName(), size);
    });
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        syncViewToQuery(qy->recNo());
    });
}

void TListForm::buildEditPanel() {
    PanTmp = new QWidget(this);
    PanTmp->setObjectName(QStringLiteral("PanTmp"));
    PanTmp->hide();
    auto* box = new QVBoxLayout(PanTmp);
    box->setContentsMargins(12, 12, 12, 10);
    editorsLayout_ = new QGridLayout;
    editorsLayout_->setHorizontalSpacing(8);
    editorsLayout_->setVerticalSpacing(8);
    editorsLayout_->setColumnStretch(1, 1);
    editorsRow_ = new QHBoxLayout;
    editorsRow_->addLayout(editorsLayout_, 1);
    box->addLayout(editorsRow_);
    box->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnNew = new QPushButton(QStringLiteral("新增(&A)"), PanTmp);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnSave = new QPushButton(at_btnsave->text(), PanTmp);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BtnCancel = new QPushButton(at_btncancel->text(), PanTmp);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton* b : {btnNew, btnSave, BtnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    box->addLayout(buttons);
    connect(btnNew, &QPushButton::clicked, at_btnnew, &QAction::trigger);
    connect(btnSave, &QPushButton::clicked, at_btnsave, &QAction::trigger);
    connect(BtnCancel, &QPushButton::clicked, at_btncancel, &QAction::trigger);
    // btnSave and BtnCancel show their actions' captions.
    connect(at_btnsave, &QAction::changed, this, [this] { btnSave->setText(at_btnsave->text()); });
    connect(at_btncancel, &QAction::changed, this, [this] { BtnCancel->setText(at_btncancel->text()); });
    enableDragMove(PanTmp);
}

void TListForm::buildFindPanel() {
    findPanel_ = new FindPanel(this);
    panfind = findPanel_;
    btnfindok = findPanel_->btnfindok;
    btnfindno = findPanel_->btnfindno;
    connectGuarded(btnfindok, &QPushButton::clicked, this, &TListForm::btnfindokClick);
    connectGuarded(btnfindno, &QPushButton::clicked, this, &TListForm::btnfindnoClick);
    connectGuarded(findPanel_, &FindPanel::findRequested, this, &TListForm::runFind);
    enableDragMove(panfind);
}

// ---------------------------------------------------------------- declarations

void TListForm::setTable(const QString& table, const QStringList& keyFields, const QString& projectColumn) {
    table_ = table;
    keyFields_ = keyFields;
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

void TListForm::addGridColumn(const QString& fieldName, int width, Qt::Alignment alignment) {
    gridColumns_.append(GridColumn{fieldName, width, alignment});
    QStringList names;
    for (const GridColumn& c : gridColumns_)
        names << c.field;
    ds->setColumns(names);
    if (width > 0)
        widths_.insert(fieldName, width);
    if (alignment)
        proxy_->setAlignment(static_cast<int>(gridColumns_.size()) - 1, alignment);
    applyColumnWidths();
}

void TListForm::applyColumnWidths() {
    for (int c = 0; c < ds->columnCount(); ++c) {
        const QueryField* f = ds->fieldAt(c);
        const auto it = f ? widths_.constFind(f->fieldName()) : widths_.constEnd();
        if (it != widths_.constEnd())
            cgdtv->setColumnWidth(c, *it);
    }
}

void TListForm::addFooterCount(const QString& fieldName, const QString& format) {
    footer_->addSummary(gridColumn(fieldName), GridFooter::Count, format);
}

void TListForm::addFooterSum(const QString& fieldName, const QString& format) {
    footer_->addSummary(gridColumn(fieldName), GridFooter::Sum, format);
}

int TListForm::gridColumn(const QString& fieldName) const {
    return ds->columnOf(fieldName);
}

QString TListForm::footerText(const QString& fieldName) const {
    return footer_->text(gridColumn(fieldName));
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

void TListForm::setEditPanelSize(int width, int height) {
    PanTmp->setFixedSize(width, height);
}

QLabel* TListForm::addEditor(const QString& labelName, const QString& caption, QWidget* editor,
                             const QString& fieldName) {
    auto* label = new QLabel(caption, PanTmp);
    label->setObjectName(labelName);
    editor->setParent(PanTmp);
    label->setBuddy(editor);
    const int row = editorsLayout_->rowCount();
    editorsLayout_->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    editorsLayout_->addWidget(editor, row, 1);
    links_.append(new FieldLink(qy, fieldName, editor));
    if (!firstEditor_)
        firstEditor_ = editor;
    return label;
}

QWidget* TListForm::editorOf(const QString& fieldName) const {
    for (FieldLink* link : links_)
        if (link->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return link->editor();
    return nullptr;
}

void TListForm::setFindPanelSize(int width, int height) {
    panfind->setFixedSize(width, height);
}

QStringList TListForm::standardOperators() {
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
            QStringLiteral("Like")};
}

void TListForm::addFindRow(const QString& caption, const QString& column, const QStringList& operators,
                           const QString& defaultOperator, bool numeric) {
    const int n = static_cast<int>(qryf.size()) + 1;
    if (n > FindPanel::kRows)
        return;
    findPanel_->addRow(caption, column, operators, defaultOperator, numeric);
    qryf = findPanel_->qryf;
    qryv = findPanel_->qryv;
    qryc = findPanel_->qryc;
    static constexpr void (TListForm::*handlers[FindPanel::kRows])() = {
        &TListForm::qryv1PropertiesChange, &TListForm::qryv2PropertiesChange,
        &TListForm::qryv3PropertiesChange, &TListForm::qryv4PropertiesChange};
    connect(qryv.last(), &QLineEdit::textChanged, this, handlers[n - 1]);
}

// ---------------------------------------------------------------- the pattern's steps

void TListForm::FormCreate() {
    // 1: window texts.
    if (Fdata)
        Fdata->LocalizeForm(this);
    btnSave->setText(at_btnsave->text());
    BtnCancel->setText(at_btncancel->text());
    ds->setColumns([this] {
        QStringList names;
        for (const GridColumn& c : gridColumns_)
            names << c.field;
        return names;
    }());
    applyColumnWidths();
    // Tab order of the panels: editors in order, then the buttons; rows of the find panel.
    QWidget* previous = nullptr;
    for (FieldLink* link : links_) {
        if (previous)
            setTabOrder(previous, link->editor());
        previous = link->editor();
    }
    for (QWidget* b : {btnNew, btnSave, BtnCancel}) {
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
    findPanel_->setTabOrder();
    // 2: the main window's size (the window is shown maximised).
    if (Fmain)
        resize(Fmain->size());
    // 3: the paste hint, from the labels as they stand now.
    if (editing_) {
        pastehint.clear();
        for (int i = 0; i < pastefields.size(); ++i) {
            const QueryField* f = qy->findField(pastefields.at(i));
            pastehint +=
                QString::number(i + 1) + QLatin1Char('.') + (f ? f->displayLabel() : pastefields.at(i));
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
    cgdtv->setFocus();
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

void TListForm::updateRecord() {
    for (FieldLink* link : links_)
        link->updateRecord();
}

void TListForm::postRow() {
    updateRecord();
    if (qy->state() == Query::State::Edit || qy->state() == Query::State::Insert) {
        qyBeforePost();
        qy->post();
    }
}

void TListForm::refreshEditors() {
    for (FieldLink* link : links_)
        link->refresh();
}

// ---------------------------------------------------------------- grid and query in step

void TListForm::syncViewToQuery(int row) {
    if (syncing_ || ds->controlsDisabled())
        return;
    syncing_ = true;
    const QModelIndex at =
        row >= 0 && row < ds->rowCount() ? proxy_->mapFromSource(ds->index(row, 0)) : QModelIndex();
    if (at.isValid())
        cgdtv->setCurrentIndex(at);
    else
        cgdtv->setCurrentIndex(QModelIndex());
    syncing_ = false;
}

void TListForm::syncQueryToView() {
    if (syncing_ || ds->controlsDisabled() || !qy->isActive() || qy->state() != Query::State::Browse)
        return;
    const QModelIndex at = proxy_->mapToSource(cgdtv->currentIndex());
    if (!at.isValid() || at.row() == qy->recNo())
        return;
    syncing_ = true;
    qy->setRecNo(at.row());
    syncing_ = false;
}

// ---------------------------------------------------------------- refresh, export, filter

void TListForm::at_RefrechExecute() {
    qy->refresh();
}

void TListForm::at_ExportExecute() {
    const QString chosen =
        Prompt::saveFileName(QString(), windowTitle(), QStringLiteral("Microsoft Excel (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    const XlsxExport::Sheet sheet = GridExport::sheet(windowTitle(), header_, proxy_, ds);
    // A failure or refusal names the file and the reason in the error box.
    XlsxExport::write(XlsxExport::withXlsxExtension(chosen), sheet);
}

void TListForm::at_filterExecute() {
    const bool on = !header_->filterButtons();
    header_->setFiltering(on);
    at_filter->setChecked(on);
}

void TListForm::showFilterPopup(int column) {
    header_->showFilterPopup(column);
}

void TListForm::clearGridFilterAndSort() {
    proxy_->clearConditions();
    header_->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->sort(-1);
    header_->viewport()->update();
}

// ---------------------------------------------------------------- edit panel

void TListForm::showEditPanel(bool inserting) {
    if (inserting)
        appendRow();
    refreshEditors();
    // The panel opens in its first editor, so that the first typed characters reach it.
    TFtemp::Host(
        this, PanTmp, windowTitle(), kHostExtra, kHostAt, [this] { return TmpFormClose(); }, firstEditor_);
}

void TListForm::at_newExecute() {
    if (!editing_)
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
    btnSave->setFocus();
    postRow();
    if (!CheckRequiredFields())
        return;
    qy->applyBatch();
    if (Ftemp)
        Ftemp->done(mrOk);
}

void TListForm::at_btnnewExecute() {
    btnNew->setFocus();
    postRow();
    if (!CheckRequiredFields())
        return;
    qy->applyBatch();
    appendRow();
    refreshEditors();
    if (firstEditor_)
        firstEditor_->setFocus();
}

void TListForm::at_btncancelExecute() {
    BtnCancel->setFocus();
    postRow();
    const int answer = Fdata->MsgBox(QStringLiteral("0065"), QStringLiteral("011"),
                                     Prompt::QuestionYesNoCancel, {windowTitle()});
    if (answer == Prompt::IdYes) {
        postRow();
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
    for (const QueryField* f : qy->fields()) {
        if (f->tag() < 3)
            continue;
        const QString text = f->asString();
        if (!text.isEmpty() && text != QLatin1String("0"))
            continue;
        Fdata->MsgBox(QStringLiteral("0064"), QStringLiteral("011"), Prompt::InfoOk, {f->displayLabel()});
        if (QWidget* editor = editorOf(f->fieldName()))
            editor->setFocus();
        return false;
    }
    return true;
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
    TFtemp::Host(this, panfind, windowTitle(), kHostExtra, kHostAt);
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
    clearGridFilterAndSort();
    if (Ftemp)
        Ftemp->done(mrOk);
}

void TListForm::tickFollows(int row) {
    findPanel_->tickFollows(row);
}

void TListForm::qryv1PropertiesChange() {
    tickFollows(0);
}

void TListForm::qryv2PropertiesChange() {
    tickFollows(1);
}

void TListForm::qryv3PropertiesChange() {
    tickFollows(2);
}

void TListForm::qryv4PropertiesChange() {
    tickFollows(3);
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
    if (!editing_ || pastefields.isEmpty())
        return;
    if (Fdata->MsgBox(QStringLiteral("0069"), QStringLiteral("011"), Prompt::QuestionYesNo, {pastehint}) !=
        Prompt::IdYes)
        return;
    const QString text = Clipboard::text();
    if (text.isEmpty())
        return;
    const PasteParser::Result parsed = PasteParser::parse(text, static_cast<int>(pastefields.size()));
    {
        GridUpdatesOff lock(ds, cgdtv);
        // The editors show the current row once, when the paste is over.
        EditorsPaused paused(links_);
        PasteLoop::run(qy, parsed.rows,
                       {[this] { beforePaste(); },
                        [this](const QStringList& cells) {
                            appendRow();
                            for (int i = 0; i < cells.size(); ++i)
                                setFieldText(qy, pastefields.at(i),
                                             pastedText(pastefields.at(i), cells.at(i)));
                        },
                        [this] {
                            pasteRowComplete();
                            postRow();
                        },
                        [this] { afterPaste(); }});
    }
    if (!qy->isEmpty())
        qy->first();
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
    updateRecord();
    if (qy->state() == Query::State::Browse)
        qy->edit();
    qy->setValue(photo.nameField, name);
    qy->setValue(photo.pathField, folder);
    postRow();
    if (index != 0)
        photo.box->clear();
}

void TListForm::addBesideEditors(QWidget* widget) {
    editorsRow_->addWidget(widget);
}

void TListForm::putEditorsInGroup(QGroupBox* group, const QMargins& margins) {
    editorsRow_->removeItem(editorsLayout_);
    editorsLayout_->setParent(nullptr);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->setContentsMargins(margins);
    inGroup->addLayout(editorsLayout_);
    editorsRow_->insertWidget(0, group, 1);
}

void TListForm::addEditPanelGroup(QWidget* group) {
    auto* box = static_cast<QVBoxLayout*>(PanTmp->layout());
    box->insertWidget(1 + editPanelGroups_++, group);
}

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
