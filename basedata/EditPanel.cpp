#include "EditPanel.h"

#include "DragMove.h"
#include "FieldLink.h"
#include "MsgBox.h"
#include "Query.h"
#include "WidgetFactory.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EditPanel::EditPanel(Query* query, QAction* saveAndNew, QAction* save, QAction* cancel, QWidget* parent)
    : QWidget(parent), query_(query), save_(save), cancel_(cancel) {
    setObjectName(QStringLiteral("PanTmp"));
    hide();
    auto* box = new QVBoxLayout(this);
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
    btnNew_ = WidgetFactory::button(QStringLiteral("btnNew"), QStringLiteral("新增(&A)"), this);
    btnSave_ = WidgetFactory::button(QStringLiteral("btnSave"), save->text(), this);
    btnCancel_ = WidgetFactory::button(QStringLiteral("BtnCancel"), cancel->text(), this);
    for (QPushButton* b : {btnNew_, btnSave_, btnCancel_})
        buttons->addWidget(b);
    box->addLayout(buttons);
    connect(btnNew_, &QPushButton::clicked, saveAndNew, &QAction::trigger);
    connect(btnSave_, &QPushButton::clicked, save, &QAction::trigger);
    connect(btnCancel_, &QPushButton::clicked, cancel, &QAction::trigger);
    // btnSave and BtnCancel show their actions' captions.
    connect(save, &QAction::changed, this, [this] { btnSave_->setText(save_->text()); });
    connect(cancel, &QAction::changed, this, [this] { btnCancel_->setText(cancel_->text()); });
    enableDragMove(this);
}

void EditPanel::setDesignSize(int width, int height) {
    setFixedSize(width, height);
}

QLabel* EditPanel::addEditor(const QString& labelName, const QString& caption, QWidget* editor,
                             const QString& fieldName) {
    QLabel* label = WidgetFactory::label(labelName, caption, this);
    editor->setParent(this);
    label->setBuddy(editor);
    const int row = editorsLayout_->rowCount();
    editorsLayout_->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    editorsLayout_->addWidget(editor, row, 1);
    links_.append(new FieldLink(query_, fieldName, editor));
    if (!firstEditor_)
        firstEditor_ = editor;
    return label;
}

QWidget* EditPanel::editorOf(const QString& fieldName) const {
    for (FieldLink* link : links_)
        if (link->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return link->editor();
    return nullptr;
}

// ---------------------------------------------------------------- the places

void EditPanel::addBesideEditors(QWidget* widget) {
    editorsRow_->addWidget(widget);
}

void EditPanel::putEditorsInGroup(QGroupBox* group, const QMargins& margins) {
    editorsRow_->removeItem(editorsLayout_);
    editorsLayout_->setParent(nullptr);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->setContentsMargins(margins);
    inGroup->addLayout(editorsLayout_);
    editorsRow_->insertWidget(0, group, 1);
}

void EditPanel::addGroup(QWidget* group) {
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(1 + groups_++, group);
}

// ---------------------------------------------------------------- tab order, captions, focus

void EditPanel::orderTabs() {
    QWidget* previous = nullptr;
    for (FieldLink* link : links_) {
        if (previous)
            setTabOrder(previous, link->editor());
        previous = link->editor();
    }
    for (QWidget* b : {btnNew_, btnSave_, btnCancel_}) {
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
}

void EditPanel::showActionTexts() {
    btnSave_->setText(save_->text());
    btnCancel_->setText(cancel_->text());
}

void EditPanel::focusButton(Button button) {
    switch (button) {
    case Button::SaveAndNew:
        btnNew_->setFocus();
        break;
    case Button::Save:
        btnSave_->setFocus();
        break;
    case Button::Cancel:
        btnCancel_->setFocus();
        break;
    }
}

// ---------------------------------------------------------------- the editors and the row

void EditPanel::refresh() {
    for (FieldLink* link : links_)
        link->refresh();
}

void EditPanel::updateRecord() {
    for (FieldLink* link : links_)
        link->updateRecord();
}

void EditPanel::setPaused(bool paused) {
    for (FieldLink* link : links_)
        link->setPaused(paused);
}

EditPanel::Paused::Paused(EditPanel* panel) : panel_(panel) {
    panel_->setPaused(true);
}

EditPanel::Paused::~Paused() {
    panel_->setPaused(false);
}

bool EditPanel::checkRequiredFields() {
    for (const QueryField* f : query_->fields()) {
        if (f->tag() < 3)
            continue;
        const QString text = f->asString();
        if (!text.isEmpty() && text != QLatin1String("0"))
            continue;
        MsgBox(QStringLiteral("0064"), QStringLiteral("011"), Prompt::InfoOk, {f->displayLabel()});
        if (QWidget* editor = editorOf(f->fieldName()))
            editor->setFocus();
        return false;
    }
    return true;
}
