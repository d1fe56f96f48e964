#include "AppTestMain.h"
#include "Application.h"
#include "Catalogue.h"
#include "Database.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Seed.h"
#include "Session.h"
#include "Sql.h"
#include "TeamKeys.h"
#include "Umain.h"
#include "Upsnteam.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

const QString& kItem = ProjectFixture::item;

void addTeam(const QString& index, const QString& sort, const QString& team) {
    Seed::team(kItem, index, {{"ct_sort", sort}, {"ct_team", team}});
}

// The key and display order of the team of that name.
QString keyAndSort(const QString& team) {
    QSqlQuery q = Sql::run(
        Database::ado, QStringLiteral("select ct_index, ct_sort from psnteam where ct_file=? and ct_team=?"),
        {kItem, team});
    return q.next() ? q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() : QString();
}

int teamCount() {
    return Sql::scalar(Database::ado, QStringLiteral("select count(*) from psnteam where ct_file=?"), {kItem})
        .toInt();
}

TFpsnteam* openTeams() {
    TFmain::runOpener(QStringLiteral("at_base_team"));
    return Fpsnteam;
}

// Adds one team per line through the paste action (its question answered Yes).
void pasteTeams(const QString& lines) {
    QApplication::clipboard()->setText(lines);
    actionOf(Fpsnteam, "at_Paste")->trigger();
}

} // namespace

class TestTeams : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

