#include "AppTestMain.h"
#include "Application.h"
#include "Catalogue.h"
#include "Database.h"
#include "GridFilterProxy.h"
#include "ListGrid.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sql.h"
#include "Umain.h"
#include "Ustatedj.h"
#include "Ustatezj.h"
#include "Utemp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

const QString& kItem = ProjectFixture::item;

// Winners by batch and order: W1 (1/1, redeemed), W2 (1/2), W3 (2/1, redeemed), X1 (2/2,
// invalid), W4 (3/1), P3 (4/1), P4 (4/2). Participants: P1 and P3 of team T1 (display order
// 02), P2 and P4 of team T2 (01); P3 and P4 have won. Rows of another project never show.
void seed() {
    Seed::prize(kItem, QStringLiteral("01"), {{"jx_level", "A"}});
    Seed::prize(kItem, QStringLiteral("02"), {{"jx_level", "B"}});
    const char* winners[][5] = {{"W1", "01", "A", "1", "1"},
                                {"W2", "01", "A", "1", "2"},
                                {"W3", "02", "B", "2", "1"},
                                {"X1", "02", "B", "2", "2"},
                                {"W4", "02", "B", "3", "1"}};
    for (const auto& w : winners)
        Seed::winner(kItem, s(w[0]),
                     {{"jw_lvidx", w[1]},
                      {"jw_level", w[2]},
                      {"jw_idxtime", s(w[3]).toInt()},
                      {"jw_idxsort", s(w[4]).toInt()},
                      {"jw_invalid", s(w[0]) == QLatin1String("X1") ? "Y" : ""}});
    Seed::record(kItem, 1, {{"dr_num", "W1"}});
    Seed::record(kItem, 2, {{"dr_num", "W3"}});
    Seed::winner(QStringLiteral("other"), QStringLiteral("W9"), {{"jw_idxtime", 1}});

    Seed::team(kItem, QStringLiteral("01"), {{"ct_sort", "02"}, {"ct_team", "T1"}});
    Seed::team(kItem, QStringLiteral("02"), {{"ct_sort", "01"}, {"ct_team", "T2"}});
    const char* people[][2] = {{"P1", "01"}, {"P2", "02"}, {"P3", "01"}, {"P4", "02"}};
    for (const auto& p : people)
        Seed::name(kItem, s(p[0]), {{"pn_team", p[1]}});
    Seed::winner(kItem, QStringLiteral("P3"), {{"jw_idxtime", 4}, {"jw_idxsort", 1}, {"jw_invalid", ""}});
    Seed::winner(kItem, QStringLiteral("P4"), {{"jw_idxtime", 4}, {"jw_idxsort", 2}, {"jw_invalid", ""}});
    Seed::name(QStringLiteral("other"), QStringLiteral("P9"), {{"pn_team", "01"}});
}

TStateList* open(const QString& which) {
    TFmain::runOpener(which);
    if (which == QLatin1String("at_statedj"))
        return Fstatedj;
    return Fstatezj;
}

QString numberField(TStateList* form) {
    return form == Fstatedj ? QStringLiteral("jw_num") : QStringLiteral("pn_num");
}

QString countField(TStateList* form) {
    return form == Fstatedj ? QStringLiteral("jw_level") : QStringLiteral("pn_num");
}

