#include "AppTestMain.h"
#include "Application.h"
#include "Catalogue.h"
#include "Database.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Redemption.h"
#include "Seed.h"
#include "Session.h"
#include "Sql.h"
#include "Udjmana.h"
#include "Umain.h"
#include "Utemp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTime>

namespace {

const QString& kItem = ProjectFixture::item;

void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(Database::ado, sql, params);
}

// Two prize levels; winners W01, W02 (level A), W03 (level B), an invalid winner X01 ("Y"),
// a winner with a NULL invalid flag N01, and a winner W09 of another project.
void seedWinners() {
    Seed::prize(kItem, QStringLiteral("01"),
                {{"jx_level", "A"}, {"jx_caption", "TV"}, {"jx_qty", 2}, {"jx_remark", "big"}});
    Seed::prize(kItem, QStringLiteral("02"),
                {{"jx_level", "B"}, {"jx_caption", "Pen"}, {"jx_qty", 10}, {"jx_remark", "small"}});
    const char* rows[][4] = {
        {"W01", "01", "A", ""}, {"W02", "01", "A", ""}, {"W03", "02", "B", ""}, {"X01", "01", "A", "Y"}};
    for (const auto& r : rows)
        Seed::winner(kItem, s(r[0]), {{"jw_lvidx", r[1]}, {"jw_level", r[2]}, {"jw_invalid", r[3]}});
    Seed::winner(kItem, QStringLiteral("N01"),
                 {{"jw_lvidx", "01"}, {"jw_level", "A"}, {"jw_invalid", QVariant()}});
    Seed::winner(QStringLiteral("other"), QStringLiteral("W09"),
                 {{"jw_lvidx", "01"}, {"jw_level", "A"}, {"jw_invalid", ""}});
}

void addRecord(int index, const QString& number, const QString& level = QStringLiteral("A"),
               const QString& user = QStringLiteral("Boss")) {
    Seed::record(kItem, index,
                 {{"dr_num", number},
                  {"dr_level", level},
                  {"dr_createname", user},
                  {"dr_createdate", "2026-01-02 00:00:00"},
                  {"dr_createtime", "09:30"}});
}

// The project's records as "index/number/level", by running number.
QStringList records() {
    QStringList out;
    QSqlQuery q = Sql::run(Database::ado,
                           QStringLiteral("select dr_index, dr_num, dr_level from dj_rut where dr_file=? "
                                          "order by dr_index"),
                           {kItem});
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char('/') +
                   q.value(2).toString();
    return out;
}

TFdjmana* openRecords() {
    TFmain::runOpener(QStringLiteral("at_djmana"));
    return Fdjmana;
}

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types a number into the edit panel's number box and leaves it, as a user tabbing on.
void typeNumber(TFdjmana* form, const QString& number) {
    named<QLineEdit>(form, "ctenum")->setFocus();
    named<QLineEdit>(form, "ctenum")->selectAll();
    if (number.isEmpty())
        QTest::keyClick(named<QLineEdit>(form, "ctenum"), Qt::Key_Delete);
    else
        QTest::keyClicks(named<QLineEdit>(form, "ctenum"), number);
    named<QLineEdit>(form, "cteverify")->setFocus();
}

QStringList prizeGroup(TFdjmana* form) {
    return {named<QLineEdit>(form, "ctejxlevel")->text(), named<QLineEdit>(form, "ctejxcaption")->text(),
            named<QLineEdit>(form, "ctejxqty")->text(), named<QLineEdit>(form, "ctejxrmk")->text()};
}

// Adds one record through the edit panel.
void addByHand(TFdjmana* form, const QString& number) {
    whileHosted([form, number] {
        typeNumber(form, number);
        click(named<QPushButton>(form, "btnSave"));
    });
    actionOf(form, "at_new")->trigger();
}

void paste(TFdjmana* form, const QString& text) {
    QApplication::clipboard()->setText(text);
    actionOf(form, "at_Paste")->trigger(); // the question "0069" is answered Yes
}

} // namespace

