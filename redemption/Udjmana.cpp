#include "Udjmana.h"

#include "Application.h"
#include "Database.h"
#include "EditPanel.h"
#include "Errors.h"
#include "ListGrid.h"
#include "MsgBox.h"
#include "Prompt.h"
#include "RecordFields.h"
#include "RecordRules.h"
#include "Redeem.h"
#include "Session.h"
#include "WidgetFactory.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFdjmana* Fdjmana = nullptr;

namespace {

const QString kNum = QStringLiteral("dr_num");
const QString kLevel = QStringLiteral("dr_level");
const QString kIndex = QStringLiteral("dr_index");

// An empty text the driver stores as '' (the number and level columns are emptied, not nulled).
const QString kEmpty = QStringLiteral("");

Redeem rules() {
    return Redeem(Database::ado, Session::current()->itemfile);
}

} // namespace

TFdjmana::TFdjmana(QWidget* parent) : TListForm(QStringLiteral("Fdjmana"), parent) {
    bindInstance(&Fdjmana);
    setWindowTitle(QStringLiteral("兌獎資料"));

    setTable(QStringLiteral("dj_rut"), {QStringLiteral("dr_file"), kIndex}, QStringLiteral("dr_file"));
    setStatements(QStringLiteral("select * from dj_rut "), QStringLiteral(" order by dr_index"));
    for (const RecordFields::Field& f : RecordFields::all())
        addField(f.column, f.kind, f.size, f.label, f.tag);

    grid()->addColumn(kIndex, 81);
    grid()->addColumn(kNum, 120);
    grid()->addColumn(QStringLiteral("dr_verify"), 120);
    grid()->addColumn(kLevel, 120);
    grid()->addColumn(QStringLiteral("dr_createname"), 110);
    grid()->addColumn(QStringLiteral("dr_createdate"));
    grid()->addColumn(QStringLiteral("dr_createtime"), 62);
    grid()->addFooterCount(kIndex);

    // Edit panel: the group "兌獎:" with the number and the verify code, the prize group "獎項:".
    EditPanel* panel = editPanel();
    panel->setDesignSize(370, 270);
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    panel->setPalette(grey);
    ctenum = WidgetFactory::edit(QStringLiteral("ctenum"));
    panel->addEditor(QStringLiteral("labctenum"), QStringLiteral("兌獎號碼:"), ctenum, kNum);
    panel->addEditor(QStringLiteral("labcteverify"), QStringLiteral("檢驗碼:"),
                     WidgetFactory::edit(QStringLiteral("cteverify")), QStringLiteral("dr_verify"));
    panel->setFirstEditor(ctenum);

    QGroupBox* gb1 = WidgetFactory::group(QStringLiteral("gb1"), QStringLiteral("兌獎:"), panel);
    QGroupBox* gb2 = WidgetFactory::group(QStringLiteral("gb2"), QStringLiteral("獎項:"), panel);
    auto* prizes = new QGridLayout(gb2);
    prizes->setColumnStretch(1, 1);
    prizes->setContentsMargins(10, 6, 10, 8);
    prizes->setVerticalSpacing(4);
    ctejxlevel = prizeBox(gb2, "ctejxlevel", QStringLiteral("獎項等級:"), 0);
    ctejxcaption = prizeBox(gb2, "ctejxcaption", QStringLiteral("獎項名稱:"), 1);
    ctejxqty = prizeBox(gb2, "ctejxqty", QStringLiteral("獎品數量:"), 2);
    ctejxrmk = prizeBox(gb2, "ctejxrmk", QStringLiteral("獎項摘要:"), 3);
    // The panel's editors move into the group "兌獎:", the prize group stands below.
    panel->putEditorsInGroup(gb1, QMargins(10, 6, 10, 8));
    if (auto* editors = qobject_cast<QGridLayout*>(gb1->layout()->itemAt(0)->layout()))
        editors->setVerticalSpacing(4);
    panel->addGroup(gb2);
    // The panel keeps its design width; it grows in height where the fonts need more room
    // than the design's 270 pixels, so that no box of the two groups is squashed.
    panel->setDesignSize(370, qMax(270, panel->layout()->minimumSize().height()));
    ctenum->installEventFilter(this);
    panel->installEventFilter(this);
    connect(ctenum, &QLineEdit::textEdited, this, [this] { numEdited_ = true; });
    connect(qy, &Query::currentChanged, this, [this] { numEdited_ = false; });
    connect(qy, &Query::rowsReset, this, [this] { numEdited_ = false; });

    setFindPanelSize(356, 205);
    addFindRow(QStringLiteral("兌獎號碼:"), kNum, standardOperators());
    addFindRow(QStringLiteral("檢驗碼:"), QStringLiteral("dr_verify"), standardOperators());
    addFindRow(QStringLiteral("獎項等級:"), kLevel, standardOperators());
    addFindRow(QStringLiteral("制表:"), QStringLiteral("dr_createname"), standardOperators());

    setPasteFields({kNum});
    setPasteNumberField(kNum);
    FormCreate();
}

QLineEdit* TFdjmana::prizeBox(QGroupBox* group, const char* name, const QString& caption, int row) {
    auto* layout = static_cast<QGridLayout*>(group->layout());
    QLabel* label = WidgetFactory::label(QStringLiteral("lab") + QString::fromLatin1(name), caption, group);
    QLineEdit* box = WidgetFactory::edit(QString::fromLatin1(name), QString(), group);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(box, row, 1);
    return box;
}

