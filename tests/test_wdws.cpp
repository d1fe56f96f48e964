/*
 * Drives the redemption window TFwdws through Qt Test the way a counter operator or a scanner
 * would, sending each key or click to whatever widget has the focus at that moment. Each test then
 * checks the hint line and its colour, the box contents, where the focus went, the recorded sounds
 * and prompts, and the rows written to dj_rut. init() builds a fresh ProjectFixture for every test
 * function and every data row. It seeds two prizes, winners covering valid, invalid,
 * unknown-level, already redeemed and foreign-project cases, and one prepared redemption with
 * running number 7; cleanup() drops the fixture and requires the window to be gone. Data-driven
 * tests pair a _data table with a body that fetches the same columns. The anonymous-namespace
 * helpers either read state back (newRecords, countOf, gridCells) or inject input (type, key,
 * send).
 */
#include "AppTestMain.h"
#include "Application.h"
#include "Catalogue.h"
#include "Core.h"
#include "ListWindowSupport.h"
#include "MainWindowSupport.h"
#include "NoticeControl.h"
#include "Prompt.h"
#include "Query.h"
#include "QueryModel.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sound.h"
#include "Sql.h"
#include "Umain.h"
#include "Umenu.h"
#include "Unotice.h"
#include "Unoticefilter.h"
#include "Updata.h"
#include "Ustatezj.h"
#include "Ustop.h"
#include "Uwdws.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The redemption window driven as at the counter: numbers and codes typed into the
// focused box (a scanner types like a keyboard), Enter, the window's keys and the
// keystroke commands "$$$01" to "$$$04".

namespace {

// Every seeded row and read-back query meant for the project under test filters by this name,
// while the literal "other" stands for a second project whose rows must never show up or be
// counted here.
const QString& kItem = ProjectFixture::item;

// Runs on the program's own connection TFdata::ado, so triggers, views and deletions made through
// it are seen at once by the window under test.
void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(TFdata::ado, sql, params);
}

// Only index, level, caption and quantity vary; per, guest and remark are the same for every
// prize, so numberCheckShowsTheWinnerAndThePrize can expect "2", "Guest" and "note" verbatim. The
// quantities 10 and 20 seeded in init add up to the 30 the quantity footer shows.
void addPrize(const QString& index, const QString& level, const QString& caption, int qty) {
    Seed::prize(kItem, index,
                {{"jx_level", level},
                 {"jx_caption", caption},
                 {"jx_qty", qty},
                 {"jx_per", 2},
                 {"jx_jiabin", "Guest"},
                 {"jx_remark", "note"}});
}

// The invalid flag defaults to an empty string, which the window treats as a valid winner. init
// passes "Y" for an invalid one and a null QVariant to store SQL NULL, which is expected to count
// as valid as well.
void addWinner(const QString& file, const QString& num, const QString& lvidx, const QString& level,
               const QVariant& invalid = QStringLiteral("")) {
    Seed::winner(file, num, {{"jw_lvidx", lvidx}, {"jw_level", level}, {"jw_invalid", invalid}});
}

// Writes a redemption straight into the database, past the window, with an empty level. The tests
// use it to stand for another station recording a number between the check and OK. The index
// becomes the running number, so a row added with index 9 and a null code reads back through
// newRecords as "A001|||9".
void addRedemption(const QString& file, int index, const QString& num, const QString& verify,
                   const QString& user = QStringLiteral("Somebody")) {
    Seed::record(file, index,
                 {{"dr_num", num}, {"dr_verify", verify}, {"dr_level", ""}, {"dr_createname", user}});
}

// The project's redemptions written after the prepared ones (running number above 7):
// "number|code|level|running number".
QStringList newRecords() {
    // Because init seeds running number 7 and each later recording is expected to take the
    // project's highest number plus one, the first recording of a test reads "A001||Gold|8", with
    // the empty middle field being the unset code. Ordering by dr_index keeps multi-record
    // expectations in recording order, e.g. A001 at 8 then A002 at 9.
    QStringList out;
    QSqlQuery q = Sql::run(TFdata::ado,
                           QStringLiteral("select dr_num, dr_verify, dr_level, dr_index from dj_rut "
                                          "where dr_file=? and dr_index>7 order by dr_index"),
                           {kItem});
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                   q.value(2).toString() + QLatin1Char('|') + q.value(3).toString();
    return out;
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// Where a key goes: the focused control, or the main window while nothing has the focus.
QWidget* keyTarget() {
    // Resolved again on every call, so in a sequence each key goes wherever the previous key left
    // the focus, as with a real keyboard.
    return focused() ? focused() : Fmain;
}

QString focusedName() {
    return focused() ? focused()->objectName() : QString();
}

// Types into the focused control, as a keyboard or a scanner does.
void type(const QString& text) {
    QTest::keyClicks(keyTarget(), text);
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(keyTarget(), k, modifiers);
}

// Sends what a scanner sends: characters, "\r" as Enter and "\t" as Tab, each to the
// control focused at that moment.
void send(const QString& keys) {
    // Characters go one by one, so a "\r" that moves the focus sends what follows to the newly
    // focused box. For example, "A001\rK1\r" types A001 into the number box, presses Enter, then
    // types K1 into whichever box that Enter focused.
    for (QChar c : keys) {
        if (c == QLatin1Char('\r'))
            key(Qt::Key_Return);
        else if (c == QLatin1Char('\t'))
            key(Qt::Key_Tab);
        else
            type(QString(c));
    }
}

// Built from the program's application path, so it names the same file the window plays for a
// keystroke command.
QString chimeFile() {
    return Fdata->apppath + QStringLiteral("sound/chimes.wav");
}

// Counts only single-play entries for the chime file, ignoring the redemption sound, so command
// tests can count chimes apart from recordings.
int chimes() {
    return static_cast<int>(Sound::recorded().count(QStringLiteral("once:") + chimeFile()));
}

// The window's three hint colours map to names, so expectations read "navy", "maroon" or "red".
// Any other colour falls back to QColor::name(), its "#rrggbb" form, which can never equal those
// names and makes a mismatch readable in the failure output.
QString colourName(const QColor& c) {
    if (c == TFwdws::clNavy)
        return QStringLiteral("navy");
    if (c == TFwdws::clMaroon)
        return QStringLiteral("maroon");
    if (c == TFwdws::clRed)
        return QStringLiteral("red");
    return c.name();
}

// Reads the dr_num column through the grid's model in row order, so it reflects what the operator
// sees rather than the database. The column is found by field name, not by position.
QStringList listedNumbers(TFwdws* form) {
    QStringList out;
    const int column = form->gridColumn(QStringLiteral("dr_num"));
    for (int r = 0; r < gridOf(form)->model()->rowCount(); ++r)
        out << gridOf(form)->model()->index(r, column).data().toString();
    return out;
}

// Replaces a text of the loaded catalogue (as a damaged catalogue file would give it).
void setCatalogueText(const QString& code, const QString& text) {
    // Requires GetMsg to return something other than the bare code before replacing it, so a
    // mistyped code fails here. QVERIFY only returns from this helper, so the calling test goes on
    // but is already marked failed.
    QVERIFY(Fdata->GetMsg(code) != code);
    Fdata->catalogue().setMessageForTests(code, text);
}

// Every cell of a grid, row by row.
QStringList gridCells(QTableView* grid) {
    // Two snapshots compare equal only if the same rows appear in the same order with the same
    // display text in every column.
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->index(r, c).data().toString();
    return out;
}

int countOf(const QString& level, const QString& column) {
    // Positions qy_state on the level and reads the column as an int. The value -1 marks a level
    // that is not listed, which no real count can be, so a missing row fails a comparison instead
    // of passing as zero.
    Query* state = Fdata->qy_state;
    return state->locate(QStringLiteral("jx_level"), level) ? state->value(column).toInt() : -1;
}

} // namespace

// fx is rebuilt in init for every test function and data row, and Qt Test runs init and cleanup
// around each row, so no database, setting or window state carries from one row to the next.
class TestWdws : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

    TFwdws* open() {
        // Opens the window through the main window's opener for "at_wdows", as a menu choice
        // would.
        TFmain::runOpener(QStringLiteral("at_wdows"));
        // Makes the main window active and puts the focus into the number box, so typed keys land
        // there from the first one.
        QApplication::setActiveWindow(Fmain);
        if (Fwdws)
            named<QLineEdit>(Fwdws, "cteno")->setFocus();
        return Fwdws;
    }

    // The hint line as the code's text with its colour: "0092(A001,Gold) maroon".
    static QString hint(const QString& code, const QStringList& args, const QString& colour) {
        // An empty code yields a null string, which equals shownHint's result for an empty label.
        // Rows that expect no hint therefore pass an empty colour and no arguments.
        return code.isEmpty() ? QString() : Fdata->FormatMsg(code, args) + QLatin1Char(' ') + colour;
    }
    // The colour is appended only when the label has text, so an empty hint matches regardless of
    // the colour an earlier message left behind.
    static QString shownHint() {
        return named<QLabel>(Fwdws, "lblhint")->text().isEmpty()
                   ? QString()
                   : named<QLabel>(Fwdws, "lblhint")->text() + QLatin1Char(' ') +
                         colourName(Fwdws->hintColor());
    }

