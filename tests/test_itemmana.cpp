#include "AppTestMain.h"
#include "ChildForm.h"
#include "Core.h"
#include "Errors.h"
#include "ItemActions.h"
#include "Projects.h"
#include "Prompt.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Uitemmana.h"
#include "Umain.h"
#include "Updata.h"

#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

TChildForm* Flist = nullptr;

const QString kCode = QStringLiteral("4071");

void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(TFdata::ado, sql, params);
}

int count(const QString& sql, const QVariantList& params = {}) {
    return Sql::scalar(TFdata::ado, sql, params).toInt();
}

// A project with a row in each of the five project tables.
void seedProject(const QString& key) {
    Seed::project(key, {{"lt_name", QString(QStringLiteral("name ") + key)}, {"lt_currflag", 0}});
    Seed::prize(key, QStringLiteral("A01"));
    Seed::team(key, QStringLiteral("01"), {{"ct_team", "t"}});
    Seed::name(key, QStringLiteral("001"), {{"pn_team", "01"}});
    Seed::winner(key, QStringLiteral("001"), {{"jw_lvidx", "A01"}});
    Seed::record(key, 1, {{"dr_num", "001"}});
}

// Rows of a project in the six tables, in the order dj_item, jianpin, psnteam, psnperson,
// win_rut, dj_rut.
QList<int> rowsOf(const QString& key) {
    return {count(QStringLiteral("select count(*) from dj_item where lt_file = ?"), {key}),
            count(QStringLiteral("select count(*) from jianpin where jx_file = ?"), {key}),
            count(QStringLiteral("select count(*) from psnteam where ct_file = ?"), {key}),
            count(QStringLiteral("select count(*) from psnperson where pn_file = ?"), {key}),
            count(QStringLiteral("select count(*) from win_rut where jw_file = ?"), {key}),
            count(QStringLiteral("select count(*) from dj_rut where dr_file = ?"), {key})};
}

const QList<int> kAll{1, 1, 1, 1, 1, 1};
const QList<int> kNone{0, 0, 0, 0, 0, 0};

// Selects the row of `key` in the dialog's grid, as a click on it does.
void select(TFitemmana* dialog, const QString& key) {
    const int row = [&] {
        for (int r = 0; r < named<QTableView>(dialog, "cgpsn")->model()->rowCount(); ++r)
            if (named<QTableView>(dialog, "cgpsn")->model()->index(r, 0).data().toString() == key)
                return r;
        return -1;
    }();
    QVERIFY(row >= 0);
    named<QTableView>(dialog, "cgpsn")
        ->setCurrentIndex(named<QTableView>(dialog, "cgpsn")->model()->index(row, 0));
}

// Runs `fn` with the management dialog once it is shown; closes it with Exit afterwards
// when `fn` left it open.
void whenShown(std::function<void(TFitemmana*)> fn) {
    QTimer::singleShot(0, [fn] {
        if (Fitemmana)
            fn(Fitemmana);
        if (Fitemmana && Fitemmana->isVisible())
            named<QPushButton>(Fitemmana, "BitBtn3")->click();
    });
}

} // namespace

class TestItemmana : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;