void TFdjmana::showPrize(const QString& level, const QString& caption, const QString& qty,
                         const QString& remark) {
    ctejxlevel->setText(level);
    ctejxcaption->setText(caption);
    ctejxqty->setText(qty);
    ctejxrmk->setText(remark);
}

void TFdjmana::clearPrize() {
    showPrize(QString(), QString(), QString(), QString());
}

QVariant TFdjmana::recordedIndex(const QString& number) const {
    return RecordRules::recordedIndex(Database::ado, Session::current()->itemfile, number, qy->value(kIndex));
}

bool TFdjmana::eventFilter(QObject* watched, QEvent* event) {
    // This filter sees the number box's focus loss before the field link writes the box's
    // text into the record, so the record gets the checked number. Switching to another
    // window or opening a popup is no leaving of the box.
    if (watched == ctenum && event->type() == QEvent::FocusOut && numEdited_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            runGuarded([this] { ctenumPropertiesValidate(); });
    }
    // Edit: the prize group shows the focused record's prize when the panel is shown.
    if (watched == editPanel() && event->type() == QEvent::Show && qy->isActive() && !qy->isEmpty() &&
        qy->state() != Query::State::Insert) {
        runGuarded([this] {
            const RecordRules::Prize p =
                RecordRules::prizeOfLevel(Database::ado, Session::current()->itemfile, qy->text(kLevel));
            showPrize(p.level, p.caption, p.qty, p.remark);
        });
    }
    return TListForm::eventFilter(watched, event);
}

void TFdjmana::qyAfterInsert() {
    TListForm::qyAfterInsert();
    // The creator, today's date and the time of this moment; numbered when posted.
    rules().fillNewRow(qy, Session::current()->username, QDateTime::currentDateTime());
    clearPrize();
}

void TFdjmana::ctenumPropertiesValidate() {
    numEdited_ = false;
    if (!qy->isActive() || (qy->isEmpty() && qy->state() == Query::State::Browse))
        return;
    if (qy->state() == Query::State::Browse)
        qy->edit();
    const QString typed = ctenum->text();
    if (typed.isEmpty()) {
        qy->setValue(kNum, kEmpty);
        qy->setValue(kLevel, kEmpty);
        return;
    }
    const RecordRules::Winner w =
        RecordRules::validWinner(Database::ado, Session::current()->itemfile, typed);
    const QVariant other = w.found ? recordedIndex(w.number) : QVariant();
    if (w.found && other.isNull()) {
        // The number as the winners list holds it replaces the typed one.
        qy->setValue(kNum, w.number);
        ctenum->setText(w.number);
        qy->setValue(kLevel, w.level);
        showPrize(w.prize.level, w.prize.caption, w.prize.qty, w.prize.remark);
        return;
    }
    // Refused: not a valid winner of the project, or recorded already.
    clearPrize();
    qy->setValue(kNum, kEmpty);
    qy->setValue(kLevel, kEmpty);
    ctenum->clear();
    if (!w.found)
        MsgBox(QStringLiteral("0072"), QStringLiteral("010"), Prompt::WarningOk, {typed});
    else
        MsgBox(QStringLiteral("0094"), QStringLiteral("010"), Prompt::WarningOk,
               {w.number, other.toString()});
}

void TFdjmana::qyBeforePost() {
    // A number typed without leaving the box is checked now.
    if (numEdited_)
        ctenumPropertiesValidate();
    rules().assignRunningNumber(qy);
}

bool TFdjmana::CheckRequiredFields() {
    if (!TListForm::CheckRequiredFields())
        return false;
    // One record per number and project: a record of the number written meanwhile (by the
    // redemption window or another program) is refused here, before the database's unique
    // index would refuse the write.
    const QString number = qy->text(kNum);
    const QVariant other = recordedIndex(number);
    if (!other.isNull()) {
        MsgBox(QStringLiteral("0094"), QStringLiteral("010"), Prompt::WarningOk, {number, other.toString()});
        ctenum->setFocus();
        return false;
    }
    return true;
}

void TFdjmana::at_PasteExecute() {
    refusedCells_ = 0;
    recordedCells_.clear();
    TListForm::at_PasteExecute();
    if (refusedCells_ > 0)
        MsgBox(QStringLiteral("0073"), QStringLiteral("010"), Prompt::WarningOk);
    if (!recordedCells_.isEmpty())
        MsgBoxList(QStringLiteral("0095"), QStringLiteral("010"), Prompt::WarningOk, recordedCells_);
}

void TFdjmana::beforePaste() {
    refusedCells_ = 0;
    recordedCells_.clear();
}

void TFdjmana::pasteRowComplete() {
    const QString cell = qy->text(kNum);
    const RecordRules::Winner w =
        cell.isEmpty() ? RecordRules::Winner{}
                       : RecordRules::validWinner(Database::ado, Session::current()->itemfile, cell);
    bool stored = w.found;
    if (!w.found) {
        ++refusedCells_;
    } else if (!recordedIndex(w.number).isNull()) {
        recordedCells_ << w.number;
        stored = false;
    }
    if (!stored) {
        // The row goes: with nothing left to post, the pattern's post and write pass over it.
        qy->cancel();
        return;
    }
    qy->setValue(kNum, w.number);
    qy->setValue(kLevel, w.level);
}
