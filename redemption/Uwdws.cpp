#include "Uwdws.h"

#include "Application.h"
#include "Errors.h"
#include "FindPanel.h"
#include "GridFooter.h"
#include "GridScrollBar.h"
#include "ListGrid.h"
#include "MainSettings.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "RecordFields.h"
#include "Redeem.h"
#include "RowIndicator.h"
#include "ShownText.h"
#include "Sound.h"
#include "Sql.h"
#include "TextLimit.h"
#include "Umain.h"
#include "Updata.h"
#include "WidgetFactory.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

TFwdws* Fwdws = nullptr;

const QColor TFwdws::clNavy(0x00, 0x00, 0x80);
const QColor TFwdws::clMaroon(0x80, 0x00, 0x00);
const QColor TFwdws::clRed(0xFF, 0x00, 0x00);
const QColor TFwdws::clInfoBk(0xFF, 0xFF, 0xE1);

namespace {

QString project() {
    return Fdata ? Fdata->itemfile : QString();
}

// The main window's settings as they stand now (the setup dialog may have changed them):
// the verify rule, whether a code may serve several redemptions, the redemption sound.
MainSettings redemptionSettings() {
    return Fmain ? Fmain->settings() : MainSettings();
}

// A catalogue text filled with its arguments. A pattern that does not fit them (a damaged
// catalogue) must not stop the counter: the arguments are shown plainly instead.
QString msg(const char* code, const QStringList& args = {}) {
    try {
        return Fdata->FormatMsg(QString::fromLatin1(code), args);
    } catch (const FormatError&) {
        return args.isEmpty() ? Fdata->GetMsg(QString::fromLatin1(code)) : args.join(QLatin1Char(' '));
    }
}

// The window's key preview: every key press meant for a control of the window reaches
// the window's key-press handler before the control sees it.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(TFwdws* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Only the focused control, not the parents that an ignored key travels on to.
        if (!w || (w != form_ && !form_->isAncestorOf(w)) || w != w->window()->focusWidget())
            return false;
        return form_->FormKeyPress(static_cast<QKeyEvent*>(event));
    }

private:
    TFwdws* form_;
};

// Holds a label of one line at its own full size, outside any layout: a new text repaints
// the label only. (A label in a layout asks the layouts up to the window to be worked out
// again at every new text, and the window is then painted whole.)
class LabelHolder : public QWidget {
public:
    LabelHolder(QLabel* label, int height, QWidget* parent) : QWidget(parent), label_(label) {
        label->setParent(this);
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent*) override { label_->setGeometry(rect()); }

private:
    QLabel* label_;
};

} // namespace