private slots:
    void initTestCase() { Core::registerWindows(); }
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        seedProject(QStringLiteral("2024001"));
        seedProject(QStringLiteral("2024002"));
        folder->login(QStringLiteral("ADMIN"), QStringLiteral("2024001"));
        Fmain = new TFmain;
        Fmain->resize(800, 600);
        Fmain->show();
        Fmain->OpenCurrentItem();
        Fdata->qy_itemmana->open();
        Prompt::clearAsked();
    }
    void cleanup() {
        delete Fmain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Fitemmana, nullptr);
        folder.reset();
    }

    // Each digit from 0 to 8, never 9; the answer must be exactly the code.
    void confirmationCode() {
        QSet<QChar> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString code = Projects::makeConfirmCode();
            QCOMPARE(code.size(), 4);
            for (QChar c : code) {
                QVERIFY2(c >= QLatin1Char('0') && c <= QLatin1Char('8'), qPrintable(code));
                seen.insert(c);
            }
        }
        QCOMPARE(seen.size(), 9);
        QVERIFY(Projects::confirmCodeMatches(kCode, kCode));
        QVERIFY(!Projects::confirmCodeMatches(kCode, QStringLiteral(" 4071")));
        QVERIFY(!Projects::confirmCodeMatches(kCode, QStringLiteral("4071 ")));

        // The box: caption "013", the code in the prompt.
        Projects::setNextConfirmCode(kCode);
        Prompt::setNextText(kCode);
        QVERIFY(ConfirmCode());
        QCOMPARE(Prompt::asked().last().kind, QStringLiteral("input"));
        QCOMPARE(Prompt::asked().last().caption, Fdata->GetMsg(QStringLiteral("013")));
        QCOMPARE(Prompt::asked().last().text, Fdata->FormatMsg(QStringLiteral("0016"), {kCode}));
    }

    // Flags are written at once and stay when the dialog is left with Exit.
    void flagsAreWrittenAtOnce() {
        QString shown;
        whenShown([&](TFitemmana* dialog) {
            select(dialog, QStringLiteral("2024002"));
            named<QPushButton>(dialog, "btndefy")->click();
            const int row = named<QTableView>(dialog, "cgpsn")->currentIndex().row();
            shown = named<QTableView>(dialog, "cgpsn")->model()->index(row, 4).data().toString();
        });
        at_file_itemmagExecute(Fmain);
        QCOMPARE(shown, QStringLiteral("Y"));
        QCOMPARE(count(QStringLiteral("select lt_currflag from dj_item where lt_file = '2024002'")), 1);
        QCOMPARE(count(QStringLiteral("select lt_currflag from dj_item where lt_file = '2024001'")), 0);
        QVERIFY(Prompt::asked().isEmpty());

        whenShown([&](TFitemmana* dialog) {
            select(dialog, QStringLiteral("2024002"));
            named<QPushButton>(dialog, "btndefn")->click();
            shown = named<QTableView>(dialog, "cgpsn")
                        ->model()
                        ->index(named<QTableView>(dialog, "cgpsn")->currentIndex().row(), 4)
                        .data()
                        .toString();
        });
        at_file_itemmagExecute(Fmain);
        QCOMPARE(shown, QString());
        QCOMPARE(count(QStringLiteral("select lt_currflag from dj_item where lt_file = '2024002'")), 0);
        // Exit keeps the project as it was.
        QCOMPARE(Fdata->itemfile, QStringLiteral("2024001"));
    }

    // Open asks "0031", then makes the chosen project current and closes every list window,
    // also when it is the project already current.
    void openProject_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("another project") << QStringLiteral("2024002");
        QTest::newRow("the current project") << QStringLiteral("2024001");
    }
    void openProject() {
        QFETCH(QString, key);
        Flist = new TChildForm(QStringLiteral("Flist"));
        Flist->bindInstance(&Flist);
        Fmain->childTabs()->ShowChildForm(Flist);
        whenShown([&](TFitemmana* dialog) {
            select(dialog, key);
            named<QPushButton>(dialog, "btnopenitem")->click();
        });
        at_file_itemmagExecute(Fmain);
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->FormatMsg(QStringLiteral("0031"), {key})});
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNo));
        QCOMPARE(Fdata->itemfile, key);
        QCOMPARE(Fmain->panelText(1), Fdata->GetMsg(QStringLiteral("0021")) + QStringLiteral(":") + key);
        QCOMPARE(Flist, nullptr);
        QCOMPARE(Fmain->cpcform()->count(), 1);
    }

    void declinedOpenChangesNothing() {
        Prompt::setNextAnswer(Prompt::IdNo);
        whenShown([&](TFitemmana* dialog) {
            select(dialog, QStringLiteral("2024002"));
            named<QPushButton>(dialog, "btnopenitem")->click();
        });
        at_file_itemmagExecute(Fmain);
        QCOMPARE(Fdata->itemfile, QStringLiteral("2024001"));
    }

    // Deleting another project: code, "0030", then its rows go from all six tables and its
    // folder stays; the list follows.
    void deleteProject() {
        QVERIFY(QDir().mkpath(folder->path() + QStringLiteral("2024002/number")));
        TFitemmana dialog(Fmain);
        select(&dialog, QStringLiteral("2024002"));
        Projects::setNextConfirmCode(kCode);
        Prompt::setNextText(kCode);
        Prompt::setNextAnswer(Prompt::IdYes);
        dialog.btndelClick();
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(Prompt::asked().at(1).text,
                 Fdata->FormatMsg(QStringLiteral("0030"), {QStringLiteral("2024002")}));
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningYesNoDefNo));
        QCOMPARE(rowsOf(QStringLiteral("2024002")), kNone);
        QCOMPARE(rowsOf(QStringLiteral("2024001")), kAll);
        QVERIFY(QDir(folder->path() + QStringLiteral("2024002/number")).exists());
        QCOMPARE(Fdata->qy_itemmana->recordCount(), 1);
        QCOMPARE(named<QTableView>(&dialog, "cgpsn")->model()->rowCount(), 1);

        // One project left: the button does nothing at all.
        Prompt::clearAsked();
        dialog.btndelClick();
        QVERIFY(Prompt::asked().isEmpty());
        QCOMPARE(rowsOf(QStringLiteral("2024001")), kAll);
    }

    // Refusals leave every row: the current project (after the code), a declined "0030",
    // a wrong code (a blank counts) and an empty answer (nothing shown).
    void deletionRefusals_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("confirm");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("current project") << QStringLiteral("2024001") << kCode << int(Prompt::IdYes)
                                         << QStringList{QStringLiteral("input"), QStringLiteral("0029")};
        QTest::newRow("declined") << QStringLiteral("2024002") << kCode << int(Prompt::IdNo)
                                  << QStringList{QStringLiteral("input"), QStringLiteral("0030")};
        QTest::newRow("code with a blank")
            << QStringLiteral("2024002") << QString(kCode + QLatin1Char(' ')) << int(Prompt::IdYes)
            << QStringList{QStringLiteral("input"), QStringLiteral("0017")};
        QTest::newRow("empty answer") << QStringLiteral("2024002") << QString() << int(Prompt::IdYes)
                                      << QStringList{QStringLiteral("input")};
    }
    void deletionRefusals() {
        QFETCH(QString, key);
        QFETCH(QString, answer);
        QFETCH(int, confirm);
        QFETCH(QStringList, codes);
        TFitemmana dialog(Fmain);
        select(&dialog, key);
        Projects::setNextConfirmCode(kCode);
        Prompt::setNextText(answer);
        Prompt::setNextAnswer(confirm);
        dialog.btndelClick();
        QStringList got;
        for (const Prompt::Asked& a : Prompt::asked()) {
            if (a.kind == QLatin1String("input")) {
                got << a.kind;
                continue;
            }
            for (const char* code : {"0017", "0029", "0030"})
                if (a.text == Fdata->FormatMsg(QLatin1String(code), {key}))
                    got << QLatin1String(code);
        }
        QCOMPARE(got, codes);
        QCOMPARE(rowsOf(QStringLiteral("2024001")), kAll);
        QCOMPARE(rowsOf(QStringLiteral("2024002")), kAll);
        QCOMPARE(Fdata->qy_itemmana->recordCount(), 2);
    }

    // A failure in the middle of the deletion leaves all six tables as they were.
    void failedDeletionRollsBack() {
        exec(QStringLiteral("create trigger keep_teams before delete on psnteam "
                            "begin select raise(abort, 'teams stay'); end"));
        TFitemmana dialog(Fmain);
        select(&dialog, QStringLiteral("2024002"));
        Projects::setNextConfirmCode(kCode);
        Prompt::setNextText(kCode);
        Prompt::setNextAnswer(Prompt::IdYes);
        QVERIFY_THROWS_EXCEPTION(DbError, dialog.btndelClick());
        QCOMPARE(rowsOf(QStringLiteral("2024002")), kAll);
        QVERIFY(!Sql::inTransaction(TFdata::ado));
    }

    // The data clear removes the current project's winners and redemptions only.
    void dataClear() {
        Projects::setNextConfirmCode(kCode);
        Prompt::setNextText(kCode);
        Prompt::setNextAnswer(Prompt::IdYes);
        at_help_clearExecute(Fmain);
        QCOMPARE(Prompt::asked().size(), 2);
        const Prompt::Asked warning = Prompt::asked().at(1);
        QCOMPARE(warning.text, Fdata->GetMsg(QStringLiteral("0085")) + QLatin1Char('\n') +
                                   Fdata->GetMsg(QStringLiteral("0086")) + QLatin1Char('\n') +
                                   Fdata->GetMsg(QStringLiteral("0087")));
        QCOMPARE(warning.caption, Fdata->GetMsg(QStringLiteral("010")));
        QCOMPARE(warning.flags, int(Prompt::WarningYesNoDefNo));
        QCOMPARE(rowsOf(QStringLiteral("2024001")), (QList<int>{1, 1, 1, 1, 0, 0}));
        QCOMPARE(rowsOf(QStringLiteral("2024002")), kAll);
    }

    void dataClearRefusals_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("confirm");
        QTest::newRow("not the administrator") << QStringLiteral("GUEST") << kCode << int(Prompt::IdYes);
        QTest::newRow("wrong code") << QStringLiteral("ADMIN") << QStringLiteral("9999")
                                    << int(Prompt::IdYes);
        QTest::newRow("warning declined") << QStringLiteral("ADMIN") << kCode << int(Prompt::IdNo);
    }
    void dataClearRefusals() {
        QFETCH(QString, user);
        QFETCH(QString, answer);
        QFETCH(int, confirm);
        folder->login(user, QStringLiteral("2024001"));
        Projects::setNextConfirmCode(kCode);
        Prompt::setNextText(answer);
        Prompt::setNextAnswer(confirm);
        Fmain->action(QStringLiteral("at_help_clear"))->trigger();
        QCOMPARE(rowsOf(QStringLiteral("2024001")), kAll);
    }

    void failedDataClearRollsBack() {
        exec(QStringLiteral("create trigger keep_records before delete on dj_rut "
                            "begin select raise(abort, 'records stay'); end"));
        Projects::setNextConfirmCode(kCode);
        Prompt::setNextText(kCode);
        Prompt::setNextAnswer(Prompt::IdYes);
        QVERIFY_THROWS_EXCEPTION(DbError, at_help_clearExecute(Fmain));
        QCOMPARE(rowsOf(QStringLiteral("2024001")), kAll);
    }

    // The dialog's texts go through the window-text file.
    void windowTexts() {
        { TFitemmana dialog(Fmain); }
        QVERIFY(Fdata->HasFormCaptions(QStringLiteral("Fitemmana")));
        TFitemmana dialog(Fmain);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("項目管理"));
        QCOMPARE(named<QPushButton>(&dialog, "btnopenitem")->text(), QStringLiteral("打開(&X)"));
    }
};

MVDJ_TEST_MAIN(TestItemmana)
#include "test_itemmana.moc"