private slots:
    void init() { fx = std::make_unique<ProjectFixture>(); }
    void cleanup() {
        fx.reset();
        QCOMPARE(Fpsnteam, nullptr);
    }

    // A new team's key is the greatest numeric key + 1, in two digits at least; keys that are
    // not numbers are passed over. Its display order is the number of listed rows + 1.
    void keyNumbering_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no team yet") << QStringList() << s("01/01");
        QTest::newRow("the default team") << QStringList{s("01")} << s("02/02");
        QTest::newRow("a gap") << QStringList{s("01"), s("02"), s("05")} << s("06/04");
        QStringList ninetyNine;
        for (int i = 1; i <= 99; ++i)
            ninetyNine << TeamKeys::sortText(i);
        QTest::newRow("the hundredth team") << ninetyNine << s("100/100");
        QTest::newRow("past 99 by number, not by text")
            << QStringList{s("01"), s("100"), s("99")} << s("101/04");
        QTest::newRow("keys that are not numbers") << QStringList{s("01"), s("A1"), s("x")} << s("02/04");
        QTest::newRow("only keys that are not numbers") << QStringList{s("A")} << s("01/02");
        QTest::newRow("leading zeros") << QStringList{s("007")} << s("08/02");
    }
    void keyNumbering() {
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        for (int i = 0; i < keys.size(); ++i)
            addTeam(keys.at(i), TeamKeys::sortText(i + 1), QStringLiteral("T") + keys.at(i));
        openTeams();
        pasteTeams(QStringLiteral("New"));
        QCOMPARE(keyAndSort(QStringLiteral("New")), expected);
    }

    // After a narrowing find only the found rows count for the display order.
    void displayOrderCountsTheListedRows() {
        addTeam(QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("Alpha"));
        addTeam(QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Bravo"));
        addTeam(QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("Coco"));
        TFpsnteam* form = openTeams();
        whileHosted([form] {
            named<QLineEdit>(form, "qryv1")->setText(QStringLiteral("Alpha"));
            QTest::mouseClick(named<QPushButton>(form, "btnfindok"), Qt::LeftButton);
        });
        actionOf(form, "at_find")->trigger();
        QCOMPARE(queryOf(form)->recordCount(), 1);
        pasteTeams(QStringLiteral("New\r\nNext\r\n"));
        QCOMPARE(keyAndSort(QStringLiteral("New")), s("04/02"));
        QCOMPARE(keyAndSort(QStringLiteral("Next")), s("05/03"));
    }

    // The refusals come in this order: rights "0008", the first team "0044", names "0042",
    // prize levels "0043"; a team free of all of them is asked "0068".
    void deleteChecks_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("names");
        QTest::addColumn<bool>("level");
        QTest::addColumn<QString>("code");
        QTest::newRow("not ADMIN") << s("U1") << s("02") << false << false << s("0008");
        QTest::newRow("the first team, no names") << s("ADMIN") << s("01") << false << false << s("0044");
        QTest::newRow("names belong to it") << s("ADMIN") << s("02") << true << true << s("0042");
        QTest::newRow("a prize level draws from it") << s("ADMIN") << s("02") << false << true << s("0043");
        QTest::newRow("free") << s("ADMIN") << s("02") << false << false << s("0068");
    }
    void deleteChecks() {
        QFETCH(QString, user);
        QFETCH(QString, key);
        QFETCH(bool, names);
        QFETCH(bool, level);
        QFETCH(QString, code);
        addTeam(QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("First"));
        addTeam(QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("Second"));
        // Rows of another project and of another team do not count.
        Seed::name(QStringLiteral("other"), QStringLiteral("1"), {{"pn_team", key}});
        Seed::prize(kItem, QStringLiteral("01"), {{"jx_md", "09"}});
        if (names)
            Seed::name(kItem, QStringLiteral("1"), {{"pn_team", key}});
        if (level)
            Seed::prize(kItem, QStringLiteral("02"), {{"jx_md", key}});
        TFpsnteam* form = openTeams();
        Session::current()->userno = user;
        QVERIFY(queryOf(form)->locate(QStringLiteral("ct_index"), key));
        actionOf(form, "at_delete")->trigger(); // a confirmation is answered No (the default of its box)
        QCOMPARE(Prompt::asked().size(), 1);
        const Prompt::Asked asked = Prompt::asked().at(0);
        if (code == QLatin1String("0068")) {
            QCOMPARE(asked.text, CatalogueText(code, {s("名單組別")}));
            QCOMPARE(asked.flags, int(Prompt::WarningYesNoDefNo));
        } else {
            QCOMPARE(asked.text, CatalogueText(code));
            QCOMPARE(asked.caption, CatalogueText(QStringLiteral("010")));
            QCOMPARE(asked.flags, int(Prompt::WarningOk));
        }
        QCOMPARE(teamCount(), 2);
        QCOMPARE(queryOf(form)->recordCount(), 2);
    }

    void rowsAndEditors() {
        addTeam(QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("First"));
        TFpsnteam* form = openTeams();
        QCOMPARE(form->windowTitle(), s("名單組別"));
        QCOMPARE(queryOf(form)->sql(), s("select * from psnteam where ct_file=? order by ct_sort"));
        QCOMPARE(named<QueryModel>(form, "ds")->columnCount(), 3);
        QCOMPARE(gridOf(form)->columnWidth(0), 85);
        QCOMPARE(gridOf(form)->columnWidth(1), 262);
        QCOMPARE(form->footerText(QStringLiteral("ct_sort")), s("Count:1"));
        QCOMPARE(queryOf(form)->field(QStringLiteral("ct_team"))->tag(), 3);
        QCOMPARE(named<QWidget>(form, "PanTmp")->size(), QSize(336, 194));
        QCOMPARE(named<QWidget>(form, "panfind")->size(), QSize(324, 177));
        QCOMPARE(findRowCount(form), 2);
        QCOMPARE(named<QLineEdit>(form, "ctename")->maxLength(), 20);
        QCOMPARE(named<QPushButton>(form, "btnNew")->text(), s("新增(&A)"));
        QCOMPARE(named<QPushButton>(form, "btnSave")->text(), s("儲存(&S)"));
        QCOMPARE(named<QPushButton>(form, "BtnCancel")->text(), s("取消(&C)"));
    }

    // Opening twice activates the window's tab; its exit closes it and frees the tab.
    void openerAndCloseContract() {
        TFpsnteam* first = openTeams();
        QVERIFY(first);
        QCOMPARE(Fmain->cpcform()->count(), 2);
        Fmain->cpcform()->setCurrentIndex(0);
        QCOMPARE(openTeams(), first);
        QCOMPARE(Fmain->cpcform()->count(), 2);
        QCOMPARE(Fmain->cpcform()->currentIndex(), 1);
        QCOMPARE(Fmain->childTabs()->tabName(1), s("TTSFpsnteam"));
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), first);
        QVERIFY(queryOf(first)->isActive());

        Query* query = queryOf(first);
        QSignalSpy closed(query, &Query::closed);
        actionOf(first, "at_exit")->trigger();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(Fpsnteam, nullptr);
        QCOMPARE(Fmain->cpcform()->count(), 1);
    }
};

MVDJ_TEST_MAIN(TestTeams)

#include "test_teams.moc"
