#include "AppTestMain.h"
#include "Application.h"
#include "Basedata.h"
#include "Clipboard.h"
#include "Database.h"
#include "ListForm.h"
#include "ListWindowSupport.h"
#include "PasteParser.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Upsnteam.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(Rows)

namespace {

const QString kItem = QStringLiteral("2026001");

QStringList teamNames() {
    QStringList out;
    QSqlQuery q = Sql::run(Database::ado,
                           QStringLiteral("select ct_index, ct_sort, ct_team from psnteam where ct_file=? "
                                          "order by ct_index"),
                           {kItem});
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char('/') +
                   q.value(2).toString();
    return out;
}

} // namespace

class TestPaste : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;

private slots:
    // ---- the cell rules, without a window ----
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fields");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("incomplete");
        const auto s = [](const char* t) { return QString::fromUtf8(t); };
        QTest::newRow("surplus cells start new rows")
            << s("A\tB\r\nC") << 1 << Rows{L({"A"}), L({"B"}), L({"C"})} << QStringList();
        QTest::newRow("two fields: C has no line end")
            << s("A\tB\r\nC") << 2 << Rows{L({"A", "B"})} << L({"C"});
        QTest::newRow("trailing CR LF adds no row")
            << s("A\r\nB\r\n") << 1 << Rows{L({"A"}), L({"B"})} << QStringList();
        QTest::newRow("empty line adds an empty row")
            << s("A\r\n\r\nB") << 1 << Rows{L({"A"}), L({""}), L({"B"})} << QStringList();
        QTest::newRow("empty line, two fields")
            << s("A\tx\r\n\r\nB\ty\r\n") << 2 << Rows{L({"A", "x"}), L({""}), L({"B", "y"})} << QStringList();
        QTest::newRow("lone LF stays in the cell")
            << s("A\nB\r\nC") << 1 << Rows{L({"A\nB"}), L({"C"})} << QStringList();
        QTest::newRow("LF at the cell's ends is trimmed")
            << s("\nA\n\tB") << 2 << Rows{L({"A", "B"})} << QStringList();
        QTest::newRow("blanks and control characters trimmed")
            << s("  A \x01\t\x7f B\x1f\r\n") << 2 << Rows{L({"A", "B"})} << QStringList();
        QTest::newRow("surplus cells, two fields")
            << s("A\tB\tC\r\nD\tE") << 2 << Rows{L({"A", "B"}), L({"C"}), L({"D", "E"})} << QStringList();
        QTest::newRow("empty cells between tabs")
            << s("A\t\tB") << 3 << Rows{L({"A", "", "B"})} << QStringList();
        QTest::newRow("a lone CR is text") << s("A\rB") << 1 << Rows{L({"A\rB"})} << QStringList();
        QTest::newRow("tab after the last field") << s("A\t") << 1 << Rows{L({"A"})} << QStringList();
        QTest::newRow("nothing") << QString() << 1 << Rows{} << QStringList();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(int, fields);
        QFETCH(Rows, rows);
        QFETCH(QStringList, incomplete);
        const PasteParser::Result result = PasteParser::parse(text, fields);
        QCOMPARE(result.rows, rows);
        QCOMPARE(result.incomplete, incomplete);
    }

    // Text from Linux programs ends its lines with LF alone; text holding CR LF keeps its rules.
    void windowsLineEnds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LF only") << QStringLiteral("A\tx\nB\n") << QStringLiteral("A\tx\r\nB\r\n");
        QTest::newRow("CR LF kept, lone LF stays")
            << QStringLiteral("A\nB\r\nC") << QStringLiteral("A\nB\r\nC");
        QTest::newRow("empty line") << QStringLiteral("A\n\nB") << QStringLiteral("A\r\n\r\nB");
        QTest::newRow("no line end") << QStringLiteral("A\tB") << QStringLiteral("A\tB");
    }
    void windowsLineEnds() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Clipboard::windowsLineEnds(text), expected);
    }

    // ---- pasting into the teams window ----
    void init() {
        if (QByteArray(QTest::currentTestFunction()).startsWith("parse"))
            return;
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        Seed::project(kItem, {{"lt_name", "Test"}});
        Seed::team(kItem, QStringLiteral("01"), {{"ct_sort", "01"}, {"ct_team", "Default"}});
        folder->login(QStringLiteral("ADMIN"), kItem);
        Fmain = new TFmain;
        Fmain->resize(1000, 700);
        Fmain->show();
        Basedata::registerWindows();
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QVERIFY(Fpsnteam);
        Prompt::clearAsked();
    }
    void cleanup() {
        if (!folder)
            return;
        delete Fmain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Fpsnteam, nullptr);
        folder.reset();
    }

    void pasteAddsOneTeamPerLineWrittenAtOnce() {
        QApplication::clipboard()->setText(QStringLiteral("Red\r\n  Blue \r\nGreen\r\n"));
        actionOf(Fpsnteam, "at_Paste")->trigger();
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNo));
        QVERIFY(Prompt::asked().at(0).text.endsWith(QStringLiteral("1.組別名稱")));
        QCOMPARE(teamNames(), (L({"01/01/Default", "02/02/Red", "03/03/Blue", "04/04/Green"})));
        QCOMPARE(queryOf(Fpsnteam)->recordCount(), 4);
        QVERIFY(!queryOf(Fpsnteam)->hasPendingChanges());
        QCOMPARE(named<QueryModel>(Fpsnteam, "ds")->rowCount(), 4);
        QCOMPARE(Fpsnteam->footerText(QStringLiteral("ct_sort")), QStringLiteral("Count:4"));
        QCOMPARE(queryOf(Fpsnteam)->recNo(), 0);
        QVERIFY(gridOf(Fpsnteam)->updatesEnabled());
    }

    // A list copied from a Linux editor gives one row per line, not one row holding the list.
    void pasteFromLinuxLineEnds() {
        QApplication::clipboard()->setText(QStringLiteral("Red\nBlue\nGreen\n"));
        actionOf(Fpsnteam, "at_Paste")->trigger();
        QCOMPARE(teamNames(), (L({"01/01/Default", "02/02/Red", "03/03/Blue", "04/04/Green"})));
    }

    // Paste obeys the field sizes that typing in the edit panel obeys: a cell longer than its
    // field (team names hold 20 characters) keeps its first characters, never half of one.
    void pastedCellsAreCutToTheFieldSize() {
        const QString emoji = QString::fromUtf8("😀");
        QApplication::clipboard()->setText(QString(10000, QLatin1Char('x')) + QStringLiteral("\r\n") +
                                           QString(19, QLatin1Char('y')) + emoji + QStringLiteral("z\r\n") +
                                           QString(18, QLatin1Char('w')) + emoji + QStringLiteral("\r\n"));
        actionOf(Fpsnteam, "at_Paste")->trigger();
        QCOMPARE(teamNames(),
                 (QStringList{QStringLiteral("01/01/Default"),
                              QStringLiteral("02/02/") + QString(20, QLatin1Char('x')),
                              QStringLiteral("03/03/") + QString(19, QLatin1Char('y')),
                              QStringLiteral("04/04/") + QString(18, QLatin1Char('w')) + emoji}));
        QCOMPARE(named<QLineEdit>(Fpsnteam, "ctename")->maxLength(), 20);
    }

    // Every box of the edit panel with a length limit drops a character that would not fit
    // whole, and what is saved is whole characters.
    void editBoxesKeepWholeCharacters() {
        const QString emoji = QString::fromUtf8("😀");
        int checked = 0;
        whileHosted([&] {
            for (QLineEdit* box : named<QWidget>(Fpsnteam, "PanTmp")->findChildren<QLineEdit*>()) {
                if (box->isReadOnly() || box->maxLength() >= 32767)
                    continue;
                ++checked;
                const int limit = box->maxLength();
                box->clear();
                box->insert(QString(limit - 1, QLatin1Char('a')) + emoji);
                QCOMPARE(box->text(), QString(limit - 1, QLatin1Char('a')));
                box->clear();
                box->insert(QString(limit - 2, QLatin1Char('b')) + emoji);
                QCOMPARE(box->text(), QString(limit - 2, QLatin1Char('b')) + emoji);
            }
            named<QPushButton>(Fpsnteam, "btnSave")->click();
        });
        actionOf(Fpsnteam, "at_new")->trigger();
        QVERIFY(checked > 0);
        QVERIFY(teamNames().last().endsWith(QLatin1Char('/') + QString(18, QLatin1Char('b')) + emoji));
    }

    // The question comes first; No, or an empty clipboard after Yes, changes nothing.
    void questionBeforeTheClipboard() {
        QApplication::clipboard()->clear();
        actionOf(Fpsnteam, "at_Paste")->trigger();
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(teamNames(), L({"01/01/Default"}));

        QApplication::clipboard()->setText(QStringLiteral("Red"));
        Prompt::setNextAnswer(Prompt::IdNo);
        actionOf(Fpsnteam, "at_Paste")->trigger();
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(teamNames(), L({"01/01/Default"}));
        QCOMPARE(queryOf(Fpsnteam)->recordCount(), 1);
    }

    // A row that cannot be written ends the paste: the rows before it stay, it and the
    // rest are dropped, the grid shows the rows again and the error is shown.
    void failingRowKeepsTheRowsBefore() {
        Sql::exec(Database::ado,
                  QStringLiteral("create trigger no_bad before insert on psnteam when new.ct_team = 'BAD' "
                                 "begin select raise(abort, 'refused'); end"));
        QApplication::clipboard()->setText(QStringLiteral("Red\r\nBlue\r\nBAD\r\nGreen\r\n"));
        // The action's guard shows the error; nothing escapes from the trigger.
        QVERIFY(runGuarded([] { actionOf(Fpsnteam, "at_Paste")->trigger(); }));
        QCOMPARE(teamNames(), (L({"01/01/Default", "02/02/Red", "03/03/Blue"})));
        QCOMPARE(queryOf(Fpsnteam)->recordCount(), 3);
        QVERIFY(!queryOf(Fpsnteam)->hasPendingChanges());
        QCOMPARE(queryOf(Fpsnteam)->state(), Query::State::Browse);
        QCOMPARE(named<QueryModel>(Fpsnteam, "ds")->rowCount(), 3);
        QVERIFY(gridOf(Fpsnteam)->updatesEnabled());
        QCOMPARE(Prompt::asked().last().kind, QStringLiteral("error"));
        QVERIFY(Prompt::asked().last().text.contains(QStringLiteral("refused")));
    }
};

MVDJ_TEST_MAIN(TestPaste)

#include "test_paste.moc"
