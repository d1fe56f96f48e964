#include "AppTestMain.h"
#include "ChildForm.h"
#include "DataLink.h"
#include "DataLinkDialog.h"
#include "ItemActions.h"
#include "MainWindowSupport.h"
#include "PlatformText.h"
#include "ProjectPanel.h"
#include "Projects.h"
#include "Prompt.h"
#include "Seed.h"
#include "Sql.h"
#include "SubtitleStrip.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Updata.h"
#include "Utemp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

TChildForm* Flist = nullptr;

QString year() {
    return QString::number(QDate::currentDate().year());
}

void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(TFdata::ado, sql, params);
}

int count(const QString& sql, const QVariantList& params = {}) {
    return Sql::scalar(TFdata::ado, sql, params).toInt();
}

void addProject(const QString& key, const QString& name) {
    Seed::project(key, {{"lt_name", name}, {"lt_mode", "1"}});
}

// A project with prizes, teams, names, winners and redemptions.
void seedFullProject(const QString& key) {
    Seed::project(
        key,
        {{"lt_name", "old"}, {"lt_mode", "2"}, {"lt_sumjx", 3}, {"lt_sumpsn", 5}, {"lt_cjport", "x.udl"}});
    for (const char* index : {"A01", "a02", "B01"})
        Seed::prize(key, QString::fromLatin1(index),
                    {{"jx_level", "level"},
                     {"jx_caption", "it's a prize"},
                     {"jx_qty", 2},
                     {"jx_photopath", "p\\x.jpg"}});
    Seed::team(key, QStringLiteral("01"), {{"ct_sort", "01"}, {"ct_team", "team one"}, {"ct_remark", "r"}});
    Seed::team(key, QStringLiteral("02"), {{"ct_sort", "02"}, {"ct_team", "team two"}, {"ct_remark", ""}});
    Seed::name(key, QStringLiteral("001"), {{"pn_verify", "v1"}, {"pn_team", "01"}, {"pn_lock", "Y"}});
    Seed::name(key, QStringLiteral("002"), {{"pn_verify", "v2"}, {"pn_team", "02"}, {"pn_lock", "Y"}});
    Seed::winner(key, QStringLiteral("001"), {{"jw_lvidx", "A01"}, {"jw_invalid", ""}});
    Seed::record(key, 1, {{"dr_num", "001"}});
}

// Runs `fn` with the project panel once it is shown in the host dialog; the host is
// closed afterwards when `fn` left it open, so a failing check never hangs the test.
void whenHosted(std::function<void(TProjectPanel*)> fn) {
    QTimer::singleShot(0, [fn] {
        TProjectPanel* panel = Ftemp ? Ftemp->findChild<TProjectPanel*>(QStringLiteral("panitem")) : nullptr;
        if (panel)
            fn(panel);
        if (Ftemp && Ftemp->isVisible())
            Ftemp->done(QDialog::Rejected);
    });
}

// New project, answering Yes to its question.
void newProject() {
    Prompt::setNextAnswer(Prompt::IdYes);
    at_file_itemnewExecute(Fmain);
}

} // namespace