private slots:
    void init() {
        // A fresh fixture per test; the user name is then set to "Admin", which dr_createname and
        // the find's preset fourth row are expected to show.
        fx = std::make_unique<ProjectFixture>(QStringLiteral("ADMIN"));
        Fdata->username = QStringLiteral("Admin");
        Core::registerWindows();
        Redemption::registerWindows();
        // The main window's settings that the window reads.
        changeMainSettings([&](MainSettings& s) {
            s.verifyvalue.clear();
            s.verifymulti = false;
            s.sounddj = QStringLiteral("sound\\dj.wav");
        });
        // The two prize levels, Gold at index 01 and Silver at index 02, are the only levels the
        // count grid lists; a winner of any other level still exists but has no prize row.
        addPrize(QStringLiteral("01"), QStringLiteral("Gold"), QStringLiteral("Car"), 10);
        addPrize(QStringLiteral("02"), QStringLiteral("Silver"), QStringLiteral("Bike"), 20);
        addWinner(kItem, QStringLiteral("A001"), QStringLiteral("01"), QStringLiteral("Gold"));
        addWinner(kItem, QStringLiteral("A002"), QStringLiteral("02"), QStringLiteral("Silver"));
        // A003 is marked "Y" and so is invalid. A004 gets SQL NULL and still counts as a valid
        // Gold winner, as the layout test's footer of 5 shows.
        addWinner(kItem, QStringLiteral("A003"), QStringLiteral("01"), QStringLiteral("Gold"),
                  QStringLiteral("Y"));
        addWinner(kItem, QStringLiteral("A004"), QStringLiteral("01"), QStringLiteral("Gold"), QVariant());
        // Bronze at index 09 has no prize, so A005 is found with an empty prize.
        addWinner(kItem, QStringLiteral("A005"), QStringLiteral("09"), QStringLiteral("Bronze"));
        addWinner(kItem, QStringLiteral("A006"), QStringLiteral("01"), QStringLiteral("Gold"));
        // 8801 has no letter prefix, so prefix rules such as "88" can match it and not the A
        // numbers.
        addWinner(kItem, QStringLiteral("8801"), QStringLiteral("02"), QStringLiteral("Silver"));
        // B001 belongs to another project and must be refused here as no winner.
        addWinner(QStringLiteral("other"), QStringLiteral("B001"), QStringLiteral("01"),
                  QStringLiteral("Gold"));
        // A006 is already redeemed with code C9 and running number 7, so every new recording
        // starts at 8 and C9 is a code already in use.
        addRedemption(kItem, 7, QStringLiteral("A006"), QStringLiteral("C9"));
        // The project queries open only after seeding, so the count query sees these rows.
        Fdata->OpenProjectQueries();
        // The sound and prompt logs are emptied last, so each test sees only what it caused
        // itself.
        Sound::clearRecorded();
        Prompt::clearAsked();
    }
    void cleanup() {
        fx.reset();
        // Dropping the fixture must also close the window; a window left open fails here instead
        // of leaking into the next test.
        QCOMPARE(Fwdws, nullptr);
    }

    // One redemption at the counter: the number, Enter; then a code with Enter in the
    // verify box, or Alt+S. What the hint says, what the boxes hold and what was recorded.
    void counter_data() {
        // Per row: the verify rule and multi flag, the number and code to enter, the number box
        // after Enter, the expected hint code, arguments and colour, what the verify box keeps,
        // and the one record expected in newRecords form.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");  // null: none typed, Alt+S records
        QTest::addColumn<QString>("shown"); // the number box after Enter
        QTest::addColumn<QString>("hintCode");
        QTest::addColumn<QStringList>("hintArgs");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("verifyLeft");
        QTest::addColumn<QString>("recorded");
        // A null QString, which is distinct from "", tells counter to press Alt+S instead of
        // typing a code.
        const QString none;
        const QStringList noArgs;

        QTest::newRow("a winner") << "" << false << "A001" << none << "A001"
                                  << "" << noArgs << ""
                                  << ""
                                  << "A001||Gold|8";
        // " a001 " is looked up trimmed and regardless of case, then shown in the box and recorded
        // in the stored spelling A001.
        QTest::newRow("trimmed, shown and recorded as stored") << "" << false << " a001 " << none << "A001"
                                                               << "" << noArgs << ""
                                                               << ""
                                                               << "A001||Gold|8";
        // Invalid winners, numbers that are no winner, and winners of another project all get the
        // same navy refusal with the typed number and nothing recorded.
        QTest::newRow("invalid Y") << "" << false << "A003" << none << ""
                                   << "0072" << QStringList{s("A003")} << "navy"
                                   << ""
                                   << "";
        QTest::newRow("invalid NULL") << "" << false << "A004" << none << ""
                                      << "0072" << QStringList{s("A004")} << "navy"
                                      << ""
                                      << "";
        QTest::newRow("not a winner") << "" << false << "Z9" << none << ""
                                      << "0072" << QStringList{s("Z9")} << "navy"
                                      << ""
                                      << "";
        QTest::newRow("a winner of another project") << "" << false << "B001" << none << ""
                                                     << "0072" << QStringList{s("B001")} << "navy"
                                                     << ""
                                                     << "";
        // Bronze is not among the prizes, yet A005 is recorded with its own level, not with an
        // empty one.
        QTest::newRow("level not among the prizes: its own level recorded")
            << "" << false << "A005" << none << "A005"
            << "" << noArgs << ""
            << ""
            << "A005||Bronze|8";
        // A006 was redeemed by the seeded record 7, so it is refused in red already at the number
        // check.
        QTest::newRow("already redeemed at the check") << "" << false << "A006" << none << ""
                                                       << "0074" << QStringList{s("A006")} << "red"
                                                       << ""
                                                       << "";
        // Rule "*" asks every number for a code; K1 is given and stored in the code field.
        QTest::newRow("rule *: a code given") << "*" << false << "A001"
                                              << "K1"
                                              << "A001"
                                              << "" << noArgs << ""
                                              << ""
                                              << "A001|K1|Gold|8";
        // Under "*" Alt+S without a code is refused in navy, and the number stays in the box.
        QTest::newRow("rule *: no code") << "*" << false << "A001" << none << "A001"
                                         << "0075" << noArgs << "navy"
                                         << ""
                                         << "";
        // The rule is a semicolon-separated list of prefixes. 8801 starts with "88", so a code is
        // wanted and Alt+S gives the navy request instead of a record.
        QTest::newRow("prefix rule matches") << "88;A9" << false << "8801" << none << "8801"
                                             << "0077" << noArgs << "navy"
                                             << ""
                                             << "";
        // Prefixes compare case-sensitively: "a0" does not match A001, which is recorded without a
        // code.
        QTest::newRow("prefix rule is case-sensitive") << "a0" << false << "A001" << none << "A001"
                                                       << "" << noArgs << ""
                                                       << ""
                                                       << "A001||Gold|8";
        // The empty prefix after the trailing semicolon matches every number, so A001 needs a code
        // although it does not start with "ZZ".
        QTest::newRow("rule ending in ; asks every number") << "ZZ;" << false << "A001" << none << "A001"
                                                            << "0077" << noArgs << "navy"
                                                            << ""
                                                            << "";
        // A code typed for a number the rule does not ask about is still stored with the record.
        QTest::newRow("a code for a number needing none is recorded") << "" << false << "A001"
                                                                      << "K1"
                                                                      << "A001"
                                                                      << "" << noArgs << ""
                                                                      << ""
                                                                      << "A001|K1|Gold|8";
        // Under "*" a code equal to the number is refused in red. The comparison is
        // case-sensitive, so "a001" in the next row is accepted and stored as typed.
        QTest::newRow("code equal to the number") << "*" << false << "A001"
                                                  << "A001"
                                                  << "A001"
                                                  << "0093" << noArgs << "red"
                                                  << ""
                                                  << "";
        QTest::newRow("code equal only in letter case") << "*" << false << "A001"
                                                        << "a001"
                                                        << "A001"
                                                        << "" << noArgs << ""
                                                        << ""
                                                        << "A001|a001|Gold|8";
        // With multi off, C9 already belongs to A006, and " C9 " still matches, so codes are
        // compared trimmed. The hint names the code as typed, blanks included, and the number that
        // holds it, and the verify box keeps the text for correction.
        QTest::newRow("code reused, multi off") << "*" << false << "A001"
                                                << " C9 "
                                                << "A001"
                                                << "0076" << QStringList{s(" C9 "), s("A006")} << "navy"
                                                << " C9 "
                                                << "";
        // With multi on, the same code is accepted and stored untrimmed.
        QTest::newRow("code reused, multi on: stored as typed") << "*" << true << "A001"
                                                                << " C9 "
                                                                << "A001"
                                                                << "" << noArgs << ""
                                                                << ""
                                                                << "A001| C9 |Gold|8";
    }
    void counter() {
        QFETCH(QString, rule);
        QFETCH(bool, multi);
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(QString, hintCode);
        QFETCH(QStringList, hintArgs);
        QFETCH(QString, colour);
        QFETCH(QString, verifyLeft);
        QFETCH(QString, recorded);
        changeMainSettings([&](MainSettings& s) {
            s.verifyvalue = rule;
            s.verifymulti = multi;
        });
        TFwdws* form = open();
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));

        type(number);
        key(Qt::Key_Return);
        // After Enter the box shows the stored number when it is found, or is emptied when the
        // number is refused.
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), shown);
        // A refused number keeps the focus in the number box for the next scan.
        if (shown.isEmpty())
            QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));
        if (!code.isNull()) {
            // When no code is wanted, Enter moves the focus to OK, so Alt+V first takes it into
            // the verify box. When a code is wanted, the verify box is expected to be focused
            // already.
            if (focused() != named<QLineEdit>(form, "cteverify"))
                key(Qt::Key_V, Qt::AltModifier);
            QCOMPARE(focused(), named<QLineEdit>(form, "cteverify"));
            type(code);
            key(Qt::Key_Return);
        } else {
            // Alt+S records without a code, or asks for one when the rule wants it.
            key(Qt::Key_S, Qt::AltModifier);
        }

        QCOMPARE(shownHint(), hint(hintCode, hintArgs, colour));
        QCOMPARE(named<QLineEdit>(form, "cteverify")->text(), verifyLeft);
        // The database and the list's query must agree: exactly one new row when a record is
        // expected, none otherwise.
        QCOMPARE(newRecords(), recorded.isEmpty() ? QStringList() : QStringList{recorded});
        QCOMPARE(queryOf(form)->recordCount(), recorded.isEmpty() ? 0 : 1);
        // No modal prompt appears in any row; refusals use only the hint line.
        QVERIFY(Prompt::asked().isEmpty());
        if (!recorded.isEmpty()) {
            // Cleared for the next winner, with the redemption sound played.
            QCOMPARE(named<QLineEdit>(form, "cteno")->text(), QString());
            QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));
            // The configured "sound\\dj.wav" is played once, resolved under the fixture folder.
            QCOMPARE(Sound::recorded(), QStringList{QStringLiteral("once:") + fx->folder.path() +
                                                    QStringLiteral("sound/dj.wav")});
        } else {
            // A refusal plays nothing.
            QVERIFY(Sound::recorded().isEmpty());
        }
    }

    // The number check shows the winner and the prize; an already redeemed number keeps
    // the prize shown, and OK then only focuses the empty box.
    void numberCheckShowsTheWinnerAndThePrize() {
        TFwdws* form = open();
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        // A found number shows "0092" with the number and level in maroon and moves the focus to
        // OK, ready for Enter.
        QCOMPARE(shownHint(), hint(QStringLiteral("0092"), {s("A001"), s("Gold")}, s("maroon")));
        QCOMPARE(focused(), named<QPushButton>(form, "btnadd"));
        // winlevel holds the checked level for the recording that follows.
        QCOMPARE(form->winlevel, s("Gold"));
        const QStringList prize{
            named<QLineEdit>(form, "ctejxlevel")->text(), named<QLineEdit>(form, "ctejxname")->text(),
            named<QLineEdit>(form, "ctejxqty")->text(),   named<QLineEdit>(form, "ctejxper")->text(),
            named<QLineEdit>(form, "ctejiabin")->text(),  named<QLineEdit>(form, "ctermk")->text()};
        // All six prize fields come from the Gold prize seeded in init.
        QCOMPARE(prize, QStringList({s("Gold"), s("Car"), s("10"), s("2"), s("Guest"), s("note")}));

        // A winner whose level is no prize of the project: found, with an empty level and prize.
        key(Qt::Key_N, Qt::AltModifier);
        type(QStringLiteral("A005"));
        key(Qt::Key_Return);
        // The prize level argument is empty because Bronze has no prize row, while winlevel still
        // keeps Bronze from the winner.
        QCOMPARE(shownHint(), hint(QStringLiteral("0092"), {s("A005"), QString()}, s("maroon")));
        QCOMPARE(form->winlevel, s("Bronze"));
        QCOMPARE(named<QLineEdit>(form, "ctejxname")->text(), QString());

        key(Qt::Key_N, Qt::AltModifier);
        type(QStringLiteral("A006"));
        key(Qt::Key_Return);
        // For an already redeemed number the prize stays filled from A006's Gold; the refusal is
        // red and the focus goes back to the number box.
        QCOMPARE(shownHint(), hint(QStringLiteral("0074"), {s("A006")}, s("red")));
        QCOMPARE(named<QLineEdit>(form, "ctejxname")->text(), s("Car"));
        QCOMPARE(form->winlevel, s("Gold"));
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));
        // Alt+S after that refusal changes neither the focus nor the hint and records nothing.
        key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));
        QCOMPARE(shownHint(), hint(QStringLiteral("0074"), {s("A006")}, s("red")));
        QCOMPARE(newRecords(), QStringList());

        // An empty number empties the level and the prize.
        type(QStringLiteral("X"));
        key(Qt::Key_Backspace);
        // Typing then erasing leaves the box edited but empty; leaving it with Tab is expected to
        // clear winlevel, the prize and the hint.
        key(Qt::Key_Tab);
        QCOMPARE(form->winlevel, QString());
        QCOMPARE(named<QLineEdit>(form, "ctejxlevel")->text(), QString());
        QCOMPARE(named<QLabel>(form, "lblhint")->text(), QString());
    }

    // The number is redeemed by someone else between the check and OK.
    void alreadyRedeemedAtOk() {
        TFwdws* form = open();
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        // Another station's record for A001 appears with running number 9 after the check has
        // passed.
        addRedemption(kItem, 9, QStringLiteral("A001"), QString());
        key(Qt::Key_Return); // the focused OK button
        QCOMPARE(shownHint(), hint(QStringLiteral("0074"), {s("A001")}, s("red")));
        // The refused number and any code are emptied, so the next scan starts clean.
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), QString());
        QCOMPARE(named<QLineEdit>(form, "cteverify")->text(), QString());
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));
        QCOMPARE(newRecords(), QStringList{s("A001|||9")}); // the one added above
        // The list holds only this window's own recordings, so it stays empty.
        QCOMPARE(queryOf(form)->recordCount(), 0);
    }

    // The running number follows the project's highest stored one; the first is 1.
    void runningNumbers() {
        // All redemptions are deleted and one of another project at index 50 is added. The
        // project's first recording must then be 1, not 51, which shows the running number is
        // taken per project.
        exec(QStringLiteral("delete from dj_rut"));
        addRedemption(QStringLiteral("other"), 50, QStringLiteral("B001"), QString());
        TFwdws* form = open();
        for (const char* number : {"A001", "A002"}) {
            type(QString::fromLatin1(number));
            key(Qt::Key_Return);
            // The first Enter checks the number; the second presses the focused OK.
            key(Qt::Key_Return);
        }
        // Concatenating over an ordered subquery gives "A001=1 A002=2" for two recordings.
        QCOMPARE(Sql::scalar(TFdata::ado,
                             QStringLiteral("select group_concat(dr_num || '=' || dr_index, ' ') from "
                                            "(select * from dj_rut where dr_file=? order by dr_index)"),
                             {kItem})
                     .toString(),
                 s("A001=1 A002=2"));
        QCOMPARE(queryOf(form)->recordCount(), 2);
    }

    // A recording: the stamp of the record, the last-operation line, the counts reloaded,
    // the window cleared (the level of the last check kept).
    void recordingStampsCountsAndClears() {
        TFwdws* form = open();
        // Before any recording, Gold has one redemption, A006's.
        QCOMPARE(countOf(s("Gold"), s("cntdj")), 1);
        QCOMPARE(form->stateFooterText(s("cntdj")), s("1"));
        // Counts resets of the count model; zero afterwards means the counts were updated in place
        // rather than by resetting the model.
        QSignalSpy resets(named<QueryModel>(form, "ds_state"), &QAbstractItemModel::modelReset);
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // The counts changed in place, and show what a fresh read shows.
        QCOMPARE(resets.count(), 0);
        const QStringList inPlace = gridCells(named<QTableView>(form, "cgdtvstate"));
        // Closing and reopening qy_state gives a fresh read, whose cells must equal the ones
        // updated in place.
        Fdata->qy_state->close();
        Fdata->qy_state->open();
        QCOMPARE(inPlace, gridCells(named<QTableView>(form, "cgdtvstate")));

        QSqlQuery q =
            Sql::run(TFdata::ado,
                     QStringLiteral("select dr_createname, dr_createdate, dr_createtime from dj_rut "
                                    "where dr_file=? and dr_num='A001'"),
                     {kItem});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), s("Admin"));
        // The date is read as a date-time and compared by its date only; the time must parse in
        // HH:mm form.
        QCOMPARE(q.value(1).toDateTime().date(), QDate::currentDate());
        const QString time = q.value(2).toString();
        QVERIFY(QTime::fromString(time, QStringLiteral("HH:mm")).isValid());
        // The last-operation line is catalogue text "0027" filled with the number, the level, the
        // system locale's short date and the stored time, so a locale change is followed rather
        // than fixed.
        QCOMPARE(
            named<QLabel>(form, "lbllast")->text(),
            Fdata->FormatMsg(QStringLiteral("0027"),
                             {s("A001"), s("Gold"),
                              QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat), time}));
        QCOMPARE(countOf(s("Gold"), s("cntdj")), 2);
        QCOMPARE(form->stateFooterText(s("cntdj")), s("2"));
        QCOMPARE(named<QLabel>(form, "lblhint")->text(), QString());
        QCOMPARE(named<QLineEdit>(form, "ctejxlevel")->text(), QString());
        // Clearing after a recording keeps the level of the last check.
        QCOMPARE(form->winlevel, s("Gold"));
        QCOMPARE(listedNumbers(form), QStringList{s("A001")});
        // The list shows the record as stored.
        queryOf(form)->first();
        // Each listed column must show the same text as the stored row.
        for (const char* column : {"dr_index", "dr_num", "dr_verify", "dr_level", "dr_createname",
                                   "dr_createdate", "dr_createtime"})
            QCOMPARE(queryOf(form)->text(s(column)),
                     Sql::scalar(TFdata::ado,
                                 QStringLiteral("select %1 from dj_rut where dr_file=? and dr_num='A001'")
                                     .arg(QLatin1String(column)),
                                 {kItem})
                         .toString());
        // The last operation stays through a clear.
        key(Qt::Key_C, Qt::AltModifier);
        // Alt+C clears the boxes but keeps the last-operation line.
        QVERIFY(!named<QLabel>(form, "lbllast")->text().isEmpty());
    }

    // Alt+S or "$$$03" with the focus still in the number box check the number first: only
    // a valid winner is recorded, with its own level and not the level of an earlier check.
    void recordingChecksANumberNotYetChecked() {
        TFwdws* form = open();
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        // After checking A001 and clearing, winlevel still says Gold, which is the leftover the
        // next steps must not use.
        key(Qt::Key_C, Qt::AltModifier);
        QCOMPARE(form->winlevel, s("Gold"));

        type(QStringLiteral("a002"));
        // a002 was never checked with Enter; Alt+S checks it first, so it is recorded as A002 with
        // its own level Silver at 8, not with Gold.
        key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(newRecords(), QStringList{s("A002||Silver|8")});

        // The verify rule sees the number as stored, as after Enter.
        changeMainSettings([&](MainSettings& s) { s.verifyvalue = QStringLiteral("A"); });
        key(Qt::Key_N, Qt::AltModifier);
        type(QStringLiteral("a001"));
        key(Qt::Key_S, Qt::AltModifier);
        // Rule "A" would not match "a001" as typed but matches the stored A001, so a code is
        // requested and the focus moves to the verify box.
        QCOMPARE(shownHint(), hint(QStringLiteral("0077"), {}, s("navy")));
        QCOMPARE(focused(), named<QLineEdit>(form, "cteverify"));
        QCOMPARE(newRecords(), QStringList{s("A002||Silver|8")});
        changeMainSettings([](MainSettings& s) { s.verifyvalue.clear(); });
        key(Qt::Key_C, Qt::AltModifier);

        type(QStringLiteral("Z9"));
        key(Qt::Key_S, Qt::AltModifier);
        // Alt+S on a number that is no winner refuses it in navy.
        QCOMPARE(shownHint(), hint(QStringLiteral("0072"), {s("Z9")}, s("navy")));
        // "$$$03" typed after A003 acts like Alt+S. A003 is invalid, so it is refused with its
        // number, no chime sounds, and the list keeps only A002.
        type(QStringLiteral("A003$$$03"));
        QCOMPARE(shownHint(), hint(QStringLiteral("0072"), {s("A003")}, s("navy")));
        QCOMPARE(newRecords(), QStringList{s("A002||Silver|8")});
        QCOMPARE(chimes(), 0);
    }

    // A write that fails shows "0007"; the unwritten row does not stay in the list's cache,
    // and the boxes keep their values for another try.
    void failedWrite() {
        // The trigger aborts every insert into dj_rut, so the recording's write fails.
        exec(QStringLiteral("create trigger tr_test_fail before insert on dj_rut "
                            "begin select raise(abort, 'disk full'); end"));
        TFwdws* form = open();
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // Exactly one warning with text "0007" and caption "010".
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).text, Fdata->GetMsg(QStringLiteral("0007")));
        QCOMPARE(Prompt::asked().at(0).caption, Fdata->GetMsg(QStringLiteral("010")));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningOk));
        QCOMPARE(queryOf(form)->recordCount(), 0);
        // The row that was not written must not stay as a pending change in the list's query.
        QVERIFY(!queryOf(form)->hasPendingChanges());
        // The number and the found hint stay, so the operator can try again without scanning
        // again.
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), s("A001"));
        QCOMPARE(shownHint(), hint(QStringLiteral("0092"), {s("A001"), s("Gold")}, s("maroon")));
        QVERIFY(Sound::recorded().isEmpty());

        // Once the trigger is dropped, Alt+S retries with the boxes as left, and the record still
        // gets 8 because the failed try took no number.
        exec(QStringLiteral("drop trigger tr_test_fail"));
        key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(newRecords(), QStringList{s("A001||Gold|8")});
        QCOMPARE(queryOf(form)->recordCount(), 1);
    }

    // A record not found at the read-back is reported; the window goes on as after a success.
    void readBackMissing() {
        // The trigger deletes each inserted row right after the insert, so the write succeeds but
        // reading the row back finds nothing.
        exec(QStringLiteral("create trigger tr_test_vanish after insert on dj_rut "
                            "begin delete from dj_rut where rowid = new.rowid; end"));
        TFwdws* form = open();
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).text, Fdata->GetMsg(QStringLiteral("0028")));
        QCOMPARE(Prompt::asked().at(0).caption, Fdata->GetMsg(QStringLiteral("010")));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningOk));
        // The list still gains a row, and the boxes are cleared as after a success.
        QCOMPARE(queryOf(form)->recordCount(), 1);
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), QString());
        QVERIFY(!named<QLabel>(form, "lbllast")->text().isEmpty());
    }

    // After the commit nothing may say that the save failed: a catalogue text that does not
    // fit its values, or a count reload that fails. The record is stored, the boxes are
    // cleared for the next number, and what failed is shown as what it is.
    void failureAfterTheCommit_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("malformed 0027") << s("0027");
        QTest::newRow("count reload fails") << s("counts");
    }
    void failureAfterTheCommit() {
        QFETCH(QString, fault);
        TFwdws* form = open();
        // Six "%s" for four arguments make "0027" unusable for the last-operation line.
        if (fault == QLatin1String("0027"))
            setCatalogueText(QStringLiteral("0027"), QStringLiteral("%s %s %s %s %s %s"));
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        // The view is dropped after the check and before OK, so the check passes and only the
        // count reload after the commit fails.
        if (fault == QLatin1String("counts"))
            exec(QStringLiteral("drop view state_jx"));
        key(Qt::Key_Return);
        QCOMPARE(newRecords(), QStringList{s("A001||Gold|8")});
        // Whatever failed, no save-failed message may appear, since the record is stored.
        QVERIFY(!Prompt::askedTexts().contains(Fdata->GetMsg(QStringLiteral("0007"))));
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), QString());
        QCOMPARE(named<QLineEdit>(form, "cteverify")->text(), QString());
        QCOMPARE(queryOf(form)->recordCount(), 1);
        QCOMPARE(Sound::recorded().size(), 1);
        if (fault == QLatin1String("0027")) {
            // The last operation shown plainly; the counts include the new redemption.
            QVERIFY(Prompt::asked().isEmpty());
            // The line falls back to the plain number and level, e.g. text starting "A001 Gold ".
            QVERIFY2(named<QLabel>(form, "lbllast")->text().startsWith(s("A001 Gold ")),
                     qPrintable(named<QLabel>(form, "lbllast")->text()));
            // The counts include the new redemption: A006's and A001's make 2.
            QCOMPARE(countOf(s("Gold"), QStringLiteral("cntdj")), 2);
        } else {
            QCOMPARE(Prompt::asked().size(), 1);
            const QString text = Prompt::asked().at(0).text;
            // The prompt starts with the "0115" text up to its first "%s" followed by the number,
            // and carries the database error naming state_jx.
            QVERIFY2(
                text.startsWith(Fdata->GetMsg(QStringLiteral("0115")).section(QStringLiteral("%s"), 0, 0) +
                                s("A001")) &&
                    text.contains(s("state_jx")),
                qPrintable(text));
            QVERIFY(!named<QLabel>(form, "lbllast")->text().isEmpty());
        }
    }

    // A malformed "0092" does not stop the number check: the number and level are shown.
    void malformedFoundTextStillChecks() {
        TFwdws* form = open();
        // A "%d" where a string is passed makes "0092" unusable. The hint falls back to the number
        // and level, still in maroon, and recording goes on.
        setCatalogueText(QStringLiteral("0092"), QStringLiteral("%d %s %s"));
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        QCOMPARE(shownHint(), s("A001 Gold maroon"));
        key(Qt::Key_Return);
        QCOMPARE(newRecords(), QStringList{s("A001||Gold|8")});
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), QString());
    }

    // The other station recorded the number between the check and OK: the refusal shows the
    // counts with that redemption.
    void refusalReloadsTheCounts() {
        TFwdws* form = open();
        type(QStringLiteral("A001"));
        key(Qt::Key_Return);
        QCOMPARE(countOf(s("Gold"), QStringLiteral("cntdj")), 1);
        // Another station's record for A001 at index 20 arrives between the check and OK.
        addRedemption(kItem, 20, QStringLiteral("A001"), QString());
        key(Qt::Key_Return);
        QCOMPARE(shownHint(), hint(QStringLiteral("0074"), {s("A001")}, s("red")));
        // The refusal rereads the counts, so Gold shows A006's and this one: 2.
        QCOMPARE(countOf(s("Gold"), QStringLiteral("cntdj")), 2);
        QCOMPARE(form->stateFooterText(QStringLiteral("cntdj")), QStringLiteral("2"));
    }

    // A character outside the Basic Multilingual Plane at a box's limit (one unit more than
    // its stored width) is dropped whole, by typing, pasting or a scanner, and never stored
    // in halves.
    void boxesKeepWholeCharacters() {
        TFwdws* form = open();
        // Both characters are surrogate pairs, two UTF-16 units each, and maxLength counts units.
        const QString emoji = QString::fromUtf8("😀");
        const QString rare = QString::fromUtf8("𠀋");
        for (QLineEdit* box : {named<QLineEdit>(form, "cteno"), named<QLineEdit>(form, "cteverify")}) {
            const int limit = box->maxLength();
            // With a limit of 40: at 37 and 38 ones the emoji fits (39 and 40 units). At 39 it
            // would need 41 units, so it is dropped whole instead of leaving a lone high
            // surrogate, and the character after it is dropped too.
            for (int before = limit - 3; before <= limit; ++before) {
                box->clear();
                box->insert(QString(before, QLatin1Char('1')) + emoji + rare);
                QString expected(before, QLatin1Char('1'));
                if (before <= limit - 2)
                    expected += emoji;
                if (before <= limit - 4)
                    expected += rare;
                QCOMPARE(box->text(), expected);
            }
            box->clear();
            // limit-1 digits plus the emoji is limit+1 units; pasting keeps only the digits.
            QApplication::clipboard()->setText(QString(limit - 1, QLatin1Char('2')) + emoji);
            box->paste();
            QCOMPARE(box->text(), QString(limit - 1, QLatin1Char('2')));
            box->clear();
        }
    }

    // Winner numbers are up to 20 characters and verify codes up to 30. A number or code
    // longer than that is refused as a whole, never cut and looked up: its first 18 or 20
    // characters may be another winner's number. Typed at a scanner's speed, each key to the
    // box focused at that moment.
    void overlongInputIsRefused_data() {
        // Per row: the number and code to send, the record expected, and the hint with its
        // arguments and colour.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");     // null: no verify code wanted
        QTest::addColumn<QString>("recorded"); // empty: nothing
        QTest::addColumn<QString>("hintCode");
        QTest::addColumn<QStringList>("hintArgs");
        QTest::addColumn<QString>("colour");
        const QString none;
        // n18 is an 18-character Gold winner seeded by the test body; its 19- and 20-character
        // extensions are separate Silver winners.
        const QString n18 = s("VIP-2026-000000009");
        QTest::newRow("18, a winner") << n18 << none << n18 + s("||Gold|8") << "" << QStringList() << "";
        // A 19- or 20-character winner must be looked up whole and recorded as Silver, not matched
        // by its first 18 characters.
        QTest::newRow("19, a winner whose first 18 are another winner")
            << n18 + s("9") << none << n18 + s("9||Silver|8") << "" << QStringList() << "";
        QTest::newRow("20, a winner whose first 18 are another winner")
            << n18 + s("99") << none << n18 + s("99||Silver|8") << "" << QStringList() << "";
        // Not a winner, though its first 18 characters are the second Gold winner seeded in the
        // body, so it is refused as no winner.
        QTest::newRow("19, no winner, its first 18 a winner")
            << s("VIP-2026-0000000025") << none << ""
            << "0072" << QStringList{s("VIP-2026-0000000025")} << "navy";
        // At 21 characters it is over the limit of 20 and refused with "0350", the text and 20,
        // although its first 20 are a Silver winner.
        QTest::newRow("21, its first 20 a winner") << n18 + s("991") << none << ""
                                                   << "0350" << QStringList{n18 + s("991"), s("20")} << "red";
        // 22 characters typed, 20 after trimming the blanks, so it is accepted.
        QTest::newRow("20 with blanks around, a winner")
            << s(" ") + n18 + s("99 ") << none << n18 + s("99||Silver|8") << "" << QStringList() << "";
        QTest::newRow("25 at a scanner's speed")
            << n18 + s("9912345") << none << ""
            << "0350" << QStringList{n18 + s("9912345"), s("20")} << "red";
        // 45 characters typed, but the box holds 40: the blank, 18, "99" and 19 sevens. The entry
        // is refused as over 20, and the hint names the 40 kept.
        QTest::newRow("45 at a scanner's speed: the box holds 40, refused")
            << s(" ") + n18 + s("99") + QString(24, QLatin1Char('7')) << none << ""
            << "0350" << QStringList{s(" ") + n18 + s("99") + QString(19, QLatin1Char('7')), s("20")}
            << "red";
        const QString c30 = QString(30, QLatin1Char('k'));
        QTest::newRow("a code of 30")
            << s("A001") << c30 << s("A001|") + c30 + s("|Gold|8") << "" << QStringList() << "";
        // 31 characters still fit the verify box, so the code is refused with "0351" and 30. A
        // 40-character code is cut to 31 by the box and refused the same way.
        QTest::newRow("a code of 31") << s("A001") << c30 + s("k") << ""
                                      << "0351" << QStringList{s("30")} << "red";
        QTest::newRow("a code of 40") << s("A001") << c30 + s("0123456789") << ""
                                      << "0351" << QStringList{s("30")} << "red";
    }
    void overlongInputIsRefused() {
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(QString, recorded);
        QFETCH(QString, hintCode);
        QFETCH(QStringList, hintArgs);
        QFETCH(QString, colour);
        // The 18-character numbers are Gold winners, and the 19- and 20-character extensions of
        // the first are Silver.
        for (const char* n : {"VIP-2026-000000009", "VIP-2026-000000002"})
            addWinner(kItem, s(n), QStringLiteral("01"), QStringLiteral("Gold"));
        for (const char* n : {"VIP-2026-0000000099", "VIP-2026-00000000999"})
            addWinner(kItem, s(n), QStringLiteral("02"), QStringLiteral("Silver"));
        // Rule "*" is set only for rows that send a code, so number rows record without one.
        if (!code.isNull())
            changeMainSettings([](MainSettings& s) { s.verifyvalue = QStringLiteral("*"); });
        TFwdws* form = open();
        QLineEdit* cteno = named<QLineEdit>(form, "cteno");
        QLineEdit* cteverify = named<QLineEdit>(form, "cteverify");
        // Each box holds more than its limit (40 for numbers of up to 20, 31 for codes of up to
        // 30), so an overlong entry reaches the check instead of being cut silently to a valid
        // length.
        QCOMPARE(cteno->maxLength(), 40);
        QCOMPARE(cteverify->maxLength(), 31);

        send(number + QLatin1Char('\r'));
        if (!code.isNull()) {
            QCOMPARE(focused(), cteverify);
            send(code + QLatin1Char('\r'));
        } else {
            // After a found number Enter presses OK; after a refusal the number box is empty and
            // Enter there records nothing.
            send(QStringLiteral("\r")); // the focused OK button, or the emptied number box
        }
        QCOMPARE(newRecords(), recorded.isEmpty() ? QStringList() : QStringList{recorded});
        QCOMPARE(shownHint(), hint(hintCode, hintArgs, colour));
        // A refused number or code is emptied for the next scan, in its own box.
        QCOMPARE(focused(), code.isNull() || !recorded.isEmpty() ? cteno : cteverify);
        // When a code was refused, the number stays, so only the code has to be scanned again.
        QCOMPARE(cteno->text(), code.isNull() || !recorded.isEmpty() ? QString() : s("A001"));
        QCOMPARE(cteverify->text(), QString());
        QVERIFY(Prompt::asked().isEmpty());
    }

    // Alt alone, or a menu opened by a click and closed with Esc, leaves the menu bar holding
    // the keyboard; Esc is then the menu bar's (the main window's Esc action does not take
    // it), and once the menu bar lets the keyboard go the number box has the focus again:
    // the next scan is recorded, and no menu item runs.
    void menuBarGivesTheKeyboardBack_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inVerify"); // the number checked, its code wanted
        QTest::newRow("Alt, Esc") << s("Alt, Esc") << false;
        QTest::newRow("Alt, Alt") << s("Alt, Alt") << false;
        QTest::newRow("a heading clicked, Esc, Esc") << s("click, Esc, Esc") << false;
        QTest::newRow("a heading clicked, then the number box") << s("click, click box") << false;
        QTest::newRow("Alt, a click into the number box") << s("Alt, click box") << false;
        QTest::newRow("Alt, Esc in the verify box") << s("Alt, Esc") << true;
        QTest::newRow("a heading clicked, Esc, Esc in the verify box") << s("click, Esc, Esc") << true;
    }
    void menuBarGivesTheKeyboardBack() {
        QFETCH(QString, path);
        QFETCH(bool, inVerify);
        // "081" is a Gold winner that is no prefix of any other number.
        addWinner(kItem, QStringLiteral("081"), QStringLiteral("01"), QStringLiteral("Gold"));
        if (inVerify)
            changeMainSettings([](MainSettings& s) { s.verifyvalue = QStringLiteral("*"); });
        TFwdws* form = open();
        QLineEdit* cteno = named<QLineEdit>(form, "cteno");
        QLineEdit* cteverify = named<QLineEdit>(form, "cteverify");
        if (inVerify) {
            send(QStringLiteral("081\r"));
            QCOMPARE(focused(), cteverify);
        }
        QMenuBar* bar = Fmain->menuBar();
        // The first heading's centre is computed before any menu opens.
        const QPoint heading = bar->actionGeometry(bar->actions().at(0)).center();
        auto alt = [] {
            // Alt is pressed and released alone, which in Qt hands the keyboard to the menu bar;
            // processing events lets that happen before the check.
            QTest::keyPress(keyTarget(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(keyTarget(), Qt::Key_Alt);
            QCoreApplication::processEvents();
        };
        auto esc = [] {
            QWidget* popup = QApplication::activePopupWidget();
            // Esc goes to an open popup menu if there is one, otherwise to the focused widget.
            QTest::keyClick(popup ? popup : keyTarget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        };
        // Each half of a click reaches what has the mouse then, as on a screen: an open menu,
        // else the widget under the pointer.
        auto click = [](QWidget* widget, const QPoint& where) {
            for (bool press : {true, false}) {
                QWidget* popup = QApplication::activePopupWidget();
                QWidget* target = popup ? popup : widget;
                // Positions are translated through global coordinates, so a press aimed at the
                // heading reaches an open popup at the same screen point.
                const QPoint at = target->mapFromGlobal(widget->mapToGlobal(where));
                if (press)
                    QTest::mousePress(target, Qt::LeftButton, {}, at);
                else
                    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
            }
            QCoreApplication::processEvents();
        };
        auto clickHeading = [&] {
            click(bar, heading);
            QCoreApplication::processEvents();
        };
        if (path.startsWith(QLatin1String("Alt"))) {
            alt();
            QCOMPARE(focused(), bar);
        } else {
            clickHeading();
            QVERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        }
        if (path == QLatin1String("Alt, Esc")) {
            esc();
        } else if (path == QLatin1String("Alt, Alt")) {
            alt();
        } else if (path == QLatin1String("click, Esc, Esc")) {
            // The first Esc closes the menu and leaves the bar navigating; the second must be
            // taken by the bar, not by the main window's Esc action.
            esc();
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            esc();
        } else if (path.endsWith(QLatin1String("click box"))) {
            click(cteno, cteno->rect().center());
        }
        // Every path must end with no menu open.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        if (inVerify) {
            // The box the operator was in keeps the keyboard: the scanned code is its own.
            QCOMPARE(focused(), cteverify);
            send(QStringLiteral("K1\r"));
            QCoreApplication::processEvents();
            // The code scanned afterwards goes into the verify box and completes 081 with K1 at
            // running number 8.
            QCOMPARE(newRecords(), QStringList{s("081|K1|Gold|8")});
            return;
        }
        QCOMPARE(focused(), cteno);

        send(QStringLiteral("081\r"));
        QCoreApplication::processEvents();
        // This Enter presses the OK that the check focused; the window must stay the active
        // sub-window with no prompt.
        send(QStringLiteral("\r"));
        QCoreApplication::processEvents();
        QCOMPARE(newRecords(), QStringList{s("081||Gold|8")});
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), form);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(Prompt::asked().isEmpty());
    }

    // The per-level counts are the project's totals at any size: 10 001 winners of a level
    // and as many redemptions show as such. Should the project have more levels than the
    // count query holds (10 000), the window says that its totals count only those.
    void countsAreTheProjectsTotals() {
        // The recursive CTE yields the integers 1 to 10001.
        const QString upTo10001 = s("(with recursive c(i) as (select 1 union all select i + 1 from c where i "
                                    "< 10001) select i from c)");
        // 10001 valid Gold winners W1 to W10001 in the project.
        exec(s("insert into win_rut (jw_file, jw_num, jw_lvidx, jw_level, jw_invalid) select ?, 'W' || i, "
               "'01', 'Gold', '' from ") +
                 upTo10001,
             {kItem});
        // One redemption for each of them, with running numbers 101 to 10101.
        exec(s("insert into dj_rut (dr_file, dr_index, dr_num) select ?, 100 + i, 'W' || i from ") +
                 upTo10001,
             {kItem});
        // The project queries are reopened so the counts include the bulk rows.
        Fdata->OpenProjectQueries();
        TFwdws* form = open();
        // Gold: A001, A004, A006 and the 10 001; Silver: A002 and 8801.
        QCOMPARE(countOf(s("Gold"), s("cntwin")), 10004);
        // Redeemed Gold is A006 plus the 10001: 10002.
        QCOMPARE(countOf(s("Gold"), s("cntdj")), 10002);
        QCOMPARE(form->stateFooterText(s("cntwin")), s("10006"));
        QCOMPARE(form->stateFooterText(s("cntdj")), s("10002"));
        // The caption stays hidden while every level fits in the count query.
        QVERIFY(named<QLabel>(form, "lblstatecap")->isHidden());

        // 10001 more levels bring the project to 10003, more than the 10000 rows the count query
        // returns.
        exec(s("insert into jianpin (jx_file, jx_index, jx_level, jx_qty) select ?, printf('L%05d', i), "
               "'Level ' || i, 1 from ") +
                 upTo10001,
             {kItem});
        // The refresh reloads the counts and shows the caption with "0353" and 10000.
        actionOf(form, "at_Refrech")->trigger();
        QCOMPARE(Fdata->qy_state->recordCount(), 10000);
        QVERIFY(!named<QLabel>(form, "lblstatecap")->isHidden());
        QCOMPARE(named<QLabel>(form, "lblstatecap")->text(), Fdata->FormatMsg(s("0353"), {s("10000")}));
        // A recording reloads the counts and keeps saying so.
        send(QStringLiteral("A001\r\r"));
        // Enter checks A001 and a second Enter records it, exactly once.
        QCOMPARE(Sql::scalar(TFdata::ado, s("select count(*) from dj_rut where dr_num = 'A001'")).toInt(), 1);
        QVERIFY(!named<QLabel>(form, "lblstatecap")->isHidden());
    }

    // A backup restored under a running station (the file deleted with its log and another
    // copied in under its name): the connection still writes into the deleted file, so the
    // window records nothing, shows nothing as done and asks for a restart.
    void restoreUnderARunningStation() {
        TFwdws* form = open();
        const QString db = fx->folder.file(QStringLiteral("mvdj.db"));
        const QString backup = fx->folder.file(QStringLiteral("backup.bak"));
        // The copy taken with VACUUM INTO holds the current contents, including A006's seeded
        // redemption.
        exec(QStringLiteral("vacuum into ?"), {backup});
        // The database file is deleted with its WAL and shared-memory files and the copy is put
        // under the same name, while the window's connection keeps the deleted file open.
        for (const QString& suffix : {QString(), s("-wal"), s("-shm")})
            QFile::remove(db + suffix);
        QVERIFY(QFile::copy(backup, db));

        for (const char* number : {"A001", "A002", "8801"}) {
            send(s(number) + QLatin1Char('\r'));
            send(QStringLiteral("\r"));
            // Each of the three numbers ends with "0352" in red and one prompt with the same text.
            // The log is cleared every round, so the size is 1 each time.
            QCOMPARE(shownHint(), hint(QStringLiteral("0352"), {}, s("red")));
            QCOMPARE(Prompt::asked().size(), 1);
            QCOMPARE(Prompt::asked().at(0).text, Fdata->GetMsg(QStringLiteral("0352")));
            Prompt::clearAsked();
            QCOMPARE(named<QLineEdit>(form, "cteno")->text(), QString());
            QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));
        }
        // Nothing is listed, no sound is played and no last-operation line appears, since nothing
        // counts as done.
        QCOMPARE(queryOf(form)->recordCount(), 0);
        QVERIFY(Sound::recorded().isEmpty());
        QVERIFY(named<QLabel>(form, "lbllast")->text().isEmpty());
        // What the file under the database's name holds: the redemption made before the restore.
        {
            // A separate connection opened on the path sees the restored file: one row, A006's,
            // and none written by the window.
            Sql::openSqlitePlain(QStringLiteral("restored"), db, true);
            QCOMPARE(Sql::scalar(QStringLiteral("restored"), QStringLiteral("select count(*) from dj_rut"))
                         .toInt(),
                     1);
            // database(name, false) fetches the connection without opening it. Ending the block
            // drops the handle before removeDatabase, which Qt wants done while no QSqlDatabase
            // for that name is still alive.
            QSqlDatabase::database(QStringLiteral("restored"), false).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("restored"));
    }

    // Keystroke commands typed into the focused box; the number box's text, the focus, the
    // chimes, the hint and what was recorded afterwards.
    void commands_data() {
        // Per row: the box focused first, the characters typed, then the number box's text, the
        // focused box, the chime count, the hint code and the record expected.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("chimes");
        QTest::addColumn<QString>("hintCode");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("$$$01 focuses the number box") << "cteverify"
                                                      << "$$$01"
                                                      << ""
                                                      << "cteno" << 1 << ""
                                                      << "";
        QTest::newRow("$$$02 focuses the verify box") << "cteno"
                                                      << "$$$02"
                                                      << ""
                                                      << "cteverify" << 1 << ""
                                                      << "";
        // "$" starts a five-character command, and "$abcd" is none, so it is dropped; "e" and "X"
        // are typed normally.
        QTest::newRow("five characters forming no command are swallowed, the next typed on")
            << "cteno"
            << "$abcdeX"
            << "eX"
            << "cteno" << 0 << ""
            << "";
        // After $$$01 and $$$02 the focus ends in the verify box, where "abc" is typed; two chimes
        // sound.
        QTest::newRow("two commands back to back both run") << "cteno"
                                                            << "$$$01$$$02abc"
                                                            << ""
                                                            << "cteverify" << 2 << ""
                                                            << "";
        // "$1234" is swallowed, so only A, 5 and B reach the box.
        QTest::newRow("a $ never reaches a box") << "cteno"
                                                 << "A$12345B"
                                                 << "A5B"
                                                 << "cteno" << 0 << ""
                                                 << "";
        // Enter ends the command without acting as a check, and "7" is typed into the number box.
        QTest::newRow("Enter after a command ends it") << "cteno"
                                                       << "$$$01\r7"
                                                       << "7"
                                                       << "cteno" << 1 << ""
                                                       << "";
        QTest::newRow("$$$04 clears") << "cteno"
                                      << "A001$$$04"
                                      << ""
                                      << "cteno" << 1 << ""
                                      << "";
        // $$$03 with an empty number box only moves the focus there and chimes.
        QTest::newRow("$$$03 on an empty number box focuses it") << "cteverify"
                                                                 << "$$$03"
                                                                 << ""
                                                                 << "cteno" << 1 << ""
                                                                 << "";
        QTest::newRow("$$$03 records a winner") << "cteno"
                                                << "A001$$$03"
                                                << ""
                                                << "cteno" << 1 << ""
                                                << "A001||Gold|8";
        // Refused numbers do not chime; the hint shows the refusal.
        QTest::newRow("$$$03 on a redeemed number: no chime") << "cteno"
                                                              << "A006$$$03"
                                                              << ""
                                                              << "cteno" << 0 << "0074"
                                                              << "";
        QTest::newRow("$$$03 on a number that is no winner: no chime") << "cteno"
                                                                       << "Z9$$$03"
                                                                       << ""
                                                                       << "cteno" << 0 << "0072"
                                                                       << "";
    }
    void commands() {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, focus);
        QFETCH(int, chimes);
        QFETCH(QString, hintCode);
        QFETCH(QString, recorded);
        // The row's start box gets the focus before any character is typed.
        TFwdws* form = open();
        (start == QLatin1String("cteno") ? named<QLineEdit>(form, "cteno")
                                         : named<QLineEdit>(form, "cteverify"))
            ->setFocus();
        // Like send, but without Tab, which no row uses.
        for (QChar c : typed) {
            if (c == QLatin1Char('\r'))
                key(Qt::Key_Return);
            else
                type(QString(c));
        }
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), number);
        // No command character may ever end up in the verify box.
        QVERIFY(!named<QLineEdit>(form, "cteverify")->text().contains(QLatin1Char('$')));
        QCOMPARE(focusedName(), focus);
        QCOMPARE(::chimes(), chimes);
        // With no hint expected, the colour must be neither red nor navy, so no refusal or code
        // request is showing.
        if (hintCode.isEmpty())
            QVERIFY(form->hintColor() != TFwdws::clRed && form->hintColor() != TFwdws::clNavy);
        else
            QVERIFY(named<QLabel>(form, "lblhint")
                        ->text()
                        .startsWith(
                            Fdata->GetMsg(hintCode).left(Fdata->GetMsg(hintCode).indexOf(QLatin1Char('%')))));
        QCOMPARE(newRecords(), recorded.isEmpty() ? QStringList() : QStringList{recorded});
    }

    // The record list opens empty and gains a row per recording; F5 empties it again; a find
    // lists the project's redemptions, the user's own unless the fourth row is changed.
    void recordListRefreshAndFind() {
        TFwdws* form = open();
        // The list opens empty although A006 is stored; it shows only this session's recordings or
        // a find.
        QCOMPARE(queryOf(form)->recordCount(), 0);
        QCOMPARE(form->footerText(s("dr_num")), s("Count:0"));
        for (const char* number : {"A001", "A002", "8801"}) {
            type(QString::fromLatin1(number));
            key(Qt::Key_S, Qt::AltModifier);
        }
        QCOMPARE(listedNumbers(form), QStringList({s("A001"), s("A002"), s("8801")}));
        QCOMPARE(form->footerText(s("dr_num")), s("Count:3"));

        // F5 empties the list, and the focus stays in the number box.
        key(Qt::Key_F5);
        QCOMPARE(queryOf(form)->recordCount(), 0);
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));

        // The fourth row is preset to the user and ticked.
        whileHosted([form] {
            // These steps check the preset fourth row and confirm the find; they are set up before
            // at_find is triggered.
            QCOMPARE(named<QLineEdit>(form, "qryv4")->text(), s("Admin"));
            QVERIFY(named<QCheckBox>(form, "qryc4")->isChecked());
            QTest::mouseClick(named<QPushButton>(form, "btnfindok"), Qt::LeftButton);
        });
        actionOf(form, "at_find")->trigger();
        // Filtered by Admin, the find lists the three recordings of this session.
        QCOMPARE(listedNumbers(form), QStringList({s("A001"), s("A002"), s("8801")}));
        // Refresh repeats the find.
        QApplication::setActiveWindow(Fmain);
        // The main window is activated again and the number box focused, so F5 reaches the window.
        named<QLineEdit>(form, "cteno")->setFocus();
        key(Qt::Key_F5);
        // Refresh repeats the last find instead of emptying the list.
        QCOMPARE(queryOf(form)->recordCount(), 3);

        whileHosted([form] {
            // Clearing the user unticks the fourth row, so the next find lists A006, recorded by
            // Somebody, too.
            named<QLineEdit>(form, "qryv4")->clear();
            QVERIFY(!named<QCheckBox>(form, "qryc4")->isChecked());
            QTest::mouseClick(named<QPushButton>(form, "btnfindok"), Qt::LeftButton);
        });
        actionOf(form, "at_find")->trigger();
        QCOMPARE(listedNumbers(form), QStringList({s("A006"), s("A001"), s("A002"), s("8801")}));
    }

    // What a scanner (or a person) sends, burst by burst; the numbers recorded. A command is
    // ended by the scanner's Enter or Tab; any other character after it is typed on.
    void scannedStreams_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("bursts"); // "\r" is Enter, "\t" Tab
        QTest::addColumn<QStringList>("recorded");
        // Each burst is sent and events are processed, as separate scanner reads.
        QTest::newRow("command, Enter, number")
            << "" << QStringList{s("$$$01\r"), s("A002\r"), s("$$$03\r")} << QStringList{s("A002||Silver|8")};
        QTest::newRow("command, Tab, number")
            << "" << QStringList{s("$$$01\t"), s("A002\t"), s("$$$03\t")} << QStringList{s("A002||Silver|8")};
        // A command followed at once by a number: the A of A002 is typed on, not eaten. Were it
        // lost, "002" would be recorded as Gold.
        QTest::newRow("command, number")
            << "" << QStringList{s("$$$01A002\r"), s("$$$03")} << QStringList{s("A002||Silver|8")};
        QTest::newRow("$ and four other characters, number")
            << "" << QStringList{s("$abcdA002\r"), s("$$$03\r")} << QStringList{s("A002||Silver|8")};
        // A command split over two bursts is still recognised.
        QTest::newRow("a command split across two bursts")
            << "" << QStringList{s("$$"), s("$01\r"), s("A002\r"), s("$$$0"), s("3\r")}
            << QStringList{s("A002||Silver|8")};
        // A001 takes 8 and A002 takes 9.
        QTest::newRow("two winners, each with the recording command")
            << "" << QStringList{s("A001\r"), s("$$$03\r"), s("A002\r"), s("$$$03\r")}
            << QStringList{s("A001||Gold|8"), s("A002||Silver|9")};
        // $$$02 moves the focus to the verify box, and K7 is typed there.
        QTest::newRow("$$$02 and Enter, then the code")
            << "*" << QStringList{s("A002\r"), s("$$$02\r"), s("K7\r")} << QStringList{s("A002|K7|Silver|8")};
    }
    void scannedStreams() {
        QFETCH(QString, rule);
        QFETCH(QStringList, bursts);
        QFETCH(QStringList, recorded);
        // Also a winner: the number without its first character.
        addWinner(kItem, QStringLiteral("002"), QStringLiteral("01"), QStringLiteral("Gold"));
        // The rule is "*" only for the last row, whose code comes after $$$02.
        changeMainSettings([&](MainSettings& s) { s.verifyvalue = rule; });
        TFwdws* form = open();
        for (const QString& burst : bursts) {
            send(burst);
            // Events are processed between bursts, as between two scanner reads.
            QCoreApplication::processEvents();
        }
        QCOMPARE(newRecords(), recorded);
        QCOMPARE(named<QLineEdit>(form, "cteno")->text(), QString());
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));
    }

    // Every way the focus moves at this window: the window brought back after another one,
    // a refusal, a keystroke command, a dialog, the screen lock, the notice, another user.
    // The box the window names has the keyboard focus, and what is typed next goes there and
    // is recorded.
    void focusAfterEachPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("keys"); // sent after the path's own steps, "\r" is Enter
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("recorded"); // after the next number or code
        // In redeemedTwo, A001 is redeemed during the path at 8 and A002 afterwards at 9. In
        // second, only A002 is recorded, at 8. In coded, A001 is recorded with K7.
        const QStringList redeemedTwo{s("A001||Gold|8"), s("A002||Silver|9")};
        const QStringList second{s("A002||Silver|8")};
        const QStringList coded{s("A001|K7|Gold|8")};
        auto row = [](const char* path, const char* rule, const char* keys, const char* box,
                      const QStringList& recorded) {
            QTest::newRow(path) << s(path) << s(rule) << s(keys) << s(box) << recorded;
        };
        // Redeemed, left for another window, brought back.
        row("its tab", "", "", "cteno", redeemedTwo);
        row("F5 from the navigator", "", "", "cteno", redeemedTwo);
        row("the close of the window after it", "", "", "cteno", redeemedTwo);
        row("the area's Ctrl+Tab", "", "", "cteno", redeemedTwo);
        row("the main window active again", "", "", "cteno", redeemedTwo);
        row("a dialog closed", "", "", "cteno", redeemedTwo);
        // Refusals and commands.
        row("0072 no winner", "", "Z9\r", "cteno", second);
        row("0074 redeemed, at the check", "", "A006\r", "cteno", second);
        // The prepared record at 9, then A002 at 10.
        row("0074 redeemed, at OK", "", "\r", "cteno", {s("A001|||9"), s("A002||Silver|10")});
        row("0075 code wanted", "*", "A001\r", "cteverify", coded);
        row("0077 code wanted by prefix", "A0", "A001\r", "cteverify", coded);
        row("0093 code equal to the number", "*", "A001\rA001\r", "cteverify", coded);
        row("0076 code used", "*", "A001\rC9\r", "cteverify", coded);
        // After $$$02 the focus is in the verify box with A002 kept; K7 completes it.
        row("$$$02 with the scanner's Enter", "", "A002\r$$$02\r", "cteverify", {s("A002|K7|Silver|8")});
        row("$$$01 with the scanner's Enter", "", "$$$01\r", "cteno", second);
        row("$$$04 with the scanner's Enter", "", "A001$$$04\r", "cteno", second);
        // Windows over the main window.
        row("the screen lock lifted", "", "", "cteno", second);
        row("the notice closed", "", "", "cteno", second);
        row("another user's login", "", "", "cteno", second);
    }
    void focusAfterEachPath() {
        QFETCH(QString, path);
        QFETCH(QString, rule);
        QFETCH(QString, keys);
        QFETCH(QString, box);
        QFETCH(QStringList, recorded);
        auto is = [&path](const char* name) { return path == QLatin1String(name); };
        if (is("another user's login")) {
            // The program starts again for a clerk with the redemption right.
            Seed::user(QStringLiteral("U1"), QStringLiteral("Clerk"), QStringLiteral("p1"), true, false);
            // The main window is replaced: deleted, its deferred deletions flushed so the old
            // windows are gone, then built again after logging in as U1.
            delete Fmain;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            fx->folder.login(QStringLiteral("U1"), kItem);
            Fmain = new TFmain;
            Fmain->resize(1000, 700);
            Fmain->show();
        }
        changeMainSettings([&](MainSettings& s) { s.verifyvalue = rule; });
        // Opened from the navigator by its key.
        QApplication::setActiveWindow(Fmain);
        // On activation the navigator's button has the focus, and F5 there opens the window.
        QCOMPARE(focused(), named<QToolButton>(Fmenu, "btndjwdsw"));
        key(Qt::Key_F5);
        TFwdws* form = Fwdws;
        QVERIFY(form);
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));

        QTabBar* tabs = Fmain->cpcform();
        auto clickTab = [tabs](const char* formName) {
            QTest::mouseClick(
                tabs, Qt::LeftButton, {},
                tabs->tabRect(Fmain->childTabs()->tabIndexOf(QString::fromLatin1(formName))).center());
        };
        auto redeemAndLeave = [&] {
            type(QStringLiteral("A001"));
            key(Qt::Key_Return);
            key(Qt::Key_Return);
            QCOMPARE(newRecords(), QStringList{s("A001||Gold|8")});
            // F12 opens another window, which becomes the active one in the area.
            key(Qt::Key_F12);
            QVERIFY(Fstatezj);
            QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fstatezj);
        };
        if (is("its tab")) {
            redeemAndLeave();
            clickTab("Fwdws");
        } else if (is("F5 from the navigator")) {
            redeemAndLeave();
            clickTab("Fmenu");
            key(Qt::Key_F5);
        } else if (is("the close of the window after it")) {
            redeemAndLeave();
            // Alt+F4 closes that window, and the area falls back to this one.
            key(Qt::Key_F4, Qt::AltModifier);
            QCOMPARE(Fstatezj, nullptr);
        } else if (is("the area's Ctrl+Tab")) {
            redeemAndLeave();
            QTest::keyPress(keyTarget(), Qt::Key_Control);
            QTest::keyClick(keyTarget(), Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyRelease(keyTarget(), Qt::Key_Control);
        } else if (is("the main window active again")) {
            redeemAndLeave();
            clickTab("Fwdws");
            key(Qt::Key_V, Qt::AltModifier);
            // A second top-level window takes the activation, then hands it back.
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QApplication::setActiveWindow(Fmain);
        } else if (is("a dialog closed")) {
            redeemAndLeave();
            clickTab("Fwdws");
            key(Qt::Key_V, Qt::AltModifier);
            // The Esc is set up before F3 so that it closes the dialog F3 opens.
            whileHosted([] { key(Qt::Key_Escape); });
            key(Qt::Key_F3);
        } else if (is("0074 redeemed, at OK")) {
            send(QStringLiteral("A001\r"));
            addRedemption(kItem, 9, QStringLiteral("A001"), QString());
        } else if (is("$$$01 with the scanner's Enter")) {
            key(Qt::Key_V, Qt::AltModifier);
        } else if (is("the screen lock lifted")) {
            key(Qt::Key_V, Qt::AltModifier);
            // The timer is queued before F9, so it fires once events run inside the lock window
            // and presses OK with the empty password. It does nothing if there is no lock window.
            QTimer::singleShot(0, [] {
                if (Fstop)
                    QTest::mouseClick(named<QPushButton>(Fstop, "btnok"),
                                      Qt::LeftButton); // the empty password
            });
            key(Qt::Key_F9);
            QCOMPARE(Fstop, nullptr);
        } else if (is("the notice closed")) {
            key(Qt::Key_V, Qt::AltModifier);
            // The same way, the notice filter is dismissed once it appears.
            QTimer::singleShot(0, [] {
                if (Fnoticefilter)
                    named<QPushButton>(Fnoticefilter, "btnnf")->click();
            });
            // Ctrl+PageUp opens the notice, and Ctrl+PageDown on it closes it again.
            key(Qt::Key_PageUp, Qt::ControlModifier);
            QVERIFY(Fnotice && NoticeControl::isOpen());
            QApplication::setActiveWindow(Fnotice);
            QTest::keyClick(Fnotice, Qt::Key_PageDown, Qt::ControlModifier);
            QVERIFY(!NoticeControl::isOpen());
        }
        send(keys);
        // The window must still be the active sub-window after the path's keys.
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), form);
        QLineEdit* expected = box == QLatin1String("cteno") ? named<QLineEdit>(form, "cteno")
                                                            : named<QLineEdit>(form, "cteverify");
        QLineEdit* other = expected == named<QLineEdit>(form, "cteno") ? named<QLineEdit>(form, "cteverify")
                                                                       : named<QLineEdit>(form, "cteno");
        // The keys of the main window go to the box at once; without a window manager the
        // main window is not made the active window again after a dialog, with one it is.
        QCOMPARE(Fmain->focusWidget(), expected);
        // Without a window manager no window may be active after a dialog, so the main window is
        // activated before checking the application focus.
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(Fmain);
        QCOMPARE(focused(), expected);

        // The other box's text is kept so the test can show that the next keys did not reach it.
        const QString otherText = other->text();
        if (expected == named<QLineEdit>(form, "cteno")) {
            QCOMPARE(expected->text(), QString());
            // A002 and Enter check it, and a second Enter records it.
            send(QStringLiteral("A002\r"));
            QCOMPARE(named<QLineEdit>(form, "cteno")->text(), s("A002"));
            send(QStringLiteral("\r"));
        } else {
            // The code goes into the verify box only, and the number box keeps its text.
            send(QStringLiteral("K7"));
            QCOMPARE(named<QLineEdit>(form, "cteverify")->text(), s("K7"));
            QCOMPARE(named<QLineEdit>(form, "cteno")->text(), otherText);
            send(QStringLiteral("\r"));
        }
        QCOMPARE(newRecords(), recorded);
    }

    void layoutBoxesAndCounts() {
        // The window is larger than the main window by 50 each way before it is maximised.
        auto* unshown = new TFwdws(Fmain);
        // Built without open() and before any maximising, the window is 50 larger each way than
        // the main window; it is deleted directly.
        QCOMPARE(unshown->size(), Fmain->size() + QSize(50, 50));
        delete unshown;

        TFwdws* form = open();
        QCOMPARE(form->windowTitle(), s("兌獎窗口"));
        // The window's tab is the current one in the main window's tab bar.
        QCOMPARE(Fmain->childTabs()->tabName(Fmain->cpcform()->currentIndex()), s("TTSFwdws"));
        for (QLineEdit* box : {named<QLineEdit>(form, "cteno"), named<QLineEdit>(form, "cteverify")}) {
            QVERIFY(box->font().bold());
            QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::blue));
        }
        // The focused box gets the clInfoBk base colour, and Alt+V moves that colour to the verify
        // box.
        QCOMPARE(named<QLineEdit>(form, "cteno")->palette().color(QPalette::Base), TFwdws::clInfoBk);
        QVERIFY(named<QLineEdit>(form, "cteverify")->palette().color(QPalette::Base) != TFwdws::clInfoBk);
        key(Qt::Key_V, Qt::AltModifier);
        QCOMPARE(named<QLineEdit>(form, "cteverify")->palette().color(QPalette::Base), TFwdws::clInfoBk);
        QVERIFY(named<QLineEdit>(form, "cteno")->palette().color(QPalette::Base) != TFwdws::clInfoBk);
        // Up in the verify box goes back to the number box.
        key(Qt::Key_Up);
        // Four Tab steps from the number box give the order number, code, OK, Clear.
        QCOMPARE(focused(), named<QLineEdit>(form, "cteno"));

        // Tab order: number, code, OK, Clear; the prize boxes are no tab stops.
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            order << focusedName();
            key(Qt::Key_Tab);
        }
        QCOMPARE(order, QStringList({s("cteno"), s("cteverify"), s("btnadd"), s("btnclear")}));
        // The prize boxes take the focus only by click, so Tab never stops there.
        QCOMPARE(named<QLineEdit>(form, "ctejxname")->focusPolicy(), Qt::ClickFocus);

        // No new, edit, delete or paste; a separator before each of the last four.
        QStringList bar;
        // Only visible actions are listed, with separators written as "|".
        for (QAction* a : named<QToolBar>(form, "tools")->actions())
            if (a->isVisible())
                bar << (a->isSeparator() ? s("|") : a->objectName());
        QCOMPARE(bar, QStringList({s("at_Refrech"), s("|"), s("at_Export"), s("|"), s("at_find"), s("|"),
                                   s("at_filter"), s("|"), s("at_exit")}));

        // The counts per level with their footer.
        QCOMPARE(named<QueryModel>(form, "ds_state")->columnCount(), 4);
        QStringList heads;
        for (int c = 0; c < 4; ++c)
            heads << named<QueryModel>(form, "ds_state")->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(heads, QStringList({s("獎項等級"), s("數量"), s("中獎"), s("已兌")}));
        // Two levels listed, and a quantity footer of 10 + 20 = 30.
        QCOMPARE(form->stateFooterText(s("jx_level")), s("Count:2"));
        QCOMPARE(form->stateFooterText(s("jx_qty")), s("30"));
        // Valid winners: Gold A001, A006; Silver A002, 8801 (A003 invalid, A004 NULL still counts).
        QCOMPARE(form->stateFooterText(s("cntwin")), s("5"));
        // A006's seeded redemption is the only one.
        QCOMPARE(form->stateFooterText(s("cntdj")), s("1"));

        // The exit closes the window and frees its tab.
        actionOf(form, "at_exit")->trigger();
        // After the exit, Fwdws is null and only one tab remains.
        QCOMPARE(Fwdws, nullptr);
        QCOMPARE(Fmain->cpcform()->count(), 1);
    }
};

MVDJ_TEST_MAIN(TestWdws)

#include "test_wdws.moc"