TFwdws::TFwdws(QWidget* parent) : TListForm(QStringLiteral("Fwdws"), parent) {
    bindInstance(&Fwdws);
    setWindowTitle(QStringLiteral("兌獎窗口"));

    setTable(QStringLiteral("dj_rut"), {QStringLiteral("dr_file"), QStringLiteral("dr_index")},
             QStringLiteral("dr_file"));
    setStatements(QStringLiteral("select * from dj_rut "), QStringLiteral(" order by dr_index"));
    for (const RecordFields::Field& f : RecordFields::all())
        addField(f.column, f.kind, f.size, f.label, f.tag);

    grid()->addColumn(QStringLiteral("dr_num"), 120);
    grid()->addColumn(QStringLiteral("dr_verify"), 120);
    grid()->addColumn(QStringLiteral("dr_level"), 110);
    grid()->addColumn(QStringLiteral("dr_createname"), 80);
    grid()->addColumn(QStringLiteral("dr_createdate"), 90);
    grid()->addColumn(QStringLiteral("dr_createtime"), 60);
    grid()->addColumn(QStringLiteral("dr_index"), 60);
    grid()->addFooterCount(QStringLiteral("dr_num"));
    setEditing(false);

    setFindPanelSize(324, 200);
    addFindRow(QStringLiteral("兌獎號碼:"), QStringLiteral("dr_num"), standardOperators());
    addFindRow(QStringLiteral("檢驗碼:"), QStringLiteral("dr_verify"), standardOperators());
    addFindRow(QStringLiteral("獎項等級:"), QStringLiteral("dr_level"), standardOperators());
    addFindRow(QStringLiteral("制表:"), QStringLiteral("dr_createname"), standardOperators());

    at_ok = makeOwnAction("at_ok", QStringLiteral("OK"), QKeySequence(Qt::ALT | Qt::Key_S));
    at_clear = makeOwnAction("at_clear", QStringLiteral("Clear"), QKeySequence(Qt::ALT | Qt::Key_C));
    at_fsnum = makeOwnAction("at_fsnum", QStringLiteral("號碼位置"), QKeySequence(Qt::ALT | Qt::Key_N));
    at_fsvfy = makeOwnAction("at_fsvfy", QStringLiteral("檢驗位置"), QKeySequence(Qt::ALT | Qt::Key_V));
    connectGuarded(at_ok, &QAction::triggered, this, &TFwdws::at_okExecute);
    connectGuarded(at_clear, &QAction::triggered, this, &TFwdws::at_clearExecute);
    connectGuarded(at_fsnum, &QAction::triggered, this, &TFwdws::at_fsnumExecute);
    connectGuarded(at_fsvfy, &QAction::triggered, this, &TFwdws::at_fsvfyExecute);

    buildRedemptionPanel();
    buildCountGrid();
    // Top to bottom: the tool bar, the redemption panel, then the counts beside the records.
    QSplitter* cxSplitter2 = addSidePanel(cgstate, QStringLiteral("cxSplitter2"));
    cxSplitter2->setChildrenCollapsible(false);
    // The counts take the width of their four columns.
    cxSplitter2->setSizes({360, 640});
    QSplitter* cxSplitter1 = addTopPanel(pandj, QStringLiteral("cxSplitter1"));
    cxSplitter1->setChildrenCollapsible(false);

    setFocusProxy(cteno);
    new KeyPreview(this);
    FormCreate();
}

TFwdws::~TFwdws() = default;

QAction* TFwdws::makeOwnAction(const char* name, const QString& text, const QKeySequence& key) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
}

// ---------------------------------------------------------------- building

