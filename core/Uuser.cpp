#include "Uuser.h"
#include "Application.h"

#include "Password.h"
#include "Prompt.h"
#include "Query.h"
#include "QueryModel.h"
#include "Updata.h"
#include "ui_Uuser.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <utility>

TFuser* Fuser = nullptr;

const QStringList TFuser::columns = {QStringLiteral("ur_no"),     QStringLiteral("ur_name"),
                                     QStringLiteral("ur_pw"),     QStringLiteral("ur_flagdj"),
                                     QStringLiteral("ur_flagjk"), QStringLiteral("ur_remark"),
                                     QStringLiteral("ur_stop")};

const QString TFuser::passwordMask = QStringLiteral("******");

namespace {

const QString kAdmin = QStringLiteral("ADMIN");

// Tab (1) or Shift+Tab (-1); 0 for any other key.
int tabDirection(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Backtab ||
        (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return -1;
    return key->key() == Qt::Key_Tab ? 1 : 0;
}

bool isFlag(const QString& field) {
    return field == QLatin1String("ur_flagdj") || field == QLatin1String("ur_flagjk") ||
           field == QLatin1String("ur_stop");
}

// The user grid's cells: editable in place, the flags as "Y" or blank, the password as a
// mask (its edit value is empty, so the hash never reaches an editor).
class UserModel : public QueryModel {
public:
    using QueryModel::QueryModel;

    QString fieldOf(const QModelIndex& index) const {
        const QueryField* f = fieldAt(index.column());
        return f ? f->fieldName() : QString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QueryModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const QString name = fieldOf(index);
        if (!index.isValid())
            return QVariant();
        // The tool tip shows what the cell shows.
        if (role == Qt::ToolTipRole)
            role = Qt::DisplayRole;
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QueryModel::data(index, role);
        const QVariant v = query()->value(index.row(), query()->columnIndex(name));
        if (name == QLatin1String("ur_pw")) {
            if (role == Qt::EditRole)
                return QString();
            return v.toString().isEmpty() ? QString() : TFuser::passwordMask;
        }
        if (isFlag(name)) {
            const bool on = v.typeId() == QMetaType::QString
                                ? (v.toString() == QLatin1String("1") ||
                                   v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                                : v.toBool();
            if (role == Qt::EditRole)
                return on;
            return on ? QStringLiteral("Y") : QString();
        }
        return QueryModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        Query* q = query();
        const QString name = fieldOf(index);
        q->setRecNo(index.row());
        QVariant v = value;
        if (name == QLatin1String("ur_no")) {
            // The administrator's number cannot be changed.
            if (q->originalValue(name).toString() == kAdmin)
                v = kAdmin;
            else
                v = value.toString().toUpper().left(20);
        } else if (isFlag(name)) {
            v = value.toBool();
        }
        if (q->value(name) == v)
            return true;
        q->edit();
        q->setValue(name, v);
        q->post();
        return true;
    }
};

} // namespace

// The cell editors: Enter moves on as Tab does; Tab in the last cell (Shift+Tab in the first)
// leaves the grid; the number in upper case; the password masked, kept whole and written only
// when typed into; the flags a choice of blank and "Y".
class UserDelegate : public QStyledItemDelegate {
public:
    // Moves the focus out of the grid, forward or back, when the cell at the index is the
    // grid's last or first; false when the cell is not.
    using LeaveGrid = std::function<bool(const QModelIndex& cell, bool forward)>;

    UserDelegate(UserModel* model, LeaveGrid leaveGrid, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), leaveGrid_(std::move(leaveGrid)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QString name = model_->fieldOf(index);
        QWidget* editor = nullptr;
        if (isFlag(name)) {
            auto* combo = new QComboBox(parent);
            combo->addItem(QString(), false);
            combo->addItem(QStringLiteral("Y"), true);
            editor = combo;
        } else {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            // Without a frame the text starts at the cell's edge, which cuts the first mask dot.
            edit->setTextMargins(2, 0, 2, 0);
            // A password is stored as its hash: it is kept whole, however long.
            if (const QueryField* f = model_->fieldAt(index.column());
                f && f->size() > 0 && name != QLatin1String("ur_pw"))
                edit->setMaxLength(f->size());
            if (name == QLatin1String("ur_pw"))
                edit->setEchoMode(QLineEdit::Password);
            if (name == QLatin1String("ur_no")) {
                connectGuarded(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                    const QString upper = text.toUpper();
                    if (upper == text)
                        return;
                    const int cursor = edit->cursorPosition();
                    edit->setText(upper);
                    edit->setCursorPosition(cursor);
                    edit->setModified(true);
                });
            }
            editor = edit;
        }
        Q_UNUSED(option);
        editor_ = editor;
        editorCell_ = index;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(index.data(Qt::EditRole).toBool() ? 1 : 0);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(index.data(Qt::EditRole).toString());
            edit->setModified(false);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentData(), Qt::EditRole);
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // A password cell passed through without typing keeps the stored password.
        if (!edit || !edit->isModified())
            return;
        model->setData(index, edit->text(), Qt::EditRole);
    }