class TestDjmana : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>();
        Redemption::registerWindows();
        seedWinners();
        Session::current()->username = QStringLiteral("Admin Name");
    }
    void cleanup() {
        fx.reset();
        QCOMPARE(Fdjmana, nullptr);
    }

    void rowsOfTheWindow() {
        addRecord(1, QStringLiteral("W01"));
        TFdjmana* form = openRecords();
        QCOMPARE(form->windowTitle(), s("兌獎資料"));
        QCOMPARE(queryOf(form)->sql(), s("select * from dj_rut where dr_file=? order by dr_index"));
        QCOMPARE(named<QueryModel>(form, "ds")->columnCount(), 7);
        QCOMPARE(gridOf(form)->columnWidth(0), 81);
        QCOMPARE(form->footerText(QStringLiteral("dr_index")), s("Count:1"));
        QCOMPARE(form->pasteHint(), s("1.兌獎號碼"));
        // The design's width; the height grows where the fonts need it. Every box of the panel
        // keeps its full height, one below the other.
        QCOMPARE(named<QWidget>(form, "PanTmp")->width(), 370);
        QVERIFY(named<QWidget>(form, "PanTmp")->height() >= 270);
        whileHosted([form] {
            int bottom = -1;
            for (QLineEdit* box :
                 {named<QLineEdit>(form, "ctenum"), named<QLineEdit>(form, "cteverify"),
                  named<QLineEdit>(form, "ctejxlevel"), named<QLineEdit>(form, "ctejxcaption"),
                  named<QLineEdit>(form, "ctejxqty"), named<QLineEdit>(form, "ctejxrmk")}) {
                const QRect r(box->mapTo(named<QWidget>(form, "PanTmp"), QPoint(0, 0)), box->size());
                QVERIFY2(r.height() >= box->minimumSizeHint().height(), qPrintable(box->objectName()));
                QVERIFY2(r.top() > bottom, qPrintable(box->objectName()));
                bottom = r.bottom();
            }
            Ftemp->done(QDialog::Rejected);
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(findRowCount(form), 4);
        QVERIFY(named<QGroupBox>(form, "gb1")->isAncestorOf(named<QLineEdit>(form, "ctenum")));
        QVERIFY(named<QGroupBox>(form, "gb2")->isAncestorOf(named<QLineEdit>(form, "ctejxlevel")));
        QCOMPARE(named<QLineEdit>(form, "ctejxlevel")->focusPolicy(), Qt::NoFocus);
    }

    // The running number is the project's highest stored number + 1: 1 for the first record,
    // the number of a deleted highest record is given again, a deleted middle record leaves
    // a gap. Records of another project do not count.
    void runningNumbers() {
        Seed::record(QStringLiteral("other"), 40, {{"dr_num", "W09"}});
        TFdjmana* form = openRecords();
        addByHand(form, QStringLiteral("W01"));
        QCOMPARE(records(), L({"1/W01/A"}));

        exec(QStringLiteral("delete from dj_rut where dr_file=?"), {kItem});
        for (int i = 1; i <= 5; ++i)
            addRecord(i, QStringLiteral("R%1").arg(i));
        actionOf(form, "at_Refrech")->trigger();
        QVERIFY(queryOf(form)->locate(QStringLiteral("dr_index"), 5));
        Prompt::setNextAnswer(Prompt::IdYes);
        actionOf(form, "at_delete")->trigger();
        addByHand(form, QStringLiteral("W02"));
        QCOMPARE(records(), L({"1/R1/A", "2/R2/A", "3/R3/A", "4/R4/A", "5/W02/A"}));

        QVERIFY(queryOf(form)->locate(QStringLiteral("dr_index"), 3));
        Prompt::setNextAnswer(Prompt::IdYes);
        actionOf(form, "at_delete")->trigger();
        paste(form, QStringLiteral("W03"));
        QCOMPARE(records(), L({"1/R1/A", "2/R2/A", "4/R4/A", "5/W02/A", "6/W03/B"}));
    }

    // A record added by hand carries the user's name, today's date and the time of the
    // append (set before the save); the number as the winners list holds it is stored, and
    // the prize group shows the winner's prize.
    void addByHandStampsAndChecks() {
        TFdjmana* form = openRecords();
        QString stampedTime;
        QTime before;
        whileHosted([&] {
            QCOMPARE(queryOf(form)->state(), Query::State::Insert);
            stampedTime = queryOf(form)->text(QStringLiteral("dr_createtime"));
            QCOMPARE(queryOf(form)->text(QStringLiteral("dr_createname")), s("Admin Name"));
            QVERIFY(queryOf(form)->value(QStringLiteral("dr_index")).isNull());
            QCOMPARE(prizeGroup(form), L({"", "", "", ""}));
            typeNumber(form, QStringLiteral(" w02 "));
            QCOMPARE(named<QLineEdit>(form, "ctenum")->text(), s("W02"));
            QCOMPARE(prizeGroup(form), L({"A", "TV", "2", "big"}));
            QTest::keyClicks(named<QLineEdit>(form, "cteverify"), QStringLiteral("v-1"));
            click(named<QPushButton>(form, "btnSave"));
        });
        before = QTime::currentTime();
        actionOf(form, "at_new")->trigger();
        QCOMPARE(records(), L({"1/W02/A"}));
        QSqlQuery q = Sql::run(Database::ado,
                               QStringLiteral("select dr_createname, dr_createdate, dr_createtime, dr_verify "
                                              "from dj_rut where dr_file=?"),
                               {kItem});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), s("Admin Name"));
        QCOMPARE(q.value(1).toString().left(10), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(q.value(2).toString(), stampedTime);
        QVERIFY(QTime::fromString(stampedTime, QStringLiteral("HH:mm")).isValid());
        QVERIFY(qAbs(QTime::fromString(stampedTime, QStringLiteral("HH:mm")).secsTo(before)) <= 120);
        QCOMPARE(q.value(3).toString(), s("v-1"));
    }

    // A number that is no valid winner of the project is refused by the number box with
    // "0072" and the typed text; the box, the number, the level and the prize group are
    // emptied, and the save then stops at the required number ("0064").
    void numberRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("not a winner") << s("Z99");
        QTest::newRow("invalid flag Y") << s("X01");
        QTest::newRow("invalid flag NULL") << s("N01");
        QTest::newRow("a winner of another project") << s("W09");
        QTest::newRow("blanks only") << s("  ");
    }
    void numberRefused() {
        QFETCH(QString, typed);
        TFdjmana* form = openRecords();
        whileHosted([&] {
            typeNumber(form, QStringLiteral("W01"));
            QCOMPARE(prizeGroup(form).at(0), s("A"));
            Prompt::clearAsked();
            typeNumber(form, typed);
            QCOMPARE(Prompt::asked().size(), 1);
            QCOMPARE(Prompt::asked().at(0).text, CatalogueText(QStringLiteral("0072"), {typed}));
            QCOMPARE(Prompt::asked().at(0).caption, CatalogueText(QStringLiteral("010")));
            QCOMPARE(named<QLineEdit>(form, "ctenum")->text(), QString());
            QCOMPARE(queryOf(form)->text(QStringLiteral("dr_num")), QString());
            QCOMPARE(queryOf(form)->text(QStringLiteral("dr_level")), QString());
            QCOMPARE(prizeGroup(form), L({"", "", "", ""}));
            click(named<QPushButton>(form, "btnSave"));
            QVERIFY(Ftemp->isVisible());
            QCOMPARE(Prompt::asked().last().text, CatalogueText(QStringLiteral("0064"), {s("兌獎號碼")}));
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(records(), QStringList());
    }

    // A number is recorded once per project: a second record of it is refused, naming the
    // number and the running number of its record, typed (in any letter case) or pasted.
    // A record keeps its own number when edited.
    void numberRecordedTwiceRefused() {
        addRecord(7, QStringLiteral("W01"));
        TFdjmana* form = openRecords();
        whileHosted([&] {
            typeNumber(form, QStringLiteral("w01"));
            QCOMPARE(Prompt::asked().size(), 1);
            QCOMPARE(Prompt::asked().at(0).text, CatalogueText(QStringLiteral("0094"), {s("W01"), s("7")}));
            QVERIFY(Prompt::asked().at(0).text.contains(QStringLiteral("W01")));
            QCOMPARE(named<QLineEdit>(form, "ctenum")->text(), QString());
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();

        Prompt::clearAsked();
        paste(form, QStringLiteral("W01\r\nW02\r\nW02\r\n"));
        QCOMPARE(records(), L({"7/W01/A", "8/W02/A"}));
        QCOMPARE(Prompt::askedTexts().last(), CatalogueText(QStringLiteral("0095"), {s("W01, W02")}));
        QVERIFY(!Prompt::askedTexts().contains(CatalogueText(QStringLiteral("0073"))));

        // Editing the record of W01 and typing its own number again is no second record.
        QVERIFY(queryOf(form)->locate(QStringLiteral("dr_index"), 7));
        Prompt::clearAsked();
        whileHosted([&] {
            typeNumber(form, QStringLiteral("W01"));
            QTest::keyClicks(named<QLineEdit>(form, "cteverify"), QStringLiteral("c"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(Prompt::asked().size(), 0);
        QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("select dr_verify from dj_rut where dr_index=7"))
                     .toString(),
                 s("c"));
    }

    // A record written meanwhile by another program is refused at the save with the same
    // message; the host stays open with the row.
    void numberRecordedMeanwhileRefusedAtSave() {
        TFdjmana* form = openRecords();
        whileHosted([&] {
            typeNumber(form, QStringLiteral("W03"));
            addRecord(1, QStringLiteral("W03"), QStringLiteral("B"));
            click(named<QPushButton>(form, "btnSave"));
            QVERIFY(Ftemp->isVisible());
            QCOMPARE(Prompt::asked().last().text, CatalogueText(QStringLiteral("0094"), {s("W03"), s("1")}));
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(records(), L({"1/W03/B"}));
    }

    // Edit shows the record's prize; another valid number changes the level and the prize
    // group and keeps the running number, the date and the time.
    void editChangesTheNumber() {
        addRecord(3, QStringLiteral("W01"));
        TFdjmana* form = openRecords();
        whileHosted([&] {
            QCOMPARE(prizeGroup(form), L({"A", "TV", "2", "big"}));
            typeNumber(form, QStringLiteral("W03"));
            QCOMPARE(prizeGroup(form), L({"B", "Pen", "10", "small"}));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(records(), L({"3/W03/B"}));
        QCOMPARE(Sql::scalar(Database::ado,
                             QStringLiteral("select dr_createdate || ' ' || dr_createtime from dj_rut"))
                     .toString(),
                 s("2026-01-02 00:00:00 09:30"));
    }

    // Each pasted cell makes one row: valid winners are stored as the winners list holds them
    // and numbered one after the other; refused cells (no valid winner, an empty line) are
    // dropped and "0073" is shown once at the end.
    void pasteDropsRefusedCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("middle line not a winner")
            << s("W01\r\nZ99\r\nw03\r\n") << L({"4/W01/A", "5/W03/B"}) << true;
        QTest::newRow("an empty line") << s("W01\r\n\r\nW02") << L({"4/W01/A", "5/W02/A"}) << true;
        QTest::newRow("invalid flags") << s("X01\tN01\tW02") << L({"4/W02/A"}) << true;
        QTest::newRow("all valid, cells split by tabs")
            << s("W01\tW02") << L({"4/W01/A", "5/W02/A"}) << false;
    }
    void pasteDropsRefusedCells() {
        QFETCH(QString, text);
        QFETCH(QStringList, stored);
        QFETCH(bool, refused);
        addRecord(3, QStringLiteral("R3"));
        TFdjmana* form = openRecords();
        paste(form, text);
        QStringList rows = records();
        QVERIFY(rows.removeAll(QStringLiteral("3/R3/A")) == 1);
        QCOMPARE(rows, stored);
        const QStringList texts = Prompt::askedTexts();
        QCOMPARE(texts.count(CatalogueText(QStringLiteral("0073"))), refused ? 1 : 0);
        if (refused)
            QCOMPARE(Prompt::asked().last().caption, CatalogueText(QStringLiteral("010")));
        // The grid lists the stored rows (nothing dropped lingers in the cache).
        QVERIFY(!queryOf(form)->hasPendingChanges());
        QCOMPARE(queryOf(form)->recordCount(), 1 + stored.size());
    }

    // Find row 4 with "=" lists exactly the records of that user.
    void findByCreator() {
        addRecord(1, QStringLiteral("W01"), QStringLiteral("A"), QStringLiteral("Ann"));
        addRecord(2, QStringLiteral("W02"), QStringLiteral("A"), QStringLiteral("Anne"));
        TFdjmana* form = openRecords();
        whileHosted([form] {
            named<QComboBox>(form, "qryf4")->setCurrentText(QStringLiteral("="));
            named<QLineEdit>(form, "qryv4")->setText(QStringLiteral("Ann"));
            click(named<QPushButton>(form, "btnfindok"));
        });
        actionOf(form, "at_find")->trigger();
        QCOMPARE(queryOf(form)->recordCount(), 1);
        QCOMPARE(queryOf(form)->text(QStringLiteral("dr_num")), s("W01"));
    }
};

MVDJ_TEST_MAIN(TestDjmana)

#include "test_djmana.moc"