class TestProjects : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        folder->login(QStringLiteral("ADMIN"), QString());
        Fmain = new TFmain;
        Fmain->resize(800, 600);
        Fmain->show();
        Prompt::clearAsked();
    }
    void cleanup() {
        delete Fmain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folder.reset();
    }

    void nextKeyRule_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("next");
        QTest::newRow("first of the year") << QStringList() << QStringLiteral("2024001");
        QTest::newRow("after 001 and 007")
            << QStringList{QStringLiteral("2024001"), QStringLiteral("2024007")} << QStringLiteral("2024008");
        QTest::newRow("only earlier years")
            << QStringList{QStringLiteral("2023001"), QStringLiteral("2023015")} << QStringLiteral("2024001");
        QTest::newRow("past 999") << QStringList{QStringLiteral("2024999")} << QStringLiteral("20241000");
        // "2024999" is the text maximum; the numeric one goes on.
        QTest::newRow("after 1000") << QStringList{QStringLiteral("2024999"), QStringLiteral("20241000")}
                                    << QStringLiteral("20241001");
        QTest::newRow("rest not a number")
            << QStringList{QStringLiteral("2024abc"), QStringLiteral("2024002"), QStringLiteral("2024")}
            << QStringLiteral("2024003");
    }
    void nextKeyRule() {
        QFETCH(QStringList, keys);
        QFETCH(QString, next);
        QCOMPARE(Projects::nextKey(keys, 2024), next);
    }

    // The stored keys: this year's highest + 1; a deleted highest key is given again.
    void nextKeyFromTheDatabase() {
        addProject(year() + QStringLiteral("001"), QStringLiteral("a"));
        addProject(year() + QStringLiteral("007"), QStringLiteral("b"));
        addProject(QStringLiteral("2001009"), QStringLiteral("old"));
        QCOMPARE(Projects::nextKey(TFdata::ado, QDate::currentDate()), year() + QStringLiteral("008"));
        Projects::remove(TFdata::ado, year() + QStringLiteral("007"));
        QCOMPARE(Projects::nextKey(TFdata::ado, QDate::currentDate()), year() + QStringLiteral("002"));
    }

    void joinSubtitles_data() {
        QTest::addColumn<bool>("on1");
        QTest::addColumn<bool>("on2");
        QTest::addColumn<bool>("on3");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("line");
        QTest::newRow("on off on") << true << false << true << QStringLiteral("c") << QStringLiteral(" a c");
        QTest::newRow("line break") << false << false << true << QStringLiteral("x\r\ny")
                                    << QStringLiteral(" x y");
        QTest::newRow("none") << false << false << false << QStringLiteral("c") << QString();
    }
    void joinSubtitles() {
        QFETCH(bool, on1);
        QFETCH(bool, on2);
        QFETCH(bool, on3);
        QFETCH(QString, third);
        QFETCH(QString, line);
        QCOMPARE(
            Projects::joinSubtitles({std::make_pair(on1, QStringLiteral("a")),
                                     std::make_pair(on2, QStringLiteral("b")), std::make_pair(on3, third)}),
            line);
    }

    void newProjectRefusals() {
        folder->login(QStringLiteral("GUEST"), QString());
        Fmain->action(QStringLiteral("at_file_itemnew"))->trigger();
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0008"))});
        QCOMPARE(Ftemp, nullptr);

        // Declining the question stores nothing and shows no panel.
        folder->login(QStringLiteral("ADMIN"), QString());
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdNo);
        at_file_itemnewExecute(Fmain);
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNoDefNo));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 0);
    }

    // The panel as a new project shows it, and what OK stores from it.
    void newProjectStoresThePanel() {
        QAction* help = Fmain->findChild<QAction*>(QStringLiteral("at_help_use"));
        QVERIFY(help);
        int helped = 0;
        connect(help, &QAction::triggered, [&] { ++helped; });
        changeMainSettings([&](MainSettings& s) { s.hinthelpadd = true; });
        Fdata->qy_itemmana->open();
        const QString key = year() + QStringLiteral("001");
        QString caption, name, cjport, cjitem;
        bool boxesShown = false;
        whenHosted([&](TProjectPanel* panel) {
            caption = Ftemp->windowTitle();
            name = named<QLineEdit>(panel, "edtname")->text();
            cjport = named<QLineEdit>(panel, "edtcjport")->text();
            cjitem = named<QLineEdit>(panel, "edtcjitem")->text();
            boxesShown = named<QCheckBox>(panel, "ckbitemjp")->isVisibleTo(panel) &&
                         named<QCheckBox>(panel, "ckbitemmd")->isVisibleTo(panel);
            QCOMPARE(named<QLineEdit>(panel, "edtfile")->text(), key);
            QCOMPARE(Ftemp->size(), QSize(489 + 4, 286 + 3));
            named<QLineEdit>(panel, "edtname")->setText(QStringLiteral("  It's ours  "));
            named<QLineEdit>(panel, "edtremark")->setText(QStringLiteral(" remark "));
            named<QRadioButton>(panel, "rbmode2")->setChecked(true);
            named<QCheckBox>(panel, "ckbitemmd")->setChecked(false);
            QTest::mouseClick(named<QPushButton>(panel, "btnok"), Qt::LeftButton);
        });
        newProject();
        QCOMPARE(caption, QStringLiteral("項目新建"));
        QCOMPARE(name, Fdata->GetMsg(QStringLiteral("0006")));
        QCOMPARE(cjport, QStringLiteral("mvcj.udl"));
        QCOMPARE(cjitem, key);
        QVERIFY(boxesShown);

        QSqlQuery row = Sql::run(
            TFdata::ado,
            QStringLiteral(
                "select lt_name, lt_remark, lt_cjport, lt_cjitem, lt_mode from dj_item where lt_file = ?"),
            {key});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("It's ours"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("remark"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("mvcj.udl"));
        QCOMPARE(row.value(3).toString(), key);
        QCOMPARE(row.value(4).toString(), QStringLiteral("2"));
        // It is the current project at once, and the help follows.
        QCOMPARE(Fdata->itemfile, key);
        QCOMPARE(Fmain->panelText(1), Fdata->GetMsg(QStringLiteral("0021")) + QStringLiteral(":") + key);
        QVERIFY(QDir(folder->path() + key + QStringLiteral("/win")).exists());
        QCOMPARE(helped, 1);
        QCOMPARE(Fdata->qy_itemmana->recordCount(), 1); // the project list shows it
        QCOMPARE(Ftemp, nullptr);
        QVERIFY(!Fmain->panitem()->isVisible());

        // The next showing keeps the mode and the boxes, and offers the next key.
        whenHosted([&](TProjectPanel* panel) {
            QCOMPARE(named<QLineEdit>(panel, "edtfile")->text(), year() + QStringLiteral("002"));
            QVERIFY(named<QRadioButton>(panel, "rbmode2")->isChecked());
            QVERIFY(!named<QCheckBox>(panel, "ckbitemmd")->isChecked());
            QVERIFY(named<QCheckBox>(panel, "ckbitemjp")->isChecked());
        });
        newProject();
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 1);
    }

    void nameCheck() {
        whenHosted([&](TProjectPanel* panel) {
            named<QLineEdit>(panel, "edtname")->clear();
            named<QPushButton>(panel, "btnok")->click();
            QVERIFY(Ftemp->isVisible());
            QVERIFY(Prompt::askedTexts().contains(Fdata->GetMsg(QStringLiteral("0019"))));
            // Blanks pass the check and are stored empty.
            named<QLineEdit>(panel, "edtname")->setText(QStringLiteral("   "));
            named<QPushButton>(panel, "btnok")->click();
        });
        newProject();
        QCOMPARE(Sql::scalar(TFdata::ado, QStringLiteral("select lt_name from dj_item")).toString(),
                 QString());
    }

    void copyVariants_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("prizes");
        QTest::addColumn<bool>("names");
        QTest::addColumn<QStringList>("prizeKeys");
        QTest::addColumn<QStringList>("teams");
        QTest::addColumn<int>("people");
        QTest::addColumn<QVariant>("sumjx");
        QTest::addColumn<QVariant>("sumpsn");
        const QStringList both{QStringLiteral("01 team one"), QStringLiteral("02 team two")};
        const QStringList defaultTeam{QStringLiteral("01 default")};
        const QString cur = QStringLiteral("2001001");
        QTest::newRow("both boxes") << cur << true << true
                                    << QStringList{QStringLiteral("A01"), QStringLiteral("a02")} << both << 2
                                    << QVariant(3) << QVariant(5);
        QTest::newRow("names only") << cur << false << true << QStringList() << both << 2 << QVariant()
                                    << QVariant(5);
        QTest::newRow("prizes only") << cur << true << false
                                     << QStringList{QStringLiteral("A01"), QStringLiteral("a02")}
                                     << defaultTeam << 0 << QVariant(3) << QVariant();
        QTest::newRow("no current, both")
            << QString() << true << true << QStringList() << QStringList() << 0 << QVariant(0) << QVariant(0);
        QTest::newRow("no current, neither")
            << QString() << false << false << QStringList() << defaultTeam << 0 << QVariant() << QVariant();
    }
    void copyVariants() {
        QFETCH(QString, current);
        QFETCH(bool, prizes);
        QFETCH(bool, names);
        QFETCH(QStringList, prizeKeys);
        QFETCH(QStringList, teams);
        QFETCH(int, people);
        QFETCH(QVariant, sumjx);
        QFETCH(QVariant, sumpsn);
        seedFullProject(QStringLiteral("2001001"));
        Fdata->setCurrentProject(current);
        const QString key = year() + QStringLiteral("001");
        // Rows left under the key by an earlier project of that key go.
        Seed::winner(key, QStringLiteral("stale"));
        Seed::record(key, 9, {{"dr_num", "stale"}});
        Seed::prize(key, QStringLiteral("Z99"));
        Seed::name(key, QStringLiteral("stale"));
        Seed::team(key, QStringLiteral("99"), {{"ct_team", "stale"}});

        whenHosted([&](TProjectPanel* panel) {
            named<QCheckBox>(panel, "ckbitemjp")->setChecked(prizes);
            named<QCheckBox>(panel, "ckbitemmd")->setChecked(names);
            named<QPushButton>(panel, "btnok")->click();
        });
        newProject();
        QCOMPARE(Fdata->itemfile, key);

        QStringList gotPrizes;
        QSqlQuery p = Sql::run(TFdata::ado,
                               QStringLiteral("select jx_index, jx_caption, jx_photopath from jianpin "
                                              "where jx_file = ? order by jx_index"),
                               {key});
        while (p.next()) {
            gotPrizes << p.value(0).toString();
            QCOMPARE(p.value(1).toString(), QStringLiteral("it's a prize"));
            QCOMPARE(p.value(2).toString(), QStringLiteral("p\\x.jpg"));
        }
        QCOMPARE(gotPrizes, prizeKeys);
        QStringList gotTeams;
        QSqlQuery t =
            Sql::run(TFdata::ado,
                     QStringLiteral("select ct_index, ct_team, ct_sort from psnteam where ct_file = ? "
                                    "order by ct_index"),
                     {key});
        while (t.next()) {
            gotTeams << t.value(0).toString() + QLatin1Char(' ') + t.value(1).toString();
            QCOMPARE(t.value(2).toString(), t.value(0).toString());
        }
        QCOMPARE(gotTeams, teams);
        QCOMPARE(count(QStringLiteral("select count(*) from psnperson where pn_file = ?"), {key}), people);
        QCOMPARE(
            count(QStringLiteral("select count(*) from psnperson where pn_file = ? and pn_lock = ''"), {key}),
            people);
        QCOMPARE(count(QStringLiteral("select count(*) from win_rut where jw_file = ?"), {key}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dj_rut where dr_file = ?"), {key}), 0);
        QSqlQuery sums = Sql::run(
            TFdata::ado, QStringLiteral("select lt_sumjx, lt_sumpsn from dj_item where lt_file = ?"), {key});
        QVERIFY(sums.next());
        QCOMPARE(sums.value(0).isNull() ? QVariant() : QVariant(sums.value(0).toInt()), sumjx);
        QCOMPARE(sums.value(1).isNull() ? QVariant() : QVariant(sums.value(1).toInt()), sumpsn);
        // The source project is untouched.
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from psnperson where pn_file = '2001001' and pn_lock = 'Y'")),
                 2);
    }

    // The project list stands on the new project, between an older and a newer key.
    void newProjectIsTheListsCurrentRow() {
        addProject(QStringLiteral("9999001"), QStringLiteral("later"));
        addProject(QStringLiteral("2001001"), QStringLiteral("earlier"));
        Fdata->qy_itemmana->open();
        QVERIFY(Fdata->qy_itemmana->locate(QStringLiteral("lt_file"), QStringLiteral("2001001")));
        whenHosted([](TProjectPanel* panel) { named<QPushButton>(panel, "btnok")->click(); });
        newProject();
        const QString key = year() + QStringLiteral("001");
        QCOMPARE(Fdata->itemfile, key);
        QCOMPARE(Fdata->qy_itemmana->recordCount(), 3);
        QCOMPARE(Fdata->qy_itemmana->recNo(), 1);
        QCOMPARE(Fdata->qy_itemmana->text(QStringLiteral("lt_file")), key);
    }

    // A failure inside the creation leaves no trace: no row, no copies, no folder, no change
    // of project; the panel stays open with its contents.
    void failedCreationLeavesNoTrace() {
        seedFullProject(QStringLiteral("2001001"));
        Fdata->setCurrentProject(QStringLiteral("2001001"));
        Fdata->qy_itemmana->open();
        const QString statusBefore = Fmain->panelText(0);
        exec(QStringLiteral("create trigger fail_team before insert on psnteam "
                            "begin select raise(abort, 'no teams today'); end"));
        const QString key = year() + QStringLiteral("001");
        bool stayedOpen = false;
        QString nameAfter;
        whenHosted([&](TProjectPanel* panel) {
            named<QLineEdit>(panel, "edtname")->setText(QStringLiteral("doomed"));
            named<QCheckBox>(panel, "ckbitemjp")->setChecked(true);
            named<QCheckBox>(panel, "ckbitemmd")->setChecked(true);
            named<QPushButton>(panel, "btnok")->click();
            stayedOpen = Ftemp->isVisible() && panel->isVisible();
            nameAfter = named<QLineEdit>(panel, "edtname")->text();
            named<QPushButton>(panel, "btnsave")->click();
        });
        newProject();
        QVERIFY(stayedOpen);
        QCOMPARE(nameAfter, QStringLiteral("doomed"));
        QCOMPARE(Prompt::askedTexts().last(), Fdata->GetMsg(QStringLiteral("0007")));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item where lt_file = ?"), {key}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from jianpin where jx_file = ?"), {key}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from psnperson where pn_file = ?"), {key}), 0);
        QCOMPARE(Fdata->itemfile, QStringLiteral("2001001"));
        QCOMPARE(Fmain->panelText(0), statusBefore);
        QVERIFY(!QDir(folder->path() + key).exists());
        QCOMPARE(Fdata->qy_itemmana->recordCount(), 1);
        QVERIFY(!Sql::inTransaction(TFdata::ado));
        // The same key is offered again.
        QCOMPARE(Projects::nextKey(TFdata::ado, QDate::currentDate()), key);
    }

    // Editing changes name, remark, data-link file, lucky-draw key and mode only, and the
    // status bar's project name follows at once.
    void editCurrentProject() {
        seedFullProject(QStringLiteral("2001001"));
        Fdata->setCurrentProject(QStringLiteral("2001001"));
        Fdata->qy_itemmana->open();
        QString caption;
        bool keyEnabled = true, boxesHidden = false, mode2 = false;
        whenHosted([&](TProjectPanel* panel) {
            caption = Ftemp->windowTitle();
            keyEnabled = named<QLineEdit>(panel, "edtfile")->isEnabled();
            boxesHidden = !named<QCheckBox>(panel, "ckbitemjp")->isVisibleTo(panel) &&
                          !named<QCheckBox>(panel, "ckbitemmd")->isVisibleTo(panel);
            mode2 = named<QRadioButton>(panel, "rbmode2")->isChecked();
            QCOMPARE(named<QLineEdit>(panel, "edtname")->text(), QStringLiteral("old"));
            QCOMPARE(named<QLineEdit>(panel, "edtcjport")->text(), QStringLiteral("x.udl"));
            named<QLineEdit>(panel, "edtname")->setText(QStringLiteral(" new name "));
            named<QLineEdit>(panel, "edtcjitem")->setText(QStringLiteral("9"));
            named<QRadioButton>(panel, "rbmode1")->setChecked(true);
            named<QPushButton>(panel, "btnok")->click();
        });
        at_file_itemedtExecute(Fmain);
        QCOMPARE(caption, QStringLiteral("項目屬性"));
        QVERIFY(!keyEnabled);
        QVERIFY(boxesHidden);
        QVERIFY(mode2);
        QCOMPARE(Fmain->panelText(0), Fdata->GetMsg(QStringLiteral("0020")) + QStringLiteral(":new name"));
        QSqlQuery row =
            Sql::run(TFdata::ado, QStringLiteral("select lt_name, lt_cjitem, lt_mode, lt_sumjx, lt_cjport "
                                                 "from dj_item where lt_file = '2001001'"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("new name"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("9"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("1"));
        QCOMPARE(row.value(3).toInt(), 3);
        QCOMPARE(row.value(4).toString(), QStringLiteral("x.udl"));
        QVERIFY(Fdata->qy_itemmana->locate(QStringLiteral("lt_name"), QStringLiteral("new name")));

        folder->login(QStringLiteral("GUEST"), QStringLiteral("2001001"));
        Prompt::clearAsked();
        Fmain->action(QStringLiteral("at_file_itemedt"))->trigger();
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0008"))});
    }

    // Folders only when missing, queries, status bar, subtitles and child windows.
    void openCurrentItem() {
        const QString key = QStringLiteral("2001001");
        seedFullProject(key);
        exec(QStringLiteral("update dj_item set lt_subtitle1 = 'a', lt_subckb1 = 1, lt_subtitle2 = 'b', "
                            "lt_subckb2 = 0, lt_subtitle3 = ?, lt_subckb3 = 1"),
             {QStringLiteral("x\r\ny")});
        QVERIFY(QDir().mkpath(folder->path() + key + QStringLiteral("/number")));
        folder->writeFile(key + QStringLiteral("/number/keep.txt"), "kept");
        QWidget* strip = Fmain->findChild<QWidget*>(QStringLiteral("panwin"));
        strip->show();
        Flist = new TChildForm(QStringLiteral("Flist"));
        Flist->bindInstance(&Flist);
        Fmain->childTabs()->ShowChildForm(Flist);
        QCOMPARE(Fmain->cpcform()->count(), 2);

        // The data module announces the new current project; the main window opens it.
        Fdata->setCurrentProject(key);
        for (const char* sub : {"jianpin", "number", "win"})
            QVERIFY(QDir(folder->path() + key + QLatin1Char('/') + QLatin1String(sub)).exists());
        QVERIFY(QFile::exists(folder->path() + key + QStringLiteral("/number/keep.txt")));
        QCOMPARE(Fmain->panelText(0), Fdata->GetMsg(QStringLiteral("0020")) + QStringLiteral(":old"));
        QCOMPARE(Fmain->panelText(1), Fdata->GetMsg(QStringLiteral("0021")) + QStringLiteral(":") + key);
        QCOMPARE(Fmain->subtitles()->text(), QStringLiteral(" a x y"));
        QVERIFY(!strip->isVisibleTo(Fmain));
        QCOMPARE(Flist, nullptr);
        QCOMPARE(Fmain->cpcform()->count(), 1);
        QCOMPARE(Fdata->qy_dj_item->recordCount(), 1);
        QVERIFY(Fdata->qy_state->isActive());

        // An empty key: the subfolders in the program folder itself, an empty status.
        Fmain->subtitles()->SwitchSubtitles();
        QVERIFY(Fmain->subtitles()->isOn());
        Fdata->setCurrentProject(QString());
        QVERIFY(!Fmain->subtitles()->isOn());
        QVERIFY(!Fmain->dbbsubtitleopen()->isChecked());
        QVERIFY(!Fmain->subtitles()->timerunwth()->isActive());
        QVERIFY(!strip->isVisibleTo(Fmain));
        QVERIFY(QDir(folder->path() + QStringLiteral("jianpin")).exists());
        QVERIFY(QDir(folder->path() + QStringLiteral("win")).exists());
        QCOMPARE(Fmain->panelText(0), Fdata->GetMsg(QStringLiteral("0020")) + QStringLiteral(":"));
        QCOMPARE(Fmain->subtitles()->text(), QString());
    }

    void chooseDataLinkFile() {
        TProjectPanel* panel = Fmain->panitem();
        Prompt::setNextFileName(folder->path() + QStringLiteral("links/cj.udl"));
        panel->btnstpClick();
        QCOMPARE(named<QLineEdit>(panel, "edtcjport")->text(), QStringLiteral("links\\cj.udl"));
        QCOMPARE(Prompt::asked().last().text, folder->path());
        Prompt::setNextFileName(QStringLiteral("/elsewhere/cj.udl"));
        panel->btnstpClick();
        QCOMPARE(named<QLineEdit>(panel, "edtcjport")->text(), QStringLiteral("/elsewhere/cj.udl"));
        Prompt::setNextFileName(QString()); // cancelled: unchanged
        panel->btnstpClick();
        QCOMPARE(named<QLineEdit>(panel, "edtcjport")->text(), QStringLiteral("/elsewhere/cj.udl"));
    }

    // Opening the data-link file: "0024" when empty, "0025" when missing, else its editor.
    void openDataLinkFile() {
        TProjectPanel* panel = Fmain->panitem();
        named<QLineEdit>(panel, "edtcjport")->clear();
        panel->btntestClick();
        named<QLineEdit>(panel, "edtcjport")->setText(QStringLiteral("missing.udl"));
        panel->btntestClick();
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{Fdata->GetMsg(QStringLiteral("0024")), Fdata->GetMsg(QStringLiteral("0025"))}));

        DataLink link;
        link.provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
        link.dataSource = QStringLiteral("old.mdb");
        link.properties.insert(QStringLiteral("mode"), QStringLiteral("Share Deny None"));
        DataLink::write(folder->file(QStringLiteral("mvcj.udl")), link);
        named<QLineEdit>(panel, "edtcjport")->setText(QStringLiteral("mvcj.udl"));
        QString shownSource;
        QStringList labels;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<DataLinkDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shownSource = named<QLineEdit>(dialog, "edtsource")->text();
            auto* form = dialog->findChild<QFormLayout*>();
            for (QWidget* field : {static_cast<QWidget*>(named<QComboBox>(dialog, "cbxprovider")),
                                   static_cast<QWidget*>(named<QLineEdit>(dialog, "edtpassword"))})
                if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
                    labels << label->text();
            named<QLineEdit>(dialog, "edtsource")->setText(QStringLiteral("/data/draw's.mdb"));
            named<QLineEdit>(dialog, "edtpassword")->setText(QStringLiteral("pw;1"));
            dialog->accept();
        });
        // The editor's labels are window texts, as in every other window: its design texts,
        // written to the window-text file at its first opening and read from it afterwards.
        PlatformText::setFormLocalizer([](QWidget* dialog) { Fdata->LocalizeForm(dialog); });
        panel->btntestClick();
        QCOMPARE(shownSource, QStringLiteral("old.mdb"));
        QCOMPARE(labels, (QStringList{QStringLiteral("提供者:"), QStringLiteral("密碼:")}));
        QCOMPARE(
            Fdata->inilang->readString(QStringLiteral("DataLinkDialog"), QStringLiteral("lblprovider_cap")),
            QStringLiteral("提供者:"));
        Fdata->inilang->writeString(QStringLiteral("DataLinkDialog"), QStringLiteral("lblprovider_cap"),
                                    QStringLiteral("提供程序:"));
        DataLink back;
        QString why;
        QVERIFY2(DataLink::read(folder->file(QStringLiteral("mvcj.udl")), &back, &why), qPrintable(why));
        QCOMPARE(back.provider, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
        QCOMPARE(back.dataSource, QStringLiteral("/data/draw's.mdb"));
        QCOMPARE(back.password, QStringLiteral("pw;1"));
        QCOMPARE(back.properties.value(QStringLiteral("mode")), QStringLiteral("Share Deny None"));

        // A file the editor cannot read: the problem line says why in the user's language, and
        // every field keeps the height it needs beside it.
        QFile bad(folder->file(QStringLiteral("bad.udl")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("[oledb]\r\nProvider\r\n");
        bad.close();
        named<QLineEdit>(panel, "edtcjport")->setText(QStringLiteral("bad.udl"));
        QString problem;
        QStringList squeezed;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<DataLinkDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            problem = named<QLabel>(dialog, "lblproblem")->text();
            if (auto* label = qobject_cast<QLabel*>(dialog->findChild<QFormLayout*>()->labelForField(
                    named<QComboBox>(dialog, "cbxprovider"))))
                labels = QStringList{label->text()};
            for (QWidget* field : {static_cast<QWidget*>(named<QComboBox>(dialog, "cbxprovider")),
                                   static_cast<QWidget*>(named<QLineEdit>(dialog, "edtsource")),
                                   static_cast<QWidget*>(named<QPushButton>(dialog, "btnsource")),
                                   static_cast<QWidget*>(named<QLineEdit>(dialog, "edtpassword")),
                                   static_cast<QWidget*>(named<QLabel>(dialog, "lblproblem"))})
                if (field->height() < field->minimumSizeHint().height())
                    squeezed << field->objectName();
            dialog->reject();
        });
        panel->btntestClick();
        const QString reason =
            Fdata->GetMsg(QStringLiteral("0234")).replace(QStringLiteral("%s"), QStringLiteral("Provider"));
        QVERIFY2(problem.contains(reason), qPrintable(problem));
        QCOMPARE(labels, QStringList{QStringLiteral("提供程序:")});
        QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QLatin1Char(' '))));
    }
};

MVDJ_TEST_MAIN(TestProjects)
#include "test_projects.moc"