    // Writes the open editor's value, when one is open.
    void commitOpenEditor() {
        if (QWidget* editor = editor_.data())
            emit commitData(editor);
    }

    // Writes and closes the open editor, when one is open; the grid takes the focus.
    void closeOpenEditor() {
        QWidget* editor = editor_.data();
        if (!editor || !editor->isVisible())
            return;
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
            const int tab = tabDirection(static_cast<QKeyEvent*>(event));
            if (tab != 0 && object == editor_.data() && leaveGrid_(editorCell_, tab > 0))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    UserModel* model_;
    LeaveGrid leaveGrid_;
    mutable QPointer<QWidget> editor_;
    mutable QPersistentModelIndex editorCell_;
};

TFuser::TFuser(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFuser>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    Query* q = Fdata->qy_user;
    auto* model = new UserModel(q, this);
    model->setColumns(columns);
    model_ = model;
    delegate_ = new UserDelegate(
        model, [this](const QModelIndex& cell, bool forward) { return leaveGrid(cell, forward); }, this);
    ui_->cguser->setModel(model_);
    ui_->cguser->setItemDelegate(delegate_);
    ui_->cguser->setEditTriggers(QAbstractItemView::AllEditTriggers);
    ui_->cguser->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui_->cguser->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_->cguser->setTabKeyNavigation(true);
    ui_->cguser->setSortingEnabled(false);
    ui_->cguser->horizontalHeader()->setSectionsMovable(false);
    ui_->cguser->horizontalHeader()->setHighlightSections(false);
    ui_->cguser->horizontalHeader()->setStretchLastSection(true);
    ui_->cguser->verticalHeader()->setDefaultSectionSize(21);
    ui_->cguser->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui_->cguser->verticalHeader()->setFixedWidth(18);
    int column = 0;
    for (int width : {80, 100, 90, 46, 46, 140})
        ui_->cguser->setColumnWidth(column++, width);
    // The selection is hidden while the grid has no focus.
    QPalette palette = ui_->cguser->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::Text));
    ui_->cguser->setPalette(palette);

    // The grid's current row is the query's current row. The cell editor opens on every
    // change of the current cell (the edit trigger CurrentChanged).
    connectGuarded(ui_->cguser->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [q](const QModelIndex& current) {
                       if (current.isValid() && q->isActive() && current.row() != q->recNo())
                           q->setRecNo(current.row());
                   });

    ui_->cguser->installEventFilter(this);

    connectGuarded(ui_->btnadd, &QPushButton::clicked, this, &TFuser::btnaddClick);
    connectGuarded(ui_->btndel, &QPushButton::clicked, this, &TFuser::btndelClick);
    connectGuarded(ui_->btnok, &QPushButton::clicked, this, &TFuser::btnokClick);
    connectGuarded(ui_->btnno, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    FormCreate();
}

TFuser::~TFuser() {
    if (Fuser == this)
        Fuser = nullptr;
}

void TFuser::FormCreate() {
    Fdata->LocalizeForm(this);
    const Query* q = Fdata->qy_user;
    if (q->isActive() && q->recNo() >= 0)
        ui_->cguser->setCurrentIndex(model_->index(q->recNo(), 0));
}

void TFuser::commitEditor() {
    delegate_->commitOpenEditor();
}

bool TFuser::leaveGrid(const QModelIndex& cell, bool forward) {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    const bool edge = forward ? cell.row() == rows - 1 && cell.column() == columns - 1
                              : cell.row() == 0 && cell.column() == 0;
    if (!cell.isValid() || !edge)
        return false;
    // The focus goes back to the grid as its editor closes, and on from there.
    delegate_->closeOpenEditor();
    focusNextPrevChild(forward);
    return true;
}