// The numbers the grid lists, in its order.
QStringList listed(TStateList* form) {
    QStringList out;
    const QAbstractItemModel* m = gridOf(form)->model();
    const int column = form->gridColumn(numberField(form));
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// A find with the given rows ticked: row number (1 to 4), operator, value.
struct FindRow {
    int row;
    QString op;
    QString value;
};
void find(TStateList* form, const QList<FindRow>& rows) {
    whileHosted([form, rows] {
        for (const FindRow& r : rows) {
            named<QComboBox>(form, QStringLiteral("qryf%1").arg(r.row))->setCurrentText(r.op);
            named<QLineEdit>(form, QStringLiteral("qryv%1").arg(r.row))->setText(r.value);
        }
        click(named<QPushButton>(form, "btnfindok"));
    });
    actionOf(form, "at_find")->trigger();
}

// Presses a key with Ctrl in the window's grid, as a user would.
void ctrlKey(TStateList* form, Qt::Key key) {
    QApplication::setActiveWindow(Fmain);
    gridOf(form)->setFocus();
    QTest::keyClick(gridOf(form), key, Qt::ControlModifier);
}

// A project beyond the lists' cap of 10 000 rows: winners W00001 to W10001 in batch 1 in
// that order, with W00001 and W10001 (the row past the cap) redeemed; names M00001 to M10001
// of one team, with M00001 and M10001 among the winners (batch 2).
void seedBeyondTheCap() {
    Sql::exec(Database::ado, QStringLiteral("delete from win_rut"));
    Sql::exec(Database::ado, QStringLiteral("delete from dj_rut"));
    Sql::exec(Database::ado, QStringLiteral("delete from psnperson"));
    Transaction t(Database::ado);
    QVariantList wf, wn, ws, pf, pn;
    for (int i = 1; i <= 10001; ++i) {
        wf << kItem;
        wn << QStringLiteral("W%1").arg(i, 5, 10, QLatin1Char('0'));
        ws << i;
        pf << kItem;
        pn << QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
    }
    Seed::batch(
        QStringLiteral("insert into win_rut (jw_file, jw_num, jw_lvidx, jw_level, jw_idxtime, jw_idxsort, "
                       "jw_invalid) values (?, ?, '01', 'A', 1, ?, '')"),
        {wf, wn, ws});
    Seed::batch(QStringLiteral("insert into psnperson (pn_file, pn_num, pn_team) values (?, ?, '01')"),
                {pf, pn});
    Seed::winner(kItem, QStringLiteral("M00001"), {{"jw_idxtime", 2}, {"jw_idxsort", 1}, {"jw_invalid", ""}});
    Seed::winner(kItem, QStringLiteral("M10001"), {{"jw_idxtime", 2}, {"jw_idxsort", 2}, {"jw_invalid", ""}});
    Seed::record(kItem, 1, {{"dr_num", "W00001"}});
    Seed::record(kItem, 2, {{"dr_num", "W10001"}});
    t.commit();
}

} // namespace

