#include "Udjwin.h"

#include "MsgBox.h"

#include "CalcEdit.h"
#include "EditPanel.h"
#include "EditorCheck.h"
#include "Errors.h"
#include "ListGrid.h"
#include "Prompt.h"
#include "Redeem.h"
#include "Sql.h"
#include "Updata.h"
#include "Utemp.h"
#include "WidgetFactory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>

TFdjwin* Fdjwin = nullptr;

namespace {
const QString kLevel = QStringLiteral("jw_level");
const QString kLvidx = QStringLiteral("jw_lvidx");
const QString kNum = QStringLiteral("jw_num");

QString project() {
    return Fdata ? Fdata->itemfile : QString();
}

// An empty text that is stored as '' and not as NULL.
QString emptyIfNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

TFdjwin::TFdjwin(QWidget* parent) : TListForm(QStringLiteral("Fdjwin"), parent) {
    bindInstance(&Fdjwin);
    setWindowTitle(QStringLiteral("中獎資料"));

    setTable(QStringLiteral("win_rut"), {QStringLiteral("jw_file"), kNum}, QStringLiteral("jw_file"));
    setStatements(QStringLiteral("select * from win_rut "),
                  QStringLiteral(" order by jw_idxtime,jw_idxsort,jw_num"));
    addField(QStringLiteral("jw_file"), FieldKind::Text, 20);
    addField(kLvidx, FieldKind::Text, 4, QStringLiteral("等級序號"));
    addField(kLevel, FieldKind::Text, 20, QStringLiteral("獎項等級"), 3);
    addField(kNum, FieldKind::Text, 20, QStringLiteral("中獎號碼"), 3);
    addField(QStringLiteral("jw_idxtime"), FieldKind::SmallInt, 0, QStringLiteral("批次"));
    addField(QStringLiteral("jw_idxsort"), FieldKind::SmallInt, 0, QStringLiteral("次序"));
    addField(QStringLiteral("jw_remark"), FieldKind::Text, 50, QStringLiteral("摘要"));
    addField(QStringLiteral("jw_createname"), FieldKind::Text, 20, QStringLiteral("制表"));
    addField(QStringLiteral("jw_createdate"), FieldKind::DateTime, 0, QStringLiteral("制表日期"));
    addField(QStringLiteral("jw_invalid"), FieldKind::Text, 1, QStringLiteral("無效"));

    grid()->addColumn(kLvidx, 70, Qt::AlignCenter);
    grid()->addColumn(kLevel, 130);
    grid()->addColumn(kNum, 130);
    grid()->addColumn(QStringLiteral("jw_idxtime"), 60);
    grid()->addColumn(QStringLiteral("jw_idxsort"), 60);
    grid()->addColumn(QStringLiteral("jw_remark"), 200);
    grid()->addColumn(QStringLiteral("jw_createname"), 80);
    grid()->addColumn(QStringLiteral("jw_createdate"), 90);
    grid()->addColumn(QStringLiteral("jw_invalid"), 50, Qt::AlignCenter);
    grid()->addFooterCount(kLevel);

    EditPanel* panel = editPanel();
    panel->setDesignSize(340, 286);
    ctejxlevel = WidgetFactory::edit(QStringLiteral("ctejxlevel"));
    panel->addEditor(QStringLiteral("labctejxlevel"), QStringLiteral("獎項等級:"), ctejxlevel, kLevel);
    ctejwnum = WidgetFactory::edit(QStringLiteral("ctejwnum"));
    panel->addEditor(QStringLiteral("labctejwnum"), QStringLiteral("中獎號碼:"), ctejwnum, kNum);
    cceidxtime = WidgetFactory::make<CalcEdit>(QStringLiteral("cceidxtime"));
    panel->addEditor(QStringLiteral("labcceidxtime"), QStringLiteral("中獎批次:"), cceidxtime,
                     QStringLiteral("jw_idxtime"));
    cceidxsort = WidgetFactory::make<CalcEdit>(QStringLiteral("cceidxsort"));
    panel->addEditor(QStringLiteral("labcceidxsort"), QStringLiteral("中獎次序:"), cceidxsort,
                     QStringLiteral("jw_idxsort"));
    cicbinvalid = WidgetFactory::combo(QStringLiteral("cicbinvalid"));
    cicbinvalid->addItem(QString(), QStringLiteral(""));
    cicbinvalid->addItem(QStringLiteral("Y"), QStringLiteral("Y"));
    cicbinvalid->setMaxVisibleItems(20);
    panel->addEditor(QStringLiteral("labcicbinvalid"), QStringLiteral("無效:"), cicbinvalid,
                     QStringLiteral("jw_invalid"));
    // An image combo box: the host dialog leaves its Enter, Down and Up alone; its own
    // key handler moves the focus instead.
    cicbinvalid->setProperty("dataBound", false);
    ctermk = WidgetFactory::edit(QStringLiteral("ctermk"));
    panel->addEditor(QStringLiteral("labctermk"), QStringLiteral("摘要:"), ctermk,
                     QStringLiteral("jw_remark"));
    panel->setFirstEditor(ctejxlevel);

    // After the editors' links, so that a check runs before its link writes the text.
    levelCheck_ = new EditorCheck(
        ctejxlevel, [this](const QString& typed) { return ctejxlevelPropertiesValidate(typed); });
    numberCheck_ =
        new EditorCheck(ctejwnum, [this](const QString& typed) { return ctejwnumPropertiesValidate(typed); });
    for (QWidget* w : {static_cast<QWidget*>(cceidxtime), static_cast<QWidget*>(cceidxsort),
                       static_cast<QWidget*>(cicbinvalid)})
        w->installEventFilter(this);

    setFindPanelSize(324, 200);
    const QStringList compare{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="),
                              QStringLiteral("<=")};
    addFindRow(QStringLiteral("獎項等級:"), kLevel, standardOperators());
    addFindRow(QStringLiteral("中獎號碼:"), kNum, standardOperators(), QStringLiteral("="));
    addFindRow(QStringLiteral("中獎批次:"), QStringLiteral("jw_idxtime"), compare, QStringLiteral("="), true);
    addFindRow(QStringLiteral("摘要:"), QStringLiteral("jw_remark"), standardOperators());

    setPasteFields({kLevel, kNum});
    setPasteNumberField(kNum);
    FormCreate();
}

void TFdjwin::loadPrizes() {
    Redeem(TFdata::ado, project()).loadPrizes(Fdata->qy_jianpin);
}

void TFdjwin::FormShow() {
    // The paste looks the levels up in the project's prize levels.
    loadPrizes();
    TListForm::FormShow();
}

void TFdjwin::at_RefrechExecute() {
    TListForm::at_RefrechExecute();
    loadPrizes();
}

void TFdjwin::qyAfterInsert() {
    TListForm::qyAfterInsert();
    qy->setValue(QStringLiteral("jw_createname"), Fdata->username);
    qy->setValue(QStringLiteral("jw_createdate"), QDate::currentDate());
    // An empty text, not NULL: the redemption window's look-up accepts only jw_invalid <> 'Y'.
    qy->setValue(QStringLiteral("jw_invalid"), QStringLiteral(""));
}

// ---------------------------------------------------------------- the editors' checks

QString TFdjwin::ctejxlevelPropertiesValidate(const QString& typed) {
    if (qy->state() == Query::State::Browse)
        qy->edit();
    if (typed.isEmpty()) {
        qy->setValue(kLevel, QVariant());
        qy->setValue(kLvidx, QVariant());
        return QString();
    }
    QSqlQuery q = Sql::run(
        TFdata::ado, QStringLiteral("select jx_level,jx_index from jianpin where jx_file=? and jx_level=?"),
        {project(), typed.trimmed()});
    if (q.next()) {
        const QString level = q.value(0).toString();
        qy->setValue(kLevel, level);
        qy->setValue(kLvidx, q.value(1));
        ctejxlevel->setText(level);
        return QString();
    }
    qy->setValue(kLevel, QVariant());
    qy->setValue(kLvidx, QVariant());
    ctejxlevel->clear();
    return Fdata->FormatMsg(QStringLiteral("0070"), {typed});
}

QString TFdjwin::ctejwnumPropertiesValidate(const QString& typed) {
    if (qy->state() == Query::State::Browse)
        qy->edit();
    if (typed.isEmpty()) {
        qy->setValue(kNum, QVariant());
        return QString();
    }
    const QVariant stored =
        Sql::scalar(TFdata::ado, QStringLiteral("select pn_num from psnperson where pn_file=? and pn_num=?"),
                    {project(), typed.trimmed()});
    if (stored.isValid()) {
        qy->setValue(kNum, stored.toString());
        ctejwnum->setText(stored.toString());
        return QString();
    }
    qy->setValue(kNum, QVariant());
    ctejwnum->clear();
    return Fdata->FormatMsg(QStringLiteral("0071"), {typed});
}

// ---------------------------------------------------------------- checks before saving

void TFdjwin::focusInPanel(QWidget* editor) {
    if (Ftemp && editPanel()->isVisible())
        editor->setFocus();
}

bool TFdjwin::numberTaken(const QString& number) const {
    // The row's own stored number does not count (an edited row keeps its number).
    const QVariant own = qy->originalValue(kNum);
    return Sql::scalar(TFdata::ado,
                       QStringLiteral("select count(*) from win_rut where jw_file=? and jw_num=? "
                                      "and (? is null or jw_num<>?)"),
                       {project(), number, own, own})
               .toInt() > 0;
}

bool TFdjwin::CheckRequiredFields() {
    // An editor that refused its value stops the save whose focus change checked it; its
    // box has been shown.
    const bool levelRefused = levelCheck_->takeRefusal();
    const bool numberRefused = numberCheck_->takeRefusal();
    if (levelRefused || numberRefused) {
        focusInPanel(levelRefused ? static_cast<QWidget*>(ctejxlevel) : static_cast<QWidget*>(ctejwnum));
        return false;
    }

    if (!TListForm::CheckRequiredFields())
        return false;

    const QString level = qy->text(kLevel);
    if (!Sql::scalar(TFdata::ado,
                     QStringLiteral("select jx_index from jianpin where jx_file=? and jx_level=?"),
                     {project(), level})
             .isValid()) {
        Fdata->MsgBox(QStringLiteral("0070"), QStringLiteral("011"), Prompt::WarningOk, {level});
        focusInPanel(ctejxlevel);
        return false;
    }
    const QString number = qy->text(kNum);
    if (!Sql::scalar(TFdata::ado, QStringLiteral("select pn_num from psnperson where pn_file=? and pn_num=?"),
                     {project(), number})
             .isValid()) {
        Fdata->MsgBox(QStringLiteral("0071"), QStringLiteral("011"), Prompt::WarningOk, {number});
        focusInPanel(ctejwnum);
        return false;
    }
    // The database keeps a number a winner at most once per project.
    if (numberTaken(number)) {
        Fdata->MsgBox(QStringLiteral("0096"), QStringLiteral("011"), Prompt::WarningOk, {number});
        focusInPanel(ctejwnum);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- paste

void TFdjwin::at_PasteExecute() {
    refusedLines_.clear();
    const auto tell = [this] {
        if (!refusedLines_.isEmpty())
            MsgBoxList(QStringLiteral("0112"), QStringLiteral("010"), Prompt::WarningOk, refusedLines_);
    };
    try {
        TListForm::at_PasteExecute();
    } catch (...) {
        // A paste ended by an error still names the lines it had refused before.
        tell();
        throw;
    }
    tell();
}

void TFdjwin::beforePaste() {
    // One new draw batch above the project's highest (an empty maximum counts as 0).
    pasteBatch_ = Sql::scalar(TFdata::ado,
                              QStringLiteral("select max(jw_idxtime) as tmax from win_rut where jw_file=?"),
                              {project()})
                      .toInt() +
                  1;
    pasteOrder_ = 1;
    refusedLines_.clear();
}

void TFdjwin::pasteRowComplete() {
    // A line without a number is no winner: it goes, and the paste goes on with the next line.
    const QString number = emptyIfNull(qy->text(kNum)).trimmed();
    if (number.isEmpty()) {
        refusedLines_ << QString::number(pastedLine());
        qy->cancel(); // with nothing left to post, the pattern's post and write pass over it
        return;
    }
    qy->setValue(QStringLiteral("jw_idxtime"), pasteBatch_);
    qy->setValue(QStringLiteral("jw_idxsort"), pasteOrder_);
    Query* prizes = Fdata->qy_jianpin;
    if (prizes->isActive() && prizes->locate(QStringLiteral("jx_level"), qy->value(kLevel)))
        qy->setValue(kLvidx, prizes->value(QStringLiteral("jx_index")));
    ++pasteOrder_;
    if (numberTaken(number))
        throw AppError(Fdata->FormatMsg(QStringLiteral("0096"), {number}));
}

// ---------------------------------------------------------------- keys of the edit panel

bool TFdjwin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cceidxtime)
            return cceidxtimeKeyDown(key);
        if (watched == cceidxsort)
            return cceidxsortKeyDown(key);
        if (watched == cicbinvalid)
            return cicbinvalidKeyDown(key);
    }
    return TListForm::eventFilter(watched, event);
}

bool TFdjwin::cceidxtimeKeyDown(QKeyEvent* key) {
    if (key->key() != Qt::Key_PageDown)
        return false;
    cceidxtime->showCalculator();
    return true;
}

bool TFdjwin::cceidxsortKeyDown(QKeyEvent* key) {
    if (key->key() != Qt::Key_PageDown)
        return false;
    cceidxsort->showCalculator();
    return true;
}

bool TFdjwin::cicbinvalidKeyDown(QKeyEvent* key) {
    // With the list dropped down the keys work inside the list.
    if (cicbinvalid->view()->isVisible())
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
        cceidxsort->setFocus();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ctermk->setFocus();
        return true;
    case Qt::Key_PageDown:
        cicbinvalid->showPopup();
        return true;
    default:
        return false;
    }
}
