/*
 * Drives list windows end to end through Qt Test. It covers the team list opened from the main
 * window's opener and a local read-only list over the win_rut table. Each slot starts from a fresh
 * ProjectFixture with one seeded team, then compares the grid (read through its view model) with
 * the stored rows (read by a direct query). Dialogs opened by an action are scripted with
 * whileHosted before that action is triggered, so the assertions after the trigger see the state
 * once the host has closed. Prompt records every question and hands out queued answers and file
 * names, so slots check what was asked as well as what was written.
 */
#include "AppTestMain.h"
#include "Application.h"
#include "FilterHeader.h"
#include "FindSql.h"
#include "GridFilterProxy.h"
#include "GridFooter.h"
#include "GridScrollBar.h"
#include "IniFile.h"
#include "ListForm.h"
#include "ListGrid.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Seed.h"
#include "Session.h"
#include "Sql.h"
#include "Umain.h"
#include "Updata.h"
#include "Upsnteam.h"
#include "Utemp.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// Rows seeded under this key are the ones the windows list; rows under any other key must stay out
// of every list and find.
const QString& kItem = ProjectFixture::item;

// Writes one psnteam row straight to the database. ct_sort drives the grid's order while the index
// is what dbTeams reports, so a slot can make them differ: index 04 with sort 00 lists first.
void addTeam(const QString& item, const QString& index, const QString& sort, const QString& team,
             const QString& remark = QString()) {
    Seed::team(item, index, {{"ct_sort", sort}, {"ct_team", team}, {"ct_remark", remark}});
}