class TestStateLists : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>(QStringLiteral("U1"));
        Redemption::registerWindows();
        seed();
    }
    void cleanup() {
        fx.reset();
        QCOMPARE(Fstatedj, nullptr);
        QCOMPARE(Fstatezj, nullptr);
    }

    void rowsAndOrder() {
        TStateList* dj = open(QStringLiteral("at_statedj"));
        QCOMPARE(dj->windowTitle(), s("兌獎狀況"));
        QCOMPARE(queryOf(dj)->sql(),
                 s("select * from state_dj where jw_file=? order by jw_idxtime,jw_idxsort,jw_num"));
        QCOMPARE(listed(dj), L({"W1", "W2", "W3", "X1", "W4", "P3", "P4"}));
        QCOMPARE(named<QueryModel>(dj, "ds")->columnCount(), 8);
        QCOMPARE(gridOf(dj)->columnWidth(0), 118);
        QCOMPARE(actionOf(dj, "at_win")->text(), s("已兌"));
        for (QAction* a : {actionOf(dj, "at_all"), actionOf(dj, "at_win"), actionOf(dj, "at_no")})
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName())); // each shows a picture
        QVERIFY(!actionOf(dj, "at_new")->isVisible());
        QVERIFY(!actionOf(dj, "at_Paste")->isVisible());
        QList<QAction*> bar;
        for (QAction* a : named<QToolBar>(dj, "tools")->actions())
            if (!a->isSeparator())
                bar << a;
        QCOMPARE(bar, (QList<QAction*>{actionOf(dj, "at_Refrech"), actionOf(dj, "at_Export"),
                                       actionOf(dj, "at_all"), actionOf(dj, "at_win"), actionOf(dj, "at_no"),
                                       actionOf(dj, "at_find"), actionOf(dj, "at_filter"),
                                       actionOf(dj, "at_exit")}));

        // The winning status list: by team display order, then number; by number after a find.
        TStateList* zj = open(QStringLiteral("at_statezj"));
        QCOMPARE(zj->windowTitle(), s("中獎狀況"));
        QCOMPARE(actionOf(zj, "at_no")->text(), s("未中"));
        QCOMPARE(listed(zj), L({"P2", "P4", "P1", "P3"}));
        find(zj, {});
        QCOMPARE(queryOf(zj)->sql(), s("select * from state_zj  where  pn_file=? order by pn_num"));
        QCOMPARE(listed(zj), L({"P1", "P2", "P3", "P4"}));
        find(zj, {{1, s("="), s("T1")}});
        QCOMPARE(listed(zj), L({"P1", "P3"}));
    }

    // Ctrl+Ins, Ctrl+Enter and Ctrl+Del show all rows, the "Y" rows, the NULL rows. The footer
    // counts the rows shown and, under state, the "Y" rows among them.
    void stateFilters_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("won");
        const int ins = Qt::Key_Insert;
        const int enter = Qt::Key_Return;
        const int del = Qt::Key_Delete;
        QTest::newRow("redemption, all")
            << s("at_statedj") << ins << L({"W1", "W2", "W3", "X1", "W4", "P3", "P4"}) << s("2");
        QTest::newRow("redemption, redeemed") << s("at_statedj") << enter << L({"W1", "W3"}) << s("2");
        QTest::newRow("redemption, not")
            << s("at_statedj") << del << L({"W2", "X1", "W4", "P3", "P4"}) << s("0");
        QTest::newRow("winning, all") << s("at_statezj") << ins << L({"P2", "P4", "P1", "P3"}) << s("2");
        QTest::newRow("winning, won") << s("at_statezj") << enter << L({"P4", "P3"}) << s("2");
        QTest::newRow("winning, not") << s("at_statezj") << del << L({"P2", "P1"}) << s("0");
    }
    void stateFilters() {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(QStringList, rows);
        QFETCH(QString, won);
        TStateList* form = open(window);
        // Start from another filter, so that each key is seen to switch.
        actionOf(form, "at_no")->trigger();
        if (key == Qt::Key_Delete)
            actionOf(form, "at_win")->trigger();
        ctrlKey(form, static_cast<Qt::Key>(key));
        QCOMPARE(listed(form), rows);
        QCOMPARE(form->footerText(countField(form)), QStringLiteral("Count:%1").arg(rows.size()));
        QCOMPARE(form->footerText(QStringLiteral("state")), won);
        QVERIFY(queryOf(form)->isActive());
        QCOMPARE(queryOf(form)->recordCount(), window == QLatin1String("at_statedj") ? 7 : 4);
    }

    // The state filter stays in force across refresh and find until a state action changes
    // it; the column filter narrows the rows further. A redemption made elsewhere shows after
    // a refresh.
    void filterSurvivesRefreshAndFind() {
        TStateList* form = open(QStringLiteral("at_statedj"));
        actionOf(form, "at_no")->trigger();
        QCOMPARE(listed(form), L({"W2", "X1", "W4", "P3", "P4"}));

        Seed::record(kItem, 3, {{"dr_num", "W2"}});
        actionOf(form, "at_Refrech")->trigger();
        QCOMPARE(listed(form), L({"X1", "W4", "P3", "P4"}));
        QCOMPARE(form->footerText(QStringLiteral("state")), s("0"));

        find(form, {{2, s("="), s("W1")}});
        QCOMPARE(queryOf(form)->recordCount(), 1);
        QCOMPARE(listed(form), QStringList());
        QCOMPARE(form->footerText(QStringLiteral("jw_level")), s("Count:0"));
        find(form, {{2, s("="), s("W4")}});
        QCOMPARE(listed(form), L({"W4"}));

        find(form, {{2, s("="), QString()}}); // the value emptied unticks the row
        actionOf(form, "at_win")->trigger();
        QCOMPARE(listed(form), L({"W1", "W2", "W3"}));
        actionOf(form, "at_filter")->trigger();
        gridProxyOf(form)->setCondition(form->gridColumn(QStringLiteral("jw_level")),
                                        {GridFilterProxy::Condition::Equals, s("A")});
        QCOMPARE(listed(form), L({"W1", "W2"}));
        QCOMPARE(form->footerText(QStringLiteral("state")), s("2"));
        actionOf(form, "at_all")->trigger();
        QCOMPARE(listed(form), L({"W1", "W2"}));
    }

    // Past the cap the grid lists the first 10 000 rows, and the footer counts the whole
    // project under each state filter and says so; a column filter counts the listed rows,
    // and says that instead.
    void countsBeyondTheCap_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("won");
        QTest::newRow("redemption, all") << s("at_statedj") << s("at_all") << 10003 << 2;
        QTest::newRow("redemption, redeemed") << s("at_statedj") << s("at_win") << 2 << 2;
        QTest::newRow("redemption, not") << s("at_statedj") << s("at_no") << 10001 << 0;
        QTest::newRow("winning, all") << s("at_statezj") << s("at_all") << 10001 << 2;
        QTest::newRow("winning, won") << s("at_statezj") << s("at_win") << 2 << 2;
        QTest::newRow("winning, not") << s("at_statezj") << s("at_no") << 9999 << 0;
    }
    void countsBeyondTheCap() {
        QFETCH(QString, window);
        QFETCH(QString, filter);
        QFETCH(int, count);
        QFETCH(int, won);
        seedBeyondTheCap();
        TStateList* form = open(window);
        QCOMPARE(queryOf(form)->recordCount(), 10000);
        actionOf(form, qPrintable(filter))->trigger();
        QCOMPARE(form->footerText(countField(form)), QStringLiteral("Count:%1").arg(count));
        QCOMPARE(form->footerText(QStringLiteral("state")), QString::number(won));
        const QString inAll = QString::number(window == QLatin1String("at_statedj") ? 10003 : 10001);
        QCOMPARE(named<ListGrid>(form, "cxGrid1")->footerNote(),
                 CatalogueText(QStringLiteral("0381"), {s("10000"), inAll, inAll}));
        // A refresh counts again.
        actionOf(form, "at_Refrech")->trigger();
        QCOMPARE(form->footerText(countField(form)), QStringLiteral("Count:%1").arg(count));

        actionOf(form, "at_all")->trigger();
        actionOf(form, "at_filter")->trigger();
        gridProxyOf(form)->setCondition(form->gridColumn(QStringLiteral("state")),
                                        {GridFilterProxy::Condition::Equals, s("Y")});
        QCOMPARE(form->footerText(countField(form)), s("Count:1")); // W00001 or M00001
        QCOMPARE(form->footerText(QStringLiteral("state")), s("1"));
        QCOMPARE(named<ListGrid>(form, "cxGrid1")->footerNote(),
                 CatalogueText(QStringLiteral("0382"), {s("10000"), inAll}));
        // The note takes a line of its own under the counts.
        QVERIFY(named<QWidget>(form, "cgdtvfooter")->height() >= 2 * form->fontMetrics().height());
    }

    // The export of a capped list holds every row of its statement under the state filter; with
    // a column filter on, it holds the listed rows and says so first.
    void exportBeyondTheCap() {
        seedBeyondTheCap();
        TStateList* form = open(s("at_statedj"));
        const QString file = fx->folder.file(QStringLiteral("state.xlsx"));
        auto exportAs = [&](int answer) {
            Prompt::clearAsked();
            Prompt::setNextFileName(file);
            Prompt::setNextAnswer(answer);
            QFile::remove(file);
            actionOf(form, "at_Export")->trigger();
        };
        exportAs(Prompt::IdYes);
        QCOMPARE(Prompt::asked().size(), 1); // the chooser only
        QList<QStringList> sheet = readXlsxSheet(file);
        QCOMPARE(sheet.size(), 1 + 10003);
        QCOMPARE(sheet.at(1).at(1), s("W00001"));
        QCOMPARE(sheet.at(10001).at(1), s("W10001"));
        QCOMPARE(sheet.last().at(1), s("M10001"));

        actionOf(form, "at_win")->trigger();
        exportAs(Prompt::IdYes);
        sheet = readXlsxSheet(file);
        QCOMPARE(sheet.size(), 1 + 2);
        QCOMPARE(sheet.at(2).at(1), s("W10001"));

        actionOf(form, "at_all")->trigger();
        actionOf(form, "at_filter")->trigger();
        gridProxyOf(form)->setCondition(form->gridColumn(QStringLiteral("state")),
                                        {GridFilterProxy::Condition::Equals, s("Y")});
        exportAs(Prompt::IdNo);
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(Prompt::asked().at(1).text,
                 CatalogueText(QStringLiteral("0383"), {s("10000"), s("10003"), s("10000")}));
        QVERIFY(!QFile::exists(file));
        exportAs(Prompt::IdYes);
        sheet = readXlsxSheet(file);
        QCOMPARE(sheet.size(), 1 + 1);
        QCOMPARE(sheet.at(1).at(1), s("W00001"));
    }

    // The batch row compares numbers: ">=" 2 lists the winners of batch 2 and later batches,
    // and batch 10 comes after batch 9.
    void findByBatch() {
        Seed::winner(kItem, QStringLiteral("W10"),
                     {{"jw_idxtime", 10}, {"jw_idxsort", 1}, {"jw_invalid", ""}});
        TStateList* form = open(QStringLiteral("at_statedj"));
        find(form, {{3, s(">="), s(" 2 ")}});
        QCOMPARE(listed(form), L({"W3", "X1", "W4", "P3", "P4", "W10"}));
        QCOMPARE(named<QComboBox>(form, "qryf3")->count(), 4);
        // Row 1 compares the prize level's name.
        find(form, {{1, s("Like"), s("b")}});
        QCOMPARE(listed(form), L({"W3", "X1", "W4"}));
    }
};

MVDJ_TEST_MAIN(TestStateLists)

#include "test_statelists.moc"