void TFwdws::buildRedemptionPanel() {
    pandj = WidgetFactory::make<QWidget>(QStringLiteral("pandj"), this);
    auto* box = new QVBoxLayout(pandj);
    box->setContentsMargins(6, 4, 6, 4);
    box->setSpacing(4);

    gb1 = WidgetFactory::group(QStringLiteral("gb1"), QStringLiteral("兌獎資料:"), pandj);
    auto* g1 = new QGridLayout(gb1);
    QFont boxFont = font();
    boxFont.setBold(true);
    boxFont.setPointSize(16);
    auto makeBox = [&](const char* name, const char* labelName, const QString& caption, int column, int width,
                       int maxLength) {
        QLabel* label = WidgetFactory::label(QString::fromLatin1(labelName), caption, gb1);
        QLineEdit* edit = WidgetFactory::edit(QString::fromLatin1(name), QString(), gb1);
        // More than a stored value holds: a text over the width was given more than any stored
        // value, and a full box may have dropped a scanner's further characters; both are
        // refused instead of looking up the text cut.
        edit->setMaxLength(maxLength);
        TextLimit::guard(edit);
        edit->setFont(boxFont);
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, Qt::blue);
        edit->setPalette(p);
        edit->setMinimumWidth(QFontMetrics(boxFont).horizontalAdvance(QLatin1Char('0')) * (width + 1));
        label->setBuddy(edit);
        g1->addWidget(label, 0, column, Qt::AlignRight | Qt::AlignVCenter);
        g1->addWidget(edit, 0, column + 1);
        edit->installEventFilter(this);
        return edit;
    };
    // The number box has room for blanks around a whole number, which the look-up drops.
    cteno = makeBox("cteno", "labcteno", QStringLiteral("兌獎號碼:"), 0, Redeem::numberWidth,
                    2 * Redeem::numberWidth);
    cteverify = makeBox("cteverify", "labcteverify", QStringLiteral("檢驗碼:"), 2, Redeem::verifyWidth,
                        Redeem::verifyWidth + 1);
    windowColour_ = cteno->palette().color(QPalette::Base);
    connect(cteno, &QLineEdit::textEdited, this, [this] { numberTyped_ = true; });

    btnadd = WidgetFactory::button(QStringLiteral("btnadd"), at_ok->text(), gb1);
    btnclear = WidgetFactory::button(QStringLiteral("btnclear"), at_clear->text(), gb1);
    for (QPushButton* b : {btnadd, btnclear}) {
        // Enter on a focused button presses it.
        b->setAutoDefault(true);
        b->setMinimumHeight(cteno->sizeHint().height());
    }
    connect(btnadd, &QPushButton::clicked, at_ok, &QAction::trigger);
    connect(btnclear, &QPushButton::clicked, at_clear, &QAction::trigger);
    connect(at_ok, &QAction::changed, this, [this] { btnadd->setText(at_ok->text()); });
    connect(at_clear, &QAction::changed, this, [this] { btnclear->setText(at_clear->text()); });
    g1->addWidget(btnadd, 0, 4);
    g1->addWidget(btnclear, 0, 5);
    g1->setColumnStretch(6, 1);

    lblhint = WidgetFactory::make<QLabel>(QStringLiteral("lblhint"), gb1);
    QFont hintFont = font();
    hintFont.setPointSize(14);
    lblhint->setFont(hintFont);
    g1->addWidget(new LabelHolder(lblhint, QFontMetrics(hintFont).height() + 6, gb1), 1, 0, 1, 7);
    setHint(QString(), clMaroon);
    box->addWidget(gb1);

    setTabOrder(cteno, cteverify);
    setTabOrder(cteverify, btnadd);
    setTabOrder(btnadd, btnclear);

    gb2 = WidgetFactory::group(QStringLiteral("gb2"), QStringLiteral("獎項資料:"), pandj);
    auto* g2 = new QGridLayout(gb2);
    ctejxlevel = addPrizeBox(g2, 0, 0, "ctejxlevel", QStringLiteral("獎項等級:"));
    ctejxname = addPrizeBox(g2, 0, 2, "ctejxname", QStringLiteral("獎項名稱:"));
    ctejxqty = addPrizeBox(g2, 0, 4, "ctejxqty", QStringLiteral("獎品數量:"));
    ctejxper = addPrizeBox(g2, 1, 0, "ctejxper", QStringLiteral("每次抽取:"));
    ctejiabin = addPrizeBox(g2, 1, 2, "ctejiabin", QStringLiteral("抽獎嘉賓:"));
    ctermk = addPrizeBox(g2, 1, 4, "ctermk", QStringLiteral("摘要:"));
    for (int c : {1, 3, 5})
        g2->setColumnStretch(c, 1);
    box->addWidget(gb2);

    auto* strip = WidgetFactory::make<QFrame>(QStringLiteral("panlast"), pandj);
    strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 2, 6, 2);
    lbllast = WidgetFactory::make<QLabel>(QStringLiteral("lbllast"), strip);
    stripLayout->addWidget(new LabelHolder(lbllast, lbllast->fontMetrics().height() + 4, strip), 1);
    box->addWidget(strip);
}