// Stored teams of the project as "index/team", ordered by ct_index rather than ct_sort, so it
// checks what was written regardless of the grid's order, filter or cache; after saving Red it
// gives 01/First, 02/Red.
QStringList dbTeams() {
    QStringList out;
    QSqlQuery q = Sql::run(
        TFdata::ado,
        QStringLiteral("select ct_index, ct_team from psnteam where ct_file=? order by ct_index"), {kItem});
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

// The teams the grid lists, in its order.
QStringList gridTeams() {
    QStringList out;
    // Reads through the view's model, not the query, so header sorting and the in-memory column
    // filter show here; with a filter the query can still hold 4 records while this lists 2.
    const QAbstractItemModel* m = gridOf(Fpsnteam)->model();
    // The column is looked up by field name because its position in the grid belongs to the form.
    const int column = Fpsnteam->gridColumn(QStringLiteral("ct_team"));
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Returns the Fpsnteam global, which the opener for at_base_team is expected to have set; slots
// rely on that pointer.
TFpsnteam* openTeams() {
    TFmain::runOpener(QStringLiteral("at_base_team"));
    return Fpsnteam;
}

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs a find in the window's find panel: values of rows 1 and 2 with their operators.
void find(TListForm* form, const QString& op1, const QString& value1, const QString& op2 = QString(),
          const QString& value2 = QString()) {
    // The script runs once the find dialog is shown by the trigger below. Row 2 is filled only
    // when the panel has a second row, and an empty op2 leaves row 2's operator as it is. An empty
    // value unticks its row, so it is left out of the statement.
    whileHosted([=] {
        named<QComboBox>(form, "qryf1")->setCurrentText(op1);
        named<QLineEdit>(form, "qryv1")->setText(value1);
        if (findRowCount(form) > 1) {
            if (!op2.isEmpty())
                named<QComboBox>(form, "qryf2")->setCurrentText(op2);
            named<QLineEdit>(form, "qryv2")->setText(value2);
        }
        click(named<QPushButton>(form, "btnfindok"));
    });
    // Triggered after whileHosted so the script is in place when the dialog opens.
    actionOf(form, "at_find")->trigger();
}

// A list window with a numeric column, a sum in its footer and no editing.
class TFtestlist : public TListForm {
public:
    // All fields, columns, footers and find rows are declared before FormCreate runs at the end.
    explicit TFtestlist(QWidget* parent = nullptr) : TListForm(QStringLiteral("Ftestlist"), parent) {
        setWindowTitle(QStringLiteral("Winners"));
        setTable(QStringLiteral("win_rut"), {QStringLiteral("jw_file"), QStringLiteral("jw_num")},
                 QStringLiteral("jw_file"));
        // Head and tail of the select; the find puts its where clause between them, as
        // FindSql::build does in findStatement.
        setStatements(QStringLiteral("select * from win_rut "), QStringLiteral(" order by jw_num"));
        addField(QStringLiteral("jw_file"), FieldKind::Text, 20);
        addField(QStringLiteral("jw_num"), FieldKind::Text, 20, QStringLiteral("Number"));
        addField(QStringLiteral("jw_level"), FieldKind::Text, 20, QStringLiteral("Level"));
        // The only Integer field, so the find binds it as a number and the export writes its cells
        // as numbers.
        addField(QStringLiteral("jw_idxtime"), FieldKind::Integer, 0, QStringLiteral("Batch"));
        grid()->addColumn(QStringLiteral("jw_num"), 100);
        grid()->addColumn(QStringLiteral("jw_level"), 100);
        grid()->addColumn(QStringLiteral("jw_idxtime"), 80);
        // Footers: a count under jw_num and a sum under jw_idxtime; with batches 1, 2 and 10 the
        // sum reads Sum:13.
        grid()->addFooterCount(QStringLiteral("jw_num"));
        grid()->addFooterSum(QStringLiteral("jw_idxtime"), QStringLiteral("Sum:0"));
        // With editing off, at_new is hidden and at_delete has no shortcut and asks nothing.
        setEditing(false);
        setFindPanelSize(324, 177);
        addFindRow(QStringLiteral("Number:"), QStringLiteral("jw_num"), standardOperators());
        // The Batch row is the second one, so qryf2 and qryv2 address it in
        // numericColumnsFindSumAndExportAsNumbers.
        addFindRow(QStringLiteral("Batch:"), QStringLiteral("jw_idxtime"), standardOperators(),
                   QStringLiteral("="), true);
        FormCreate();
    }
};

} // namespace

// fx is a member so cleanup can destroy the fixture and then check that the team window went with
// it.
class TestListForm : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>();
        // This team (index 01, sort 01, First) exists in every slot, which is why expected lists
        // begin with First and new rows get index 02.
        addTeam(kItem, QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("First"));
    }
    void cleanup() {
        // The reset must come first: Fpsnteam is expected to be null only once the fixture has
        // been torn down.
        fx.reset();
        QCOMPARE(Fpsnteam, nullptr);
    }

    // ---- the grid's scroll bar, painted from its kept picture ----
    // After each change the bar shows what a plain scroll bar in the same state shows.
    void gridScrollBarShowsItsState() {
        QWidget host;
        // Both bars share one host and get the same geometry, range and page step, so any pixel
        // difference comes from GridScrollBar's own painting.
        auto* kept = new GridScrollBar(Qt::Horizontal, &host);
        auto* plain = new QScrollBar(Qt::Horizontal, &host);
        for (QScrollBar* bar : {static_cast<QScrollBar*>(kept), plain}) {
            bar->resize(300, 16);
            bar->setRange(0, 100);
            bar->setPageStep(20);
        }
        auto image = [](QScrollBar* bar) {
            // The white fill makes pixels the bar leaves unpainted equal in both images.
            QImage out(bar->size(), QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::white);
            bar->render(&out);
            return out;
        };
        // Changes are cumulative and applied to both bars, with images compared after each. The
        // kept picture must therefore be refreshed on every kind of change, while the two empty
        // steps check that repainting an unchanged state still matches.
        const std::function<void(QScrollBar*)> changes[] = {
            [](QScrollBar*) {},                          // first painting
            [](QScrollBar*) {},                          // painted again unchanged
            [](QScrollBar* b) { b->setValue(60); },      // the slider moves
            [](QScrollBar* b) { b->setRange(0, 400); },  // a shorter slider
            [](QScrollBar* b) { b->setPageStep(200); },  // a longer one
            [](QScrollBar* b) { b->resize(200, 16); },   // the bar narrower
            [](QScrollBar* b) { b->setEnabled(false); }, // greyed
        };
        int step = 0;
        for (const auto& change : changes) {
            change(kept);
            change(plain);
            // The step index in the message names the change where the pictures parted.
            QVERIFY2(image(kept) == image(plain), qPrintable(QStringLiteral("step %1").arg(step)));
            ++step;
        }
    }

    // ---- the find statement ----
    void findStatement_data() {
        // Expected SQL is compared character for character. The double spaces come from the
        // pieces' own spaces, and in every row the project condition ct_file=? closes the where
        // clause after the ticked ones.
        QTest::addColumn<QString>("op1");
        QTest::addColumn<QString>("value1");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        // "-" marks a row with no ticked condition; findStatement builds none for it.
        const QString none = QStringLiteral("-");
        // The value is trimmed and wrapped: " A " is bound as "%A%".
        QTest::newRow("Like wraps in %")
            << s("Like") << s(" A ") << false
            << s("select * from psnteam  where  ct_team Like ? and  ct_file=? order by ct_sort")
            << QVariantList{s("%A%"), kItem};
        // Not Like binds the value as typed, so it excludes only exact matches.
        QTest::newRow("Not Like does not wrap")
            << s("Not Like") << s("A") << false
            << s("select * from psnteam  where  ct_team Not Like ? and  ct_file=? order by ct_sort")
            << QVariantList{s("A"), kItem};
        QTest::newRow("no ticked row")
            << none << QString() << false << s("select * from psnteam  where  ct_file=? order by ct_sort")
            << QVariantList{kItem};
        // The quote stays inside the bound value; the SQL text holds only the placeholder.
        QTest::newRow("a quote is a character")
            << s("=") << s("O'Brien") << false
            << s("select * from psnteam  where  ct_team = ? and  ct_file=? order by ct_sort")
            << QVariantList{s("O'Brien"), kItem};
        // With the numeric flag the value is bound as qlonglong 12, not the string "12".
        QTest::newRow("numeric column bound as a number")
            << s(">=") << s("12") << true
            << s("select * from psnteam  where  ct_team >= ? and  ct_file=? order by ct_sort")
            << QVariantList{qlonglong(12), kItem};
    }
    // At most one Condition (column, operator, value, numeric flag) is built. Both the text and
    // the bound values are checked, and the project key comes last in params.
    void findStatement() {
        QFETCH(QString, op1);
        QFETCH(QString, value1);
        QFETCH(bool, numeric);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QList<FindSql::Condition> ticked;
        if (op1 != QLatin1String("-"))
            ticked << FindSql::Condition{QStringLiteral("ct_team"), op1, value1, numeric};
        const FindSql::Statement st =
            FindSql::build(QStringLiteral("select * from psnteam "), ticked, QStringLiteral("ct_file"), kItem,
                           QStringLiteral(" order by ct_sort"));
        QCOMPARE(st.sql, sql);
        QCOMPARE(st.params, params);
    }
    void findRefusesOperatorsOutsideTheList() {
        // An operator outside the allowed list raises AppError instead of reaching the SQL text;
        // the condition omits the numeric flag, leaving its default.
        QVERIFY_THROWS_EXCEPTION(
            AppError,
            FindSql::build(QStringLiteral("select * from psnteam "),
                           {{QStringLiteral("ct_team"), QStringLiteral("= 1 or 1 ="), QStringLiteral("x")}},
                           QStringLiteral("ct_file"), kItem, QString()));
    }

    // ---- find in a window ----
    void findListsTheMatchingRowsOfTheProject() {
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("A"));
        addTeam(kItem, QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("AB"));
        addTeam(kItem, QStringLiteral("04"), QStringLiteral("04"), QStringLiteral("BA"), QStringLiteral("x"));
        addTeam(kItem, QStringLiteral("05"), QStringLiteral("05"), QStringLiteral("O'Brien"),
                QStringLiteral("x"));
        // Same index and name under another project: the project condition must keep it out of
        // every result.
        addTeam(QStringLiteral("other"), QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("A"));
        TFpsnteam* form = openTeams();
        // Before any find the grid lists the project's rows in ct_sort order.
        QCOMPARE(gridTeams(), L({"First", "A", "AB", "BA", "O'Brien"}));

        // The value is wrapped in %, so A, AB and BA match; the footer under ct_sort counts the
        // listed rows, 3.
        find(form, s("Like"), s("A"));
        QCOMPARE(gridTeams(), L({"A", "AB", "BA"}));
        QCOMPARE(form->footerText(QStringLiteral("ct_sort")), s("Count:3"));

        // Not Like is not wrapped, so only the exact "A" drops out.
        find(form, s("Not Like"), s("A"));
        QCOMPARE(gridTeams(), L({"First", "AB", "BA", "O'Brien"}));

        find(form, s("="), s("O'Brien"));
        QCOMPARE(gridTeams(), L({"O'Brien"}));

        // Two ticked rows: both conditions hold.
        find(form, s("Like"), s("B"), s("="), s("x"));
        QCOMPARE(gridTeams(), L({"BA", "O'Brien"}));

        // No ticked row: every row of the project, in its order.
        find(form, s("Like"), QString(), s("Like"), QString());
        QCOMPARE(gridTeams(), L({"First", "A", "AB", "BA", "O'Brien"}));
        // None of these finds showed a prompt.
        QVERIFY(Prompt::asked().isEmpty());
    }

    void tickBoxesFollowTheValues() {
        TFpsnteam* form = openTeams();
        // Spaces alone leave the box unticked, so the value is trimmed before the tick follows it.
        named<QLineEdit>(form, "qryv1")->setText(QStringLiteral("  "));
        QVERIFY(!named<QCheckBox>(form, "qryc1")->isChecked());
        named<QLineEdit>(form, "qryv1")->setText(QStringLiteral("x"));
        QVERIFY(named<QCheckBox>(form, "qryc1")->isChecked());
        QVERIFY(!named<QCheckBox>(form, "qryc2")->isChecked());
        named<QLineEdit>(form, "qryv1")->clear();
        QVERIFY(!named<QCheckBox>(form, "qryc1")->isChecked());
        // Row 1 starts on Like among six operators.
        QCOMPARE(named<QComboBox>(form, "qryf1")->currentText(), s("Like"));
        QCOMPARE(named<QComboBox>(form, "qryf1")->count(), 6);
        // Click-only focus keeps the boxes out of the tab chain between value fields.
        QCOMPARE(named<QCheckBox>(form, "qryc1")->focusPolicy(), Qt::ClickFocus);
    }

    // The find clears the grid's column filter and sort; the find dialog's cancel button changes nothing.
    void findClearsFilterAndSort() {
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Blue"));
        addTeam(kItem, QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("Red"));
        TFpsnteam* form = openTeams();
        const int column = form->gridColumn(QStringLiteral("ct_team"));
        // A descending sort plus a non-blanks filter gives Red, First, Blue, an order unlike
        // ct_sort's, so a reset is visible.
        gridOf(form)->sortByColumn(column, Qt::DescendingOrder);
        gridProxyOf(form)->setCondition(column, {GridFilterProxy::Condition::NonBlanks, QString()});
        QCOMPARE(gridTeams(), L({"Red", "First", "Blue"}));

        // btnfindno closes the dialog without running a find.
        whileHosted([form] { click(named<QPushButton>(form, "btnfindno")); });
        actionOf(form, "at_find")->trigger();
        QCOMPARE(gridTeams(), L({"Red", "First", "Blue"}));

        // An empty value means no ticked row, so all rows reload in the statement's order.
        find(form, s("Like"), QString());
        QCOMPARE(gridTeams(), L({"First", "Blue", "Red"}));
        QVERIFY(!gridProxyOf(form)->isFiltered());
        // -1 means no header section carries a sort indicator.
        QCOMPARE(gridOf(form)->horizontalHeader()->sortIndicatorSection(), -1);
    }

    // A find the database fails leaves the list closed and the find dialog open; a find
    // that works again lists the rows.
    void failedFindKeepsTheDialogOpen() {
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Blue"));
        TFpsnteam* form = openTeams();
        whileHosted([form] {
            // With the table renamed, the find's select fails while the dialog is still up.
            Sql::exec(TFdata::ado, QStringLiteral("alter table psnteam rename to psnteam_away"));
            click(named<QPushButton>(form, "btnfindok"));
            QVERIFY(Ftemp->isVisible());
            QVERIFY(!queryOf(form)->isActive());
            QCOMPARE(gridOf(form)->model()->rowCount(), 0);
            // Exactly one prompt, an error, reports the failure.
            QCOMPARE(Prompt::asked().size(), 1);
            QCOMPARE(Prompt::asked().at(0).kind, s("error"));
            Sql::exec(TFdata::ado, QStringLiteral("alter table psnteam_away rename to psnteam"));
            // With the table restored, the same button now lists the rows and closes the dialog.
            click(named<QPushButton>(form, "btnfindok"));
        });
        actionOf(form, "at_find")->trigger();
        QCOMPARE(gridTeams(), L({"First", "Blue"}));
    }

    // ---- refresh ----
    void refreshReturnsToTheBookmarkedRowAndRepeatsTheFind() {
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("A1"));
        addTeam(kItem, QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("A2"));
        TFpsnteam* form = openTeams();
        // Locating the record moves the grid's current row: index 03 sits at row 2.
        QVERIFY(queryOf(form)->locate(QStringLiteral("ct_index"), QStringLiteral("03")));
        QCOMPARE(gridOf(form)->currentIndex().row(), 2);
        // Sort 00 lists before every other row, moving the bookmarked record from row 2 to row 3.
        addTeam(kItem, QStringLiteral("04"), QStringLiteral("00"), QStringLiteral("A0"));
        actionOf(form, "at_Refrech")->trigger();
        QCOMPARE(gridTeams(), L({"A0", "First", "A1", "A2"}));
        QCOMPARE(queryOf(form)->text(QStringLiteral("ct_index")), s("03"));
        // The refresh returned to the record (ct_index 03), not to the old row number 2.
        QCOMPARE(gridOf(form)->currentIndex().row(), 3);

        find(form, s("Like"), s("A"));
        QCOMPARE(gridTeams(), L({"A0", "A1", "A2"}));
        // XA matches the repeated Like A find; B does not.
        addTeam(kItem, QStringLiteral("05"), QStringLiteral("05"), QStringLiteral("XA"));
        addTeam(kItem, QStringLiteral("06"), QStringLiteral("06"), QStringLiteral("B"));
        actionOf(form, "at_Refrech")->trigger();
        QCOMPARE(gridTeams(), L({"A0", "A1", "A2", "XA"}));

        // An empty list: no bookmark, no return.
        find(form, s("="), s("nothing"));
        actionOf(form, "at_Refrech")->trigger();
        // A refresh over an empty list leaves it empty without raising anything.
        QCOMPARE(queryOf(form)->recordCount(), 0);
    }

    // ---- edit panel: required fields, save, cancel ----
    void requiredFieldRefusesEmptyAndZero() {
        TFpsnteam* form = openTeams();
        QStringList focusTrace;
        whileHosted([&] {
            // at_new opens the host already inserting.
            QCOMPARE(queryOf(form)->state(), Query::State::Insert);
            // The refused save moves focus to the name field, recorded in focusTrace.
            click(named<QPushButton>(form, "btnSave")); // empty team name
            focusTrace << (QApplication::focusWidget() == named<QLineEdit>(form, "ctename") ? s("ctename")
                                                                                            : s("?"));
            // "0" is refused like an empty name.
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("0"));
            click(named<QPushButton>(form, "btnSave")); // "0"
            focusTrace << (QApplication::focusWidget() == named<QLineEdit>(form, "ctename") ? s("ctename")
                                                                                            : s("?"));
            QVERIFY(Ftemp->isVisible());
            // After both refusals the host is open and the insert is still pending.
            QVERIFY(queryOf(form)->hasPendingChanges());
            named<QLineEdit>(form, "ctename")->clear();
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Red"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(focusTrace, L({"ctename", "ctename"}));
        const auto asked = Prompt::asked();
        QCOMPARE(asked.size(), 2);
        // Both refusals are InfoOk prompts naming the field's label, with the caption of message
        // 011.
        for (const Prompt::Asked& a : asked) {
            QCOMPARE(a.flags, int(Prompt::InfoOk));
            QVERIFY2(a.text.contains(s("組別名稱")), qPrintable(a.text));
            QCOMPARE(a.caption, Fdata->GetMsg(QStringLiteral("011")));
        }
        // The saved row gets index 02, following the existing 01.
        QCOMPARE(dbTeams(), L({"01/First", "02/Red"}));
        QVERIFY(!queryOf(form)->hasPendingChanges());
    }

    void editWritesTheFocusedRow() {
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Blue"));
        TFpsnteam* form = openTeams();
        // Setting the grid's current index moves the query to that record, index 02.
        gridOf(form)->setCurrentIndex(gridOf(form)->model()->index(1, 0));
        QCOMPARE(queryOf(form)->text(QStringLiteral("ct_index")), s("02"));
        whileHosted([form] {
            QCOMPARE(named<QLineEdit>(form, "ctename")->text(), s("Blue"));
            // The cursor goes to the end so the typed s is appended, giving Blues.
            named<QLineEdit>(form, "ctename")->end(false);
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("s"));
            // Typing alone puts the query into Edit.
            QCOMPARE(queryOf(form)->state(), Query::State::Edit);
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(dbTeams(), L({"01/First", "02/Blues"}));

        // Edit on an empty list does nothing.
        find(form, s("="), s("nothing"));
        actionOf(form, "at_edit")->trigger();
        // With no rows, at_edit opens no host.
        QCOMPARE(Ftemp, nullptr);
    }

    void saveAndNewKeepsTheHostOpen() {
        TFpsnteam* form = openTeams();
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Red"));
            // btnNew saves Red and starts another new row in the same host.
            click(named<QPushButton>(form, "btnNew"));
            QVERIFY(Ftemp->isVisible());
            QCOMPARE(QApplication::focusWidget(), named<QLineEdit>(form, "ctesort"));
            // The sort field is prefilled with 03, following the saved 02, and takes focus, while
            // the name is cleared.
            QCOMPARE(named<QLineEdit>(form, "ctesort")->text(), s("03"));
            QVERIFY(named<QLineEdit>(form, "ctename")->text().isEmpty());
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Blue"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(dbTeams(), L({"01/First", "02/Red", "03/Blue"}));
    }

    // A save the database refuses shows the error and keeps the host open with the row in
    // the cache; the corrected row is written by the next save.
    void failedSaveKeepsTheHostOpen() {
        // The trigger aborts any insert whose team is BAD.
        Sql::exec(TFdata::ado,
                  QStringLiteral("create trigger no_bad before insert on psnteam when new.ct_team = 'BAD' "
                                 "begin select raise(abort, 'refused'); end"));
        TFpsnteam* form = openTeams();
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("BAD"));
            click(named<QPushButton>(form, "btnSave"));
            QVERIFY(Ftemp->isVisible());
            QCOMPARE(Prompt::asked().last().kind, s("error"));
            QVERIFY(queryOf(form)->hasPendingChanges());
            named<QLineEdit>(form, "ctename")->clear();
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Good"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(dbTeams(), L({"01/First", "02/Good"}));
        // First plus Good: the refused attempt left no extra record in the cache.
        QCOMPARE(queryOf(form)->recordCount(), 2);
    }

    // Cancel asks "0065": Cancel keeps the host and the posted row, No drops it, Yes writes it.
    void cancelAnswers() {
        TFpsnteam* form = openTeams();
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Red"));
            // Cancel on the question keeps the host open.
            Prompt::setNextAnswer(Prompt::IdCancel);
            click(named<QPushButton>(form, "BtnCancel"));
            QVERIFY(Ftemp->isVisible());
            // The row was posted to the cache before the question was asked.
            QCOMPARE(queryOf(form)->state(), Query::State::Browse); // posted to the cache
            QVERIFY(queryOf(form)->hasPendingChanges());
            Prompt::setNextAnswer(Prompt::IdNo);
            // No drops the posted row and closes the host.
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNoCancel));
        // The question formats message 0065 with the window's caption.
        QCOMPARE(Prompt::asked().at(0).text, Fdata->FormatMsg(QStringLiteral("0065"), {s("名單組別")}));
        QCOMPARE(dbTeams(), L({"01/First"}));
        QCOMPARE(queryOf(form)->recordCount(), 1);
        // Nothing reached the database and the cache is back to its one row.
        QVERIFY(!queryOf(form)->hasPendingChanges());

        // Yes writes the row.
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Blue"));
            Prompt::setNextAnswer(Prompt::IdYes);
            // Yes writes the row, index 02, and closes the host.
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(dbTeams(), L({"01/First", "02/Blue"}));

        // No on an edit gives the row its stored values back.
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("!!"));
            Prompt::setNextAnswer(Prompt::IdNo);
            // No on an edit restores the stored name, so the typed text is gone.
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(queryOf(form)->text(QStringLiteral("ct_team")), s("Blue"));
        QCOMPARE(dbTeams(), L({"01/First", "02/Blue"}));
    }

    // The host's close box and Esc run cancel: Cancel keeps it open; Yes (the default, so
    // Enter) saves through the same required-field check as the save button, so an empty
    // name is refused and the host stays open on it; No drops the new row.
    void closeBoxRunsCancel() {
        TFpsnteam* form = openTeams();
        whileHosted([form] {
            Prompt::setNextAnswer(Prompt::IdCancel);
            // The close box asks the cancel question; Cancel keeps the host visible.
            Ftemp->close();
            QVERIFY(Ftemp->isVisible());
            // Esc on the empty new row, then Enter on the question.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(Ftemp->isVisible());
            // The refusal uses message 0064 with the field's label and puts focus back on the name
            // field.
            QCOMPARE(Prompt::asked().last().text, Fdata->FormatMsg(QStringLiteral("0064"), {s("組別名稱")}));
            QCOMPARE(QApplication::focusWidget(), named<QLineEdit>(form, "ctename"));
            QCOMPARE(dbTeams(), L({"01/First"}));
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Red"));
            // Now Esc plus the default Yes saves Red and closes the host.
            QTest::keyClick(named<QLineEdit>(form, "ctename"), Qt::Key_Escape);
            QVERIFY(!Ftemp->isVisible());
        });
        actionOf(form, "at_new")->trigger();
        // Four prompts: the close box's question, two cancel questions and one refusal.
        QCOMPARE(Prompt::asked().size(), 4);
        QCOMPARE(dbTeams(), L({"01/First", "02/Red"}));

        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctename"), QStringLiteral("Blue"));
            // No drops Blue; the cache keeps First and Red.
            Prompt::setNextAnswer(Prompt::IdNo);
            QTest::keyClick(named<QLineEdit>(form, "ctename"), Qt::Key_Escape);
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(dbTeams(), L({"01/First", "02/Red"}));
        QCOMPARE(queryOf(form)->recordCount(), 2);
    }

    // Without an open project (a fresh installation) a list window adds nothing: new and
    // paste are refused with the catalogue's message, before any question.
    void noProjectNoNewRows() {
        // An empty itemfile stands for a session with no open project.
        Session::current()->itemfile.clear();
        TFpsnteam* form = openTeams();
        // The clipboard gets text so that paste has something to insert.
        QApplication::clipboard()->setText(QStringLiteral("X"));
        for (const char* action : {"at_new", "at_Paste"}) {
            Prompt::clearAsked();
            // A host shown by mistake is closed without a save.
            QTimer::singleShot(0, form, [] {
                if (Ftemp)
                    Ftemp->done(0);
            });
            actionOf(form, action)->trigger();
            // Runs the timer when no host appeared, so it cannot fire during the next action.
            QCoreApplication::processEvents();
            // Exactly one message, 0390, as a WarningOk prompt.
            QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0390"))});
            QCOMPARE(Prompt::asked().first().flags, int(Prompt::WarningOk));
        }
        // Only the seeded row is stored, and the window lists none because the seeded team belongs
        // to another project key.
        QCOMPARE(Sql::scalar(TFdata::ado, QStringLiteral("select count(*) from psnteam")).toInt(), 1);
        QCOMPARE(queryOf(form)->recordCount(), 0);
    }

    // ---- delete ----
    void deleteAsksAndWritesAtOnce() {
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Blue"));
        TFpsnteam* form = openTeams();
        queryOf(form)->locate(QStringLiteral("ct_index"), QStringLiteral("02"));
        // With no queued answer the default No is taken, so nothing is deleted.
        actionOf(form, "at_delete")->trigger(); // the default answer of 308 is No
        QCOMPARE(Prompt::asked().last().flags, int(Prompt::WarningYesNoDefNo));
        QCOMPARE(Prompt::asked().last().text, Fdata->FormatMsg(QStringLiteral("0068"), {s("名單組別")}));
        QCOMPARE(dbTeams(), L({"01/First", "02/Blue"}));
        Prompt::setNextAnswer(Prompt::IdYes);
        // Yes deletes at once in the database and the grid, leaving nothing pending.
        actionOf(form, "at_delete")->trigger();
        QCOMPARE(dbTeams(), L({"01/First"}));
        QCOMPARE(gridTeams(), L({"First"}));
        QVERIFY(!queryOf(form)->hasPendingChanges());
    }

    // A deletion the database refuses shows the error and the row stays listed.
    void failedDeleteKeepsTheRow() {
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Blue"));
        // This trigger aborts every delete on psnteam.
        Sql::exec(TFdata::ado, QStringLiteral("create trigger keep before delete on psnteam "
                                              "begin select raise(abort, 'kept'); end"));
        TFpsnteam* form = openTeams();
        queryOf(form)->locate(QStringLiteral("ct_index"), QStringLiteral("02"));
        Prompt::setNextAnswer(Prompt::IdYes);
        // The action's guard shows the error; nothing escapes from the trigger.
        QVERIFY(runGuarded([form] { actionOf(form, "at_delete")->trigger(); }));
        QCOMPARE(Prompt::asked().last().kind, s("error"));
        // The refused row stays listed and nothing is left pending.
        QCOMPARE(gridTeams(), L({"First", "Blue"}));
        QVERIFY(!queryOf(form)->hasPendingChanges());
    }

    // ---- column filter and footer ----
    // The popup's first three items are the catalogue's, in either language.
    void columnFilterFiltersInMemory_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("fixedItems");
        QTest::newRow("gb") << s("gb") << L({"(全部)", "(空白)", "(非空白)"});
        QTest::newRow("big5") << s("big5") << L({"(全部)", "(空白)", "(非空白)"});
    }
    void columnFilterFiltersInMemory() {
        QFETCH(QString, language);
        QFETCH(QStringList, fixedItems);
        // Language and messages are set before the window opens so the popup reads that catalogue.
        Fdata->language = language;
        Fdata->LoadMessages();
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Red"));
        addTeam(kItem, QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("Blue"));
        addTeam(kItem, QStringLiteral("04"), QStringLiteral("04"), QStringLiteral("Red"));
        TFpsnteam* form = openTeams();
        // Filter buttons are off until at_filter toggles them.
        QVERIFY(!filterHeaderOf(form)->filterButtons());
        actionOf(form, "at_filter")->trigger();
        QVERIFY(filterHeaderOf(form)->filterButtons());
        const int column = form->gridColumn(QStringLiteral("ct_team"));
        filterHeaderOf(form)->showFilterPopup(column);
        auto* popup = form->findChild<QListWidget*>(QStringLiteral("filterpopup"));
        QVERIFY(popup);
        QStringList items;
        for (int i = 0; i < popup->count(); ++i)
            items << popup->item(i)->text();
        // After the three fixed items come the distinct values, sorted: Red appears once although
        // two rows hold it.
        QCOMPARE(items, fixedItems + L({"Blue", "First", "Red"}));
        QCOMPARE(items.mid(0, 3),
                 (QStringList{Fdata->GetMsg(s("0340")), Fdata->GetMsg(s("0341")), Fdata->GetMsg(s("0342"))}));
        // Index 5: three fixed items, then Blue at 3, First at 4, Red at 5.
        QListWidgetItem* red = popup->item(5);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualItemRect(red).center());
        QCOMPARE(gridTeams(), L({"Red", "Red"}));
        QCOMPARE(form->footerText(QStringLiteral("ct_sort")), s("Count:2"));
        // Filtering happens in memory: the query still holds all four records.
        QCOMPARE(queryOf(form)->recordCount(), 4);

        // The keys: Esc leaves the popup without a choice, arrows and Enter choose.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        filterHeaderOf(form)->showFilterPopup(column);
        popup = form->findChild<QListWidget*>(QStringLiteral("filterpopup"));
        QVERIFY(popup && popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(gridTeams(), L({"Red", "Red"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        filterHeaderOf(form)->showFilterPopup(column);
        popup = form->findChild<QListWidget*>(QStringLiteral("filterpopup"));
        QVERIFY(popup);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        // The popup opens on its first item, so three Downs reach index 3, Blue.
        QTest::keyClick(popup, Qt::Key_Down); // "Blue"
        QTest::keyClick(popup, Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QCOMPARE(gridTeams(), L({"Blue"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        actionOf(form, "at_filter")->trigger();
        QVERIFY(!filterHeaderOf(form)->filterButtons());
        // Turning filters off drops the condition and lists all rows in ct_sort order again.
        QCOMPARE(gridTeams(), L({"First", "Red", "Blue", "Red"}));
        QCOMPARE(form->footerText(QStringLiteral("ct_sort")), s("Count:4"));
    }

    // ---- export ----
    void exportWritesTheGridsRowsAndColumns() {
        // Quote, ampersand, angle brackets and a non-Latin remark must come back from the sheet as
        // written.
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("O'Brien & <Co>"),
                s("備註"));
        TFpsnteam* form = openTeams();
        const QString chosen = fx->folder.file(QStringLiteral("teams.xls"));
        // The next save dialog returns this name as if the user had chosen it.
        Prompt::setNextFileName(chosen);
        actionOf(form, "at_Export")->trigger();
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).kind, s("save"));
        QCOMPARE(Prompt::asked().at(0).text, s("名單組別")); // the default name is the caption
        // The dot of the chosen name is the name's own: ".xlsx" is added to it.
        const QString written = fx->folder.file(QStringLiteral("teams.xls.xlsx"));
        QVERIFY(QFile::exists(written));
        QVERIFY(!QFile::exists(chosen));
        const QList<QStringList> sheet = readXlsxSheet(written);
        QCOMPARE(sheet.size(), 3);
        QCOMPARE(sheet.at(0), L({"組別序號", "組別名稱", "摘要"}));
        // First has no remark, so its row reads back with two cells.
        QCOMPARE(sheet.at(1), L({"01", "First"}));
        QCOMPARE(sheet.at(2), L({"02", "O'Brien & <Co>", "備註"}));

        // A hidden column is not exported; a cancelled dialog writes nothing.
        gridOf(form)->setColumnHidden(form->gridColumn(QStringLiteral("ct_remark")), true);
        const QString second = fx->folder.file(QStringLiteral("second"));
        Prompt::setNextFileName(second);
        actionOf(form, "at_Export")->trigger();
        QCOMPARE(readXlsxSheet(second + QStringLiteral(".xlsx")).at(0), L({"組別序號", "組別名稱"}));
        // An empty name acts as a cancelled dialog; only the two earlier files exist.
        Prompt::setNextFileName(QString());
        actionOf(form, "at_Export")->trigger();
        QCOMPARE(QDir(fx->folder.path()).entryList({QStringLiteral("*.xlsx")}).size(), 2);
    }

    // ---- a list with a numeric column, no editing ----
    void numericColumnsFindSumAndExportAsNumbers() {
        for (const auto& [num, batch] : {std::pair<const char*, int>{"N1", 1}, {"N2", 2}, {"N3", 10}})
            Seed::winner(kItem, s(num), {{"jw_idxtime", batch}});
        auto* form = new TFtestlist(Fmain);
        // The form is parented to Fmain and shown as a child tab, like any opened window.
        Fmain->childTabs()->ShowChildForm(form);
        QCOMPARE(form->footerText(QStringLiteral("jw_num")), s("Count:3"));
        QCOMPARE(form->footerText(QStringLiteral("jw_idxtime")), s("Sum:13"));
        QVERIFY(!actionOf(form, "at_new")->isVisible());
        QVERIFY(actionOf(form, "at_delete")->shortcuts().isEmpty());
        actionOf(form, "at_delete")->trigger();
        QVERIFY(Prompt::asked().isEmpty());

        // ">=" 2 compares numbers: 10 is found.
        whileHosted([form] {
            // Compared as text "10" sorts before "2"; as numbers 2 and 10 both pass, and the sum
            // becomes 12.
            named<QComboBox>(form, "qryf2")->setCurrentText(QStringLiteral(">="));
            named<QLineEdit>(form, "qryv2")->setText(QStringLiteral("2"));
            click(named<QPushButton>(form, "btnfindok"));
        });
        actionOf(form, "at_find")->trigger();
        QCOMPARE(queryOf(form)->recordCount(), 2);
        QCOMPARE(form->footerText(QStringLiteral("jw_idxtime")), s("Sum:12"));

        Prompt::setNextFileName(fx->folder.file(QStringLiteral("winners")));
        actionOf(form, "at_Export")->trigger();
        QStringList numeric;
        const QList<QStringList> sheet =
            readXlsxSheet(fx->folder.file(QStringLiteral("winners.xlsx")), &numeric);
        QCOMPARE(sheet.size(), 3);
        QCOMPARE(sheet.at(0), L({"Number", "Level", "Batch"}));
        // An empty Level in the middle stays as an empty cell.
        QCOMPARE(sheet.at(2), L({"N3", "", "10"}));
        QCOMPARE(numeric, L({"C2", "C3"}));
        form->CloseForm();
    }

    // ---- window texts ----
    void windowTextsIncludeFieldLabels() {
        TFpsnteam* form = openTeams();
        // inilang holds the window's name, caption, field labels and button captions.
        IniFile& ini = *Fdata->inilang;
        QCOMPARE(ini.readString(QStringLiteral("Formname"), QStringLiteral("Fpsnteam")), s("Fpsnteam"));
        QCOMPARE(ini.readString(QStringLiteral("Caption"), QStringLiteral("Fpsnteam")), s("名單組別"));
        QCOMPARE(ini.readString(QStringLiteral("Fpsnteam"), QStringLiteral("qyct_team_field")),
                 s("組別名稱"));
        // A field with no label falls back to its field name.
        QCOMPARE(ini.readString(QStringLiteral("Fpsnteam"), QStringLiteral("qyct_index_field")),
                 s("ct_index"));
        QCOMPARE(ini.readString(QStringLiteral("Fpsnteam"), QStringLiteral("at_Refrech_cap")), s("刷新"));
        QCOMPARE(ini.readString(QStringLiteral("Fpsnteam"), QStringLiteral("btnfindok_cap")), s("查詢(&F)"));
        QCOMPARE(ini.readString(QStringLiteral("Fpsnteam"), QStringLiteral("labctename_cap")),
                 s("組別名稱:"));
        // The paste hint lists the pasteable fields' labels, numbered.
        QCOMPARE(form->pasteHint(), s("1.組別名稱"));
        actionOf(form, "at_exit")->trigger();
        QCOMPARE(Fpsnteam, nullptr);

        // A translated label shows in the grid and in the paste hint at the next creation.
        ini.writeString(QStringLiteral("Fpsnteam"), QStringLiteral("qyct_team_field"),
                        QStringLiteral("Team"));
        // Button captions use keys of the form at_<name>_cap; this one goes to btnSave.
        ini.writeString(QStringLiteral("Fpsnteam"), QStringLiteral("at_btnsave_cap"), QStringLiteral("Save"));
        form = openTeams();
        QCOMPARE(gridOf(form)
                     ->model()
                     ->headerData(form->gridColumn(QStringLiteral("ct_team")), Qt::Horizontal)
                     .toString(),
                 s("Team"));
        QCOMPARE(form->pasteHint(), s("1.Team"));
        QCOMPARE(named<QPushButton>(form, "btnSave")->text(), s("Save"));
    }

    // ---- the window's frame ----
    void toolBarAndKeys() {
        TFpsnteam* form = openTeams();
        QStringList bar;
        for (QAction* a : named<QToolBar>(form, "tools")->actions())
            bar << (a->isSeparator() ? s("|") : a->objectName());
        QCOMPARE(bar, L({"at_Refrech", "|", "at_Export", "|", "at_new", "at_edit", "at_delete", "|",
                         "at_Paste", "|", "at_find", "|", "at_filter", "|", "at_exit"}));
        QCOMPARE(actionOf(form, "at_Refrech")->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(actionOf(form, "at_edit")->shortcuts().first(), QKeySequence(Qt::CTRL | Qt::Key_Return));
        // The F5 shortcut only fires while focus is inside this window.
        QCOMPARE(actionOf(form, "at_Refrech")->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        QCOMPARE(gridOf(form)->verticalHeader()->width(), 18);
        QCOMPARE(gridOf(form)->editTriggers(), QAbstractItemView::NoEditTriggers);

        // F5 in the grid refreshes the list.
        addTeam(kItem, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Blue"));
        // Shortcuts are dispatched only to the active window, so Fmain is activated before the
        // keys.
        QApplication::setActiveWindow(Fmain);
        gridOf(form)->setFocus();
        QTest::keyClick(gridOf(form), Qt::Key_F5);
        QCOMPARE(gridTeams(), L({"First", "Blue"}));
        // Ctrl+Del asks to delete the focused row.
        queryOf(form)->locate(QStringLiteral("ct_index"), QStringLiteral("02"));
        QTest::keyClick(gridOf(form), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(Prompt::asked().size(), 1);
        // The question defaults to No, so this delete removes nothing.
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningYesNoDefNo));
    }
};

MVDJ_TEST_MAIN(TestListForm)

#include "test_listform.moc"