bool TFuser::eventFilter(QObject* watched, QEvent* event) {
    // Tab on the grid itself, with no cell editor open.
    if (watched == ui_->cguser && event->type() == QEvent::KeyPress) {
        const int tab = tabDirection(static_cast<QKeyEvent*>(event));
        if (tab != 0 && leaveGrid(ui_->cguser->currentIndex(), tab > 0))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFuser::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        escapeClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFuser::escapeClick() {
    commitEditor();
    const Query* q = Fdata->qy_user;
    const bool typed =
        q->hasPendingChanges() || q->state() == Query::State::Edit || q->state() == Query::State::Insert;
    if (typed) {
        // What was typed is not dropped without a word: Yes saves it, No drops it, Cancel stays.
        switch (Fdata->MsgBox(QStringLiteral("0065"), QStringLiteral("011"), Prompt::QuestionYesNoCancel,
                              {windowTitle()})) {
        case Prompt::IdYes:
            btnokClick();
            return;
        case Prompt::IdNo:
            break;
        default:
            return;
        }
    }
    done(QDialog::Rejected);
}

void TFuser::btnaddClick() {
    commitEditor();
    ui_->cguser->setFocus();
    Query* q = Fdata->qy_user;
    q->append();
    q->setValue(QStringLiteral("ur_flagdj"), true);
    q->setValue(QStringLiteral("ur_flagjk"), false);
    q->post();
    ui_->cguser->setCurrentIndex(model_->index(q->recNo(), 0));
}

void TFuser::btndelClick() {
    commitEditor();
    ui_->cguser->setFocus();
    Query* q = Fdata->qy_user;
    if (!q->isActive() || q->isEmpty() || q->recNo() < 0)
        return;
    const QString number = q->text(QStringLiteral("ur_no"));
    if (number == kAdmin || q->originalValue(QStringLiteral("ur_no")).toString() == kAdmin) {
        Fdata->MsgBox(QStringLiteral("0037"), QStringLiteral("011"), Prompt::WarningOk);
        return;
    }
    if (Fdata->MsgBox(QStringLiteral("0038"), QStringLiteral("011"), Prompt::QuestionYesNo, {number}) !=
        Prompt::IdYes)
        return;
    q->deleteRecord();
}

bool TFuser::numbersUsable() {
    const Query* q = Fdata->qy_user;
    const int column = q->columnIndex(QStringLiteral("ur_no"));
    QSet<QString> seen;
    for (int r = 0; r < q->recordCount(); ++r) {
        const QString number = q->value(r, column).toString().trimmed();
        auto refuse = [&](const QString& code, const QStringList& args) {
            Fdata->MsgBox(code, QStringLiteral("010"), Prompt::WarningOk, args);
            ui_->cguser->setFocus();
            ui_->cguser->setCurrentIndex(model_->index(r, 0));
            return false;
        };
        if (number.isEmpty())
            return refuse(QStringLiteral("0160"), {});
        // The database compares numbers without regard to case.
        const QString key = number.toUpper();
        if (seen.contains(key))
            return refuse(QStringLiteral("0161"), {number});
        seen.insert(key);
    }
    return true;
}

void TFuser::btnokClick() {
    commitEditor();
    Query* q = Fdata->qy_user;
    if (q->state() == Query::State::Edit || q->state() == Query::State::Insert)
        q->post();
    if (!numbersUsable())
        return;
    // Passwords typed into the grid are stored as hashes; an untouched one keeps its hash.
    // Hashing takes a noticeable moment per password.
    const WaitCursor wait;
    const int column = q->columnIndex(QStringLiteral("ur_pw"));
    const int current = q->recNo();
    QList<std::pair<int, QString>> typed;
    for (int r = 0; r < q->recordCount(); ++r) {
        if (q->rowStatus(r) == Query::RowStatus::Unchanged)
            continue;
        q->setRecNo(r);
        const QString value = q->value(r, column).toString();
        if (value.isEmpty() || value == q->originalValue(QStringLiteral("ur_pw")).toString())
            continue;
        typed << std::make_pair(r, value);
        q->edit();
        q->setValue(QStringLiteral("ur_pw"), Password::hash(value));
        q->post();
    }
    try {
        q->applyBatch();
    } catch (...) {
        // The cache keeps what was typed, so that the entry can be corrected and saved again.
        for (const auto& [row, value] : typed) {
            q->setRecNo(row);
            q->edit();
            q->setValue(QStringLiteral("ur_pw"), value);
            q->post();
        }
        if (current >= 0 && current < q->recordCount())
            q->setRecNo(current);
        throw;
    }
    accept();
}

void RunUserDialog(QWidget* owner) {
    Query* q = Fdata->qy_user;
    if (!q->isActive())
        q->open();
    q->first();
    if (!Fuser)
        Fuser = new TFuser(owner);
    std::unique_ptr<TFuser> dialog(Fuser);
    int result = QDialog::Rejected;
    // Whatever ends the dialog, nothing unsaved stays in the cache.
    struct DropUnsaved {
        Query* q;
        const int* result;
        ~DropUnsaved() {
            if (*result == QDialog::Accepted)
                return;
            if (q->state() == Query::State::Edit || q->state() == Query::State::Insert)
                q->cancel();
            q->cancelBatch();
        }
    } drop{q, &result};
    result = dialog->exec();
}