QLineEdit* TFwdws::addPrizeBox(QGridLayout* grid, int row, int column, const char* name,
                               const QString& caption) {
    QLabel* label = WidgetFactory::label(QStringLiteral("lab") + QString::fromLatin1(name), caption, gb2);
    QLineEdit* edit = WidgetFactory::edit(QString::fromLatin1(name), QString(), gb2);
    edit->setReadOnly(true);
    // Not a tab stop.
    edit->setFocusPolicy(Qt::ClickFocus);
    label->setBuddy(edit);
    grid->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

void TFwdws::buildCountGrid() {
    cgstate = WidgetFactory::make<QWidget>(QStringLiteral("cgstate"), this);
    auto* box = new QVBoxLayout(cgstate);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    ds_state = new QueryModel(Fdata->qy_state, this);
    ds_state->setObjectName(QStringLiteral("ds_state"));
    ds_state->setColumns({QStringLiteral("jx_level"), QStringLiteral("jx_qty"), QStringLiteral("cntwin"),
                          QStringLiteral("cntdj")});
    cgdtvstate = WidgetFactory::make<QTableView>(QStringLiteral("cgdtvstate"), cgstate);
    cgdtvstate->setModel(ds_state);
    cgdtvstate->setVerticalHeader(new RowIndicator(cgdtvstate));
    GridScrollBar::fit(cgdtvstate);
    cgdtvstate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cgdtvstate->setSelectionBehavior(QAbstractItemView::SelectRows);
    cgdtvstate->setSelectionMode(QAbstractItemView::SingleSelection);
    cgdtvstate->setTabKeyNavigation(false);
    cgdtvstate->setWordWrap(false);
    cgdtvstate->setColumnWidth(0, 110);
    for (int c = 1; c < 4; ++c)
        cgdtvstate->setColumnWidth(c, 60);
    box->addWidget(cgdtvstate, 1);
    stateFooter_ = new GridFooter(cgdtvstate, cgstate);
    stateFooter_->setObjectName(QStringLiteral("cgdtvstatefooter"));
    stateFooter_->addSummary(ds_state->columnOf(QStringLiteral("jx_level")), GridFooter::Count,
                             QStringLiteral("Count:0"));
    for (const char* sum : {"jx_qty", "cntdj", "cntwin"})
        stateFooter_->addSummary(ds_state->columnOf(QString::fromLatin1(sum)), GridFooter::Sum,
                                 QStringLiteral("0"));
    box->addWidget(stateFooter_);
    // Said under the footer when the count query holds only the first of the project's levels.
    lblstatecap = WidgetFactory::make<QLabel>(QStringLiteral("lblstatecap"), cgstate);
    lblstatecap->setWordWrap(true);
    lblstatecap->hide();
    box->addWidget(lblstatecap);
    connect(ds_state, &QAbstractItemModel::modelReset, this, [this] {
        cgdtvstate->setColumnWidth(0, 110);
        for (int c = 1; c < 4; ++c)
            cgdtvstate->setColumnWidth(c, 60);
    });
}

QString TFwdws::stateFooterText(const QString& fieldName) const {
    return stateFooter_->text(ds_state->columnOf(fieldName));
}

// ---------------------------------------------------------------- creation, show, activation

void TFwdws::FormCreate() {
    TListForm::FormCreate();
    btnadd->setText(at_ok->text());
    btnclear->setText(at_clear->text());
    // The redemption window is larger than the main window by 50 each way.
    if (Fmain)
        resize(Fmain->size() + QSize(50, 50));
    lblhint->clear();
    lbllast->clear();
    // A find lists the user's own redemptions unless the fourth row is changed.
    findPanel()->setValue(4, Fdata->username);
    loadPrizes();
    ShowPrizeInfo(QString());
    // The list opens empty: every stored redemption has a running number of 1 or more.
    qy->close();
    qy->setSql(QStringLiteral("select * from dj_rut where dr_file=? and dr_index=0"), {project()});
}

void TFwdws::FormShow() {
    if (!qy->isActive())
        qy->open();
    reloadCounts();
}

void TFwdws::FormActivate() {
    cteno->setFocus();
}

const Redeem& TFwdws::rules() {
    if (!rules_ || rules_->itemfile() != project())
        rules_ = std::make_unique<Redeem>(TFdata::ado, project());
    return *rules_;
}

void TFwdws::loadPrizes() {
    rules().loadPrizes(Fdata->qy_jianpin);
}

void TFwdws::reloadCounts() {
    // The counts change in place: the grid keeps its rows, columns and footers and only
    // repaints the changed cells.
    Query* state = Fdata->qy_state;
    if (state->isActive())
        state->reread();
    else
        state->open();
    // Each row's counts are the level's totals; the footer adds up the rows it holds, so a
    // project with more levels than the query holds is told as such.
    const int cap = state->maxRecords();
    const bool capped =
        cap > 0 && state->recordCount() >= cap &&
        Sql::scalar(TFdata::ado, QStringLiteral("select count(*) from jianpin where jx_file = ?"),
                    {project()})
                .toInt() > cap;
    if (capped)
        lblstatecap->setText(ShownText::line(msg("0353", {QString::number(cap)})));
    lblstatecap->setVisible(capped);
}

void TFwdws::at_RefrechExecute() {
    loadPrizes();
    reloadCounts();
    qy->close();
    qy->open();
}

// ---------------------------------------------------------------- boxes

void TFwdws::setHint(const QString& text, const QColor& color) {
    hintColor_ = color;
    QPalette p = lblhint->palette();
    p.setColor(QPalette::WindowText, color);
    lblhint->setPalette(p);
    lblhint->setText(ShownText::line(text));
}

void TFwdws::setBoxColour(QLineEdit* box, bool focused) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, focused ? clInfoBk : windowColour_);
    box->setPalette(p);
}

void TFwdws::ShowPrizeInfo(const QString& level) {
    const PrizeInfo prize = rules().prizeOfLevel(level);
    ctejxlevel->setText(prize.level);
    ctejxname->setText(prize.caption);
    ctejxqty->setText(prize.qty);
    ctejxper->setText(prize.per);
    ctejiabin->setText(prize.jiabin);
    ctermk->setText(prize.remark);
}

bool TFwdws::eventFilter(QObject* watched, QEvent* event) {
    if (watched != cteno && watched != cteverify)
        return TListForm::eventFilter(watched, event);
    auto* box = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        setBoxColour(box, true);
        break;
    case QEvent::FocusOut: {
        setBoxColour(box, false);
        // Leaving for another control checks the number; a box or another window taking
        // the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (box == cteno && numberTyped_ && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            runGuarded([this] { ctenoPropertiesValidate(); });
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            break;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (box == cteno && enter) {
            runGuarded([this] { ctenoKeyDown(); });
            return true;
        }
        if (box == cteverify && enter) {
            runGuarded([this] { cteverifyKeyDown(); });
            return true;
        }
        if (box == cteverify && key->key() == Qt::Key_Up) {
            cteno->setFocus();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TListForm::eventFilter(watched, event);
}

void TFwdws::ctenoKeyDown() {
    if (!CheckVerifyRequired())
        btnadd->setFocus();
    // Leaving the box ran the number check; a number it refused or emptied is typed again.
    if (cteno->text().isEmpty())
        cteno->setFocus();
}

void TFwdws::cteverifyKeyDown() {
    btnadd->setFocus();
    if (!cteverify->text().isEmpty())
        at_okExecute();
}

void TFwdws::at_fsnumExecute() {
    cteno->selectAll();
    cteno->setFocus();
}

void TFwdws::at_fsvfyExecute() {
    cteverify->selectAll();
    cteverify->setFocus();
}

void TFwdws::at_clearExecute() {
    setHint(QString(), clMaroon);
    cteno->clear();
    cteverify->clear();
    numberTyped_ = false;
    ShowPrizeInfo(QString());
    cteno->setFocus();
}

// ---------------------------------------------------------------- the number check

void TFwdws::ctenoPropertiesValidate() {
    numberTyped_ = false;
    setHint(QString(), clMaroon);
    const QString typed = cteno->text();
    if (typed.isEmpty()) {
        lastCheck_ = LastCheck::Empty;
        cteno->clear();
        winlevel.clear();
        ShowPrizeInfo(QString());
        return;
    }
    const bool full = typed.size() >= cteno->maxLength(); // further characters may be lost
    const Redeem::NumberCheck check = full ? Redeem::NumberCheck{} : rules().checkNumber(typed);
    if (full || check.status == Redeem::NumberStatus::TooLong) {
        lastCheck_ = LastCheck::TooLong;
        refuseNumber(msg("0350", {typed, QString::number(Redeem::numberWidth)}), clRed);
        return;
    }
    if (check.status == Redeem::NumberStatus::NotFound) {
        lastCheck_ = LastCheck::NotFound;
        refuseNotWinner(typed);
        return;
    }
    // The stored form replaces the typed one.
    cteno->setText(check.number);
    winlevel = check.level;
    ShowPrizeInfo(winlevel);
    setHint(msg("0092", {cteno->text(), ctejxlevel->text()}), clMaroon);
    lastCheck_ = LastCheck::Found;
    if (check.status == Redeem::NumberStatus::AlreadyRedeemed) {
        lastCheck_ = LastCheck::AlreadyRedeemed;
        // The winner and its prize stay shown.
        setHint(msg("0074", {cteno->text()}), clRed);
        cteno->clear();
        cteno->setFocus();
    }
}

void TFwdws::refuseNotWinner(const QString& typed) {
    refuseNumber(msg("0072", {typed}), clNavy);
}

void TFwdws::refuseNumber(const QString& hint, const QColor& colour) {
    cteno->clear();
    numberTyped_ = false;
    winlevel.clear();
    setHint(hint, colour);
    ShowPrizeInfo(QString());
    cteno->selectAll();
    cteno->setFocus();
}

void TFwdws::refuseRedeemed() {
    setHint(msg("0074", {cteno->text()}), clRed);
    cteno->clear();
    cteverify->clear();
    numberTyped_ = false;
    cteno->setFocus();
    // Another station may have recorded it: its counts are shown too.
    reloadCounts();
}

// ---------------------------------------------------------------- recording

bool TFwdws::CheckVerifyRequired() {
    switch (Redeem::verifyMissing(cteno->text(), cteverify->text(), redemptionSettings().verifyvalue)) {
    case Redeem::Refusal::VerifyMissingAll:
        setHint(msg("0075"), clNavy);
        break;
    case Redeem::Refusal::VerifyMissingPrefix:
        setHint(msg("0077"), clNavy);
        break;
    default:
        return false;
    }
    if (cteno->text().isEmpty())
        cteno->setFocus();
    else
        cteverify->setFocus();
    return true;
}

void TFwdws::at_okExecute() {
    okRun();
}

bool TFwdws::okRun() {
    // A number typed but not yet checked (Alt+S or "$$$03" with the focus still in the
    // number box) is checked first, so that only a valid winner not yet redeemed is
    // recorded; a number the check refuses ends the recording with its hint.
    if (numberTyped_) {
        ctenoPropertiesValidate();
        if (lastCheck_ == LastCheck::NotFound || lastCheck_ == LastCheck::AlreadyRedeemed ||
            lastCheck_ == LastCheck::TooLong)
            return false;
    }
    // No number: nothing to record.
    if (cteno->text().isEmpty()) {
        cteno->selectAll();
        cteno->setFocus();
        return true;
    }
    // A verify code is wanted and the verify box is empty.
    if (CheckVerifyRequired())
        return true;
    // The code is the number itself. The checks of the stored records (the number redeemed
    // already, the code used already) run once, under the write lock of the write itself.
    const Redeem::Check typed =
        Redeem::checkTyped(cteno->text(), cteverify->text(), redemptionSettings().verifyvalue);
    if (typed.refusal == Redeem::Refusal::VerifyTooLong) {
        setHint(msg("0351", {QString::number(Redeem::verifyWidth)}), clRed);
        cteverify->clear();
        cteverify->setFocus();
        return false;
    }
    if (typed.refusal == Redeem::Refusal::VerifyEqualsNumber) {
        setHint(msg("0093"), clRed);
        cteverify->clear();
        cteverify->setFocus();
        return false;
    }
    // The redemption recorded, those checks made under the write lock.
    return recordRedemption();
}

bool TFwdws::recordRedemption() {
    const MainSettings settings = redemptionSettings();
    const Redeem& redeem = rules();
    Redeem::Written written;
    // The commit's disk sync is moved into the pause after the write (below).
    Redeem::Recording recording(redeem);
    try {
        Redeem::Input in;
        in.number = cteno->text();
        in.verify = cteverify->text();
        in.user = Fdata->username;
        in.verifymulti = settings.verifymulti;
        // Checks under the database's write lock, numbers the record and writes it.
        written = recording.write(in);
    } catch (const std::exception&) {
        Fdata->MsgBox(QStringLiteral("0007"), QStringLiteral("010"), Prompt::WarningOk);
        return true;
    }
    switch (written.check.refusal) {
    case Redeem::Refusal::None:
        break;
    case Redeem::Refusal::VerifyUsed: // the code served an earlier redemption
        setHint(msg("0076", {cteverify->text(), written.check.usedBy}), clNavy);
        cteverify->selectAll();
        cteverify->setFocus();
        return true;
    case Redeem::Refusal::DatabaseReplaced: // a backup restored under this station
        // Nothing can be recorded until a restart: the boxes are emptied so that a further scan
        // is not added to this number.
        at_clearExecute();
        setHint(msg("0352"), clRed);
        Fdata->MsgBox(QStringLiteral("0352"), QStringLiteral("010"), Prompt::WarningOk);
        return false;
    case Redeem::Refusal::NotAWinner: // changed by another program since the number check
        refuseNotWinner(cteno->text());
        reloadCounts();
        return false;
    default: // the number is redeemed already, here or at another station
        refuseRedeemed();
        return false;
    }
    // The redemption is committed. Whatever fails from here on is shown as what it is,
    // never as a failed save, and the window still clears and shows the new counts.
    QStringList failures;
    auto step = [&failures](const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& e) {
            failures << Reasons::ofException(e);
        }
    };
    // On the disk before anything shows the redemption as done.
    step([&] { recording.syncToDisk(); });
    // The record list shows the record as written.
    try {
        qy->appendStored(Redeem::columns(written, redeem.itemfile()));
    } catch (const std::exception&) {
        // A list that cannot show it leaves the record stored; F5 reads it.
    }
    step([&] { Sound::playOnce(Fdata->GetAbsPath(QLatin1Char('1'), settings.sounddj)); });
    step([&] {
        lbllast->setText(ShownText::line(
            msg("0027", {written.number, written.level,
                         QLocale::system().toString(written.date, QLocale::ShortFormat), written.time})));
    });
    // The new counts and the cleared boxes: both only read or empty what the read-back
    // below does not use, so they are done, and shown, within the 10 ms between the write and
    // its read-back instead of after them.
    step([&] { reloadCounts(); });
    at_clearExecute();
    Application::paintPendingNow(this);
    bool stored = true;
    // Read back once the pause after the write is over: the record must be stored.
    step([&] { stored = recording.readBack(); });
    if (!stored)
        Fdata->MsgBox(QStringLiteral("0028"), QStringLiteral("010"), Prompt::WarningOk);
    if (!failures.isEmpty())
        Prompt::messageBox(msg("0115", {written.number, failures.join(QLatin1Char('\n'))}),
                           Fdata->GetMsg(QStringLiteral("010")), Prompt::WarningOk);
    return true;
}

// ---------------------------------------------------------------- keystroke commands

bool TFwdws::FormKeyPress(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Tab counts (a scanner may end a barcode with it); Shift+Tab does not.
    if (event->key() == Qt::Key_Backtab)
        return false;
    const QString text = event->key() == Qt::Key_Tab ? QStringLiteral("\t") : event->text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // Typed characters, and the keys that type a character of their own (Enter, Tab,
    // Backspace, Esc).
    if (!c.isPrint() && c != QLatin1Char('\r') && c != QLatin1Char('\t') && c != QLatin1Char('\b') &&
        c != QChar(0x1B))
        return false;
    switch (reader_.feed(c)) {
    case CommandCollector::Action::Pass:
        return false;
    case CommandCollector::Action::Swallow:
        // Taken whole: an Enter or Tab that ends a command neither moves the focus nor
        // presses anything.
        return true;
    case CommandCollector::Action::Command:
        runCommand(reader_.command());
        return true;
    }
    return false;
}

void TFwdws::runCommand(int command) {
    switch (command) {
    case 1:
        at_fsnumExecute();
        break;
    case 2:
        at_fsvfyExecute();
        break;
    case 3: {
        bool done = false;
        runGuarded([&] { done = okRun(); });
        if (!done)
            return; // abandoned after its refusal or a failure: no chime
        break;
    }
    case 4:
        at_clearExecute();
        break;
    default:
        return;
    }
    Sound::playOnce(Fdata->GetAbsPath(QLatin1Char('1'), QStringLiteral("sound\\chimes.wav")));
}
