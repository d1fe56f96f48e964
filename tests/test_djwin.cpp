#include "AppTestMain.h"
#include "Application.h"
#include "CalcEdit.h"
#include "Catalogue.h"
#include "Database.h"
#include "ListWindowSupport.h"
#include "PasteLoop.h"
#include "Prompt.h"
#include "Redeem.h"
#include "Redemption.h"
#include "Seed.h"
#include "Session.h"
#include "Sql.h"
#include "Udjwin.h"
#include "Umain.h"
#include "Utemp.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The winners window: the paste that forms a draw batch, the level and number checks of
// the edit panel and before saving, the edit panel's keys, and the find on the batch.

namespace {

const QString& kItem = ProjectFixture::item;

void addWinner(const QString& num, const QString& level, const QVariant& batch, const QVariant& order,
               const QString& lvidx = QStringLiteral("01")) {
    Seed::winner(kItem, num,
                 {{"jw_level", level},
                  {"jw_lvidx", lvidx},
                  {"jw_idxtime", batch},
                  {"jw_idxsort", order},
                  {"jw_invalid", ""}});
}

// The project's winners: "level index/level/number/batch/order/invalid" ("<null>" for NULL).
QStringList winners() {
    QStringList out;
    QSqlQuery q = Sql::run(Database::ado,
                           QStringLiteral("select ifnull(jw_lvidx, '<null>'), jw_level, jw_num, jw_idxtime, "
                                          "jw_idxsort, ifnull(jw_invalid, '<null>') from win_rut "
                                          "where jw_file=? order by jw_idxtime, jw_idxsort, jw_num"),
                           {kItem});
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

TFdjwin* openWinners() {
    TFmain::runOpener(QStringLiteral("at_win_mana"));
    return Fdjwin;
}

void paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    Prompt::setNextAnswer(Prompt::IdYes);
    // As from the tool bar: an error ends in the event loop's error box.
    runGuarded([] { actionOf(Fdjwin, "at_Paste")->trigger(); });
}

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// A box shown with its caption and flags: "text|caption|flags".
QString box(const Prompt::Asked& a) {
    return a.text + QLatin1Char('|') + a.caption + QLatin1Char('|') + QString::number(a.flags);
}
QString box(const QString& code, const QStringList& args) {
    return CatalogueText(code, args) + QLatin1Char('|') + CatalogueText(QStringLiteral("011")) +
           QLatin1Char('|') + QString::number(Prompt::WarningOk);
}

} // namespace

class TestDjwin : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>();
        Session::current()->username = QStringLiteral("Admin");
        Redemption::registerWindows();
        Seed::prize(kItem, QStringLiteral("01"), {{"jx_level", "Gold"}});
        Seed::prize(kItem, QStringLiteral("02"), {{"jx_level", "Silver"}});
        Seed::prize(QStringLiteral("other"), QStringLiteral("03"), {{"jx_level", "Tin"}});
        for (const char* num : {"A001", "A002", "A003"})
            Seed::name(kItem, QString::fromLatin1(num));
        Seed::name(QStringLiteral("other"), QStringLiteral("Q1"));
        Prompt::clearAsked();
    }
    void cleanup() {
        fx.reset();
        QCOMPARE(Fdjwin, nullptr);
    }

    // A paste forms one new batch above the project's highest, ordered as pasted; the
    // level key is looked up among the prizes. A line without a number is refused, the paste
    // goes on, and one message at the end names the refused lines.
    void pasteFormsABatch_data() {
        QTest::addColumn<QStringList>("existing"); // "number/batch"
        QTest::addColumn<int>("batch");
        QTest::newRow("no winners yet") << QStringList() << 1;
        QTest::newRow("highest batch 4") << QStringList{s("B1/4"), s("B2/2")} << 5;
        QTest::newRow("gaps below the highest are not used") << QStringList{s("B1/1"), s("B2/7")} << 8;
        QTest::newRow("winners without a batch") << QStringList{s("B1/-")} << 1;
    }
    void pasteFormsABatch() {
        QFETCH(QStringList, existing);
        QFETCH(int, batch);
        for (const QString& e : existing) {
            const QStringList parts = e.split(QLatin1Char('/'));
            addWinner(parts.at(0), s("Gold"), parts.at(1) == QLatin1String("-") ? QVariant() : parts.at(1),
                      QVariant(1));
        }
        Seed::winner(QStringLiteral("other"), QStringLiteral("X"), {{"jw_idxtime", 99}});
        TFdjwin* form = openWinners();
        paste(s("Silver\tA002\r\nGold\r\nTin\tZ77\r\nGold\t \r\nGold\tA001\r\n"));
        QCOMPARE(Prompt::asked().size(), 2); // the paste question, then the refused lines
        QCOMPARE(Prompt::asked().at(1).text, CatalogueText(QStringLiteral("0112"), {s("2, 4")}));
        QCOMPARE(Prompt::asked().at(1).caption, CatalogueText(QStringLiteral("010")));
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningOk));
        const QString b = QString::number(batch);
        QStringList pasted = winners().mid(static_cast<int>(existing.size()));
        QCOMPARE(pasted,
                 QStringList({s("02/Silver/A002/") + b + s("/1/"), s("<null>/Tin/Z77/") + b + s("/2/"),
                              s("01/Gold/A001/") + b + s("/3/")}));
        QCOMPARE(queryOf(form)->recordCount(), static_cast<int>(existing.size()) + 3);
        QVERIFY(!queryOf(form)->hasPendingChanges());
        // A new winner is valid for the redemption window (an empty jw_invalid, not NULL).
        QVERIFY(Redeem(Database::ado, kItem).findValidWinner(s("A002"), nullptr, nullptr));
    }

    // A number holding a control character (NUL, ESC, a line break inside its cell) is a
    // malformed line: skipped and named at the end, beside the lines without a number.
    // Control characters at a cell's ends are trimmed as blanks are.
    void controlCharactersMakeAMalformedLine() {
        openWinners();
        const QString text = s("Gold\tA\x1b"
                               "1\r\nGold\tA001\r\nGold\tB") +
                             QChar(0) +
                             s("2\r\nSilver\r\nGold\t\x1b"
                               "A002\x07\r\nGold\tC\nD\r\nGold\tA003\x7f"
                               "9\r\n");
        paste(text);
        QCOMPARE(Prompt::askedTexts().mid(1),
                 QStringList({CatalogueText(QStringLiteral("0394"), {s("1, 3, 6, 7")}),
                              CatalogueText(QStringLiteral("0112"), {s("4")})}));
        QCOMPARE(winners(), QStringList({s("01/Gold/A001/1/1/"), s("01/Gold/A002/1/2/")}));
    }

    // A long paste shows its progress over the window; Stop ends it after the row being
    // written and keeps the rows written before, saying how far it came.
    void longPasteShowsProgressAndStops() {
        TFdjwin* form = openWinners();
        PasteLoop::setProgressDelay(0);
        const int lines = 20000;
        QString text;
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("Gold\tN%1\r\n").arg(i, 5, 10, QLatin1Char('0'));
        int seenAt = -1;
        QTimer poll;
        connect(&poll, &QTimer::timeout, form, [&] {
            auto* box = form->findChild<QProgressDialog*>(QStringLiteral("pasteProgress"));
            if (seenAt >= 0 || !box || !box->isVisible() || box->value() < 50)
                return;
            seenAt = box->value();
            QCOMPARE(box->windowTitle(), form->windowTitle());
            QCOMPARE(box->labelText(), CatalogueText(QStringLiteral("0395"),
                                                     {QString::number(seenAt), QString::number(lines)}));
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        });
        poll.start(5);
        paste(text);
        poll.stop();
        PasteLoop::setProgressDelay(400);
        QVERIFY(seenAt >= 50);
        const int stored = static_cast<int>(winners().size());
        QVERIFY2(stored >= seenAt && stored < lines, qPrintable(QString::number(stored)));
        QCOMPARE(Prompt::askedTexts().mid(1),
                 QStringList{CatalogueText(QStringLiteral("0397"),
                                           {QString::number(stored), QString::number(lines - stored)})});
        QCOMPARE(queryOf(form)->recordCount(), stored);
        QVERIFY(!queryOf(form)->hasPendingChanges());
    }

    // The list of skipped lines fits a box of any screen: the first lines and how many there
    // are, the whole list behind the details button.
    void longListOfSkippedLinesFitsTheBox() {
        openWinners();
        QString text;
        QStringList all;
        for (int i = 1; i <= 5000; ++i) {
            text += QStringLiteral("Gold\t\r\n");
            all << QString::number(i);
        }
        paste(text + QStringLiteral("Gold\tA001\r\n"));
        QCOMPARE(Prompt::asked().size(), 2);
        const Prompt::Asked shown = Prompt::asked().at(1);
        const QString first = all.mid(0, 20).join(s(", "));
        QCOMPARE(shown.text, CatalogueText(QStringLiteral("0112"),
                                           {CatalogueText(QStringLiteral("0393"), {first, s("5000")})}));
        QCOMPARE(shown.detail, all.join(s(", ")));
        QCOMPARE(winners().size(), 1);
    }

    // A number is a winner at most once per project: the paste stops at a number already
    // won, keeping the rows before it; the save refuses it with "0096".
    void aNumberWinsOnce() {
        addWinner(s("A001"), s("Gold"), 1, 1);
        TFdjwin* form = openWinners();
        paste(s("Gold\tA002\r\nSilver\ta001\r\nGold\tA003\r\n"));
        QCOMPARE(Prompt::asked().last().kind, s("error"));
        QCOMPARE(Prompt::asked().last().text, CatalogueText(QStringLiteral("0096"), {s("a001")}));
        QCOMPARE(winners(), QStringList({s("01/Gold/A001/1/1/"), s("01/Gold/A002/2/1/")}));
        QCOMPARE(queryOf(form)->recordCount(), 2);

        Prompt::clearAsked();
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctejxlevel"), QStringLiteral("Gold"));
            named<QLineEdit>(form, "ctejwnum")->setFocus();
            QTest::keyClicks(named<QLineEdit>(form, "ctejwnum"), QStringLiteral("A002"));
            click(named<QPushButton>(form, "btnSave"));
            QCOMPARE(Prompt::asked().size(), 1);
            QCOMPARE(box(Prompt::asked().at(0)), box(QStringLiteral("0096"), {s("A002")}));
            QCOMPARE(focused(), named<QLineEdit>(form, "ctejwnum"));
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(winners().size(), 2);

        // Editing a winner keeps its own number: no refusal.
        QVERIFY(queryOf(form)->locate(QStringLiteral("jw_num"), s("A002")));
        Prompt::clearAsked();
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctermk"), QStringLiteral("note"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QVERIFY(Prompt::asked().isEmpty());
        QCOMPARE(
            Sql::scalar(Database::ado, QStringLiteral("select jw_remark from win_rut where jw_num='A002'"))
                .toString(),
            s("note"));
    }

    // The editors accept a prize level of the project and a number of its name list, show
    // them as stored and set the level key; anything else is refused with "0070" or "0071"
    // and the editor keeps the focus.
    void editorChecks_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refusal"); // the code, or empty
        QTest::addColumn<QString>("lvidx");
        QTest::newRow("a level") << "ctejxlevel"
                                 << "Silver"
                                 << "Silver"
                                 << ""
                                 << "02";
        QTest::newRow("a level in other case with blanks") << "ctejxlevel"
                                                           << " gOLD "
                                                           << "Gold"
                                                           << ""
                                                           << "01";
        QTest::newRow("a level of another project") << "ctejxlevel"
                                                    << "Tin"
                                                    << ""
                                                    << "0070"
                                                    << "";
        QTest::newRow("a number") << "ctejwnum"
                                  << "A001"
                                  << "A001"
                                  << ""
                                  << "";
        QTest::newRow("a number in other case with blanks") << "ctejwnum"
                                                            << " a003"
                                                            << "A003"
                                                            << ""
                                                            << "";
        QTest::newRow("a number of another project") << "ctejwnum"
                                                     << "Q1"
                                                     << ""
                                                     << "0071"
                                                     << "";
    }
    void editorChecks() {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        QFETCH(QString, lvidx);
        TFdjwin* form = openWinners();
        auto* edit = form->findChild<QLineEdit*>(editor);
        whileHosted([=] {
            edit->setFocus();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return); // the host moves on
            QCOMPARE(edit->text(), shown);
            const QString field = editor == QLatin1String("ctejxlevel") ? s("jw_level") : s("jw_num");
            QCOMPARE(queryOf(form)->text(field), shown);
            QCOMPARE(queryOf(form)->text(s("jw_lvidx")), lvidx);
            if (refusal.isEmpty()) {
                QVERIFY(Prompt::asked().isEmpty());
                QVERIFY(focused() != edit);
            } else {
                QCOMPARE(Prompt::asked().size(), 1);
                QCOMPARE(box(Prompt::asked().at(0)), box(refusal, {typed}));
                QCOMPARE(focused(), edit);
            }
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QVERIFY(winners().isEmpty());
    }

    // A new winner by hand: stored with its level key, creator, date and an empty invalid
    // flag, without a batch unless typed.
    void newWinnerByHand() {
        TFdjwin* form = openWinners();
        whileHosted([form] {
            QCOMPARE(focused(), named<QLineEdit>(form, "ctejxlevel"));
            QTest::keyClicks(named<QLineEdit>(form, "ctejxlevel"), QStringLiteral("gold"));
            QTest::keyClick(named<QLineEdit>(form, "ctejxlevel"), Qt::Key_Return);
            QTest::keyClicks(named<QLineEdit>(form, "ctejwnum"), QStringLiteral("a001"));
            QTest::keyClick(named<QLineEdit>(form, "ctejwnum"), Qt::Key_Return);
            QCOMPARE(focused(), named<CalcEdit>(form, "cceidxtime"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_new")->trigger();
        QVERIFY(Prompt::asked().isEmpty());
        QCOMPARE(winners(), QStringList{s("01/Gold/A001///")});
        QSqlQuery q =
            Sql::run(Database::ado,
                     QStringLiteral("select jw_createname, jw_createdate from win_rut where jw_num='A001'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), s("Admin"));
        QCOMPARE(q.value(1).toDateTime().date(), QDate::currentDate());
        QVERIFY(Redeem(Database::ado, kItem).findValidWinner(s("A001"), nullptr, nullptr));
    }

    // The checks before saving: required fields, the level among the prizes, the number in
    // the name list; each refusal keeps the host open on its editor.
    void checksBeforeSaving_data() {
        QTest::addColumn<QString>("level"); // the stored row's level and number
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("editor");
        QTest::newRow("level not a prize of the project") << "Tin"
                                                          << "A001"
                                                          << "0070"
                                                          << "Tin"
                                                          << "ctejxlevel";
        QTest::newRow("number not in the name list") << "Gold"
                                                     << "Q1"
                                                     << "0071"
                                                     << "Q1"
                                                     << "ctejwnum";
    }
    void checksBeforeSaving() {
        QFETCH(QString, level);
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(QString, arg);
        QFETCH(QString, editor);
        addWinner(number, level, 1, 1);
        TFdjwin* form = openWinners();
        whileHosted([=] {
            QTest::keyClicks(named<QLineEdit>(form, "ctermk"), QStringLiteral("x"));
            click(named<QPushButton>(form, "btnSave"));
            QCOMPARE(Prompt::asked().size(), 1);
            QCOMPARE(box(Prompt::asked().at(0)), box(code, {arg}));
            QCOMPARE(focused()->objectName(), editor);
            QVERIFY(Ftemp->isVisible());
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(winners(), QStringList{s("01/") + level + QLatin1Char('/') + number + s("/1/1/")});
    }

    // A value the editor refused stops the save it started without a second box; the
    // emptied level then stops the next save at the required-field check.
    void refusedEditorValueStopsTheSave() {
        TFdjwin* form = openWinners();
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctejxlevel"), QStringLiteral("Copper"));
            click(named<QPushButton>(form, "btnSave"));
            QCOMPARE(Prompt::asked().size(), 1);
            QCOMPARE(box(Prompt::asked().at(0)), box(QStringLiteral("0070"), {s("Copper")}));
            QCOMPARE(focused(), named<QLineEdit>(form, "ctejxlevel"));
            QTest::qWait(1); // the event loop goes on
            click(named<QPushButton>(form, "btnSave"));
            QCOMPARE(Prompt::asked().size(), 2);
            QCOMPARE(
                Prompt::asked().at(1).text,
                CatalogueText(QStringLiteral("0064"), {queryOf(form)->field(s("jw_level"))->displayLabel()}));
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QVERIFY(winners().isEmpty());
    }

    // Emptying the level editor empties the level and its key.
    void emptiedLevelEmptiesItsKey() {
        addWinner(s("A001"), s("Gold"), 1, 1);
        TFdjwin* form = openWinners();
        whileHosted([form] {
            named<QLineEdit>(form, "ctejxlevel")->setFocus();
            named<QLineEdit>(form, "ctejxlevel")->selectAll();
            QTest::keyClick(named<QLineEdit>(form, "ctejxlevel"), Qt::Key_Delete);
            QTest::keyClick(named<QLineEdit>(form, "ctejxlevel"), Qt::Key_Return);
            QCOMPARE(queryOf(form)->text(s("jw_level")), QString());
            QVERIFY(queryOf(form)->value(s("jw_lvidx")).isNull());
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_edit")->trigger();
        QVERIFY(Prompt::asked().size() == 1); // the cancel question only
    }

    // Keys of the edit panel: the invalid flag's combo moves the focus on Up, Down and Enter
    // without changing its value, and drops its list on PageDown; PageDown in a batch or
    // order box drops the calculator, whose result goes into the box as typed.
    void editPanelKeys() {
        TFdjwin* form = openWinners();
        whileHosted([form] {
            QComboBox* combo = named<QComboBox>(form, "cicbinvalid");
            for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}) {
                combo->setFocus();
                QTest::keyClick(combo, k);
                QCOMPARE(combo->currentIndex(), 0);
                QCOMPARE(focused(), k == Qt::Key_Up
                                        ? static_cast<QWidget*>(named<CalcEdit>(form, "cceidxsort"))
                                        : static_cast<QWidget*>(named<QLineEdit>(form, "ctermk")));
            }
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_PageDown);
            QVERIFY(combo->view()->isVisible());
            combo->hidePopup();

            named<CalcEdit>(form, "cceidxtime")->setFocus();
            QTest::keyClicks(named<CalcEdit>(form, "cceidxtime"), QStringLiteral("3"));
            QTest::keyClick(named<CalcEdit>(form, "cceidxtime"), Qt::Key_PageDown);
            QWidget* calculator = named<CalcEdit>(form, "cceidxtime")->calculator();
            QVERIFY(calculator);
            QTest::keyClicks(calculator, QStringLiteral("*4+2"));
            QTest::keyClick(calculator, Qt::Key_Return);
            QCOMPARE(named<CalcEdit>(form, "cceidxtime")->text(), s("14"));
            named<QLineEdit>(form, "ctejxlevel")->setFocus();
            QTest::keyClicks(named<QLineEdit>(form, "ctejxlevel"), QStringLiteral("Gold"));
            named<QLineEdit>(form, "ctejwnum")->setFocus();
            QTest::keyClicks(named<QLineEdit>(form, "ctejwnum"), QStringLiteral("A001"));
            named<QComboBox>(form, "cicbinvalid")->setFocus();
            QTest::keyClick(named<QComboBox>(form, "cicbinvalid"), Qt::Key_PageDown);
            named<QComboBox>(form, "cicbinvalid")->hidePopup();
            named<QComboBox>(form, "cicbinvalid")->setCurrentIndex(1);
            emit named<QComboBox>(form, "cicbinvalid")->activated(1);
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(winners(), QStringList{s("01/Gold/A001/14//Y")});
    }

    // The find's batch row compares the batch as a number; a row without a batch is not found.
    void findOnTheBatch() {
        addWinner(s("A001"), s("Gold"), 1, 1);
        addWinner(s("A002"), s("Gold"), 2, 1);
        addWinner(s("A003"), s("Gold"), 10, 1);
        addWinner(s("H1"), s("Gold"), QVariant(), QVariant());
        TFdjwin* form = openWinners();
        auto find = [form](const QString& op, const QString& value) {
            whileHosted([=] {
                named<QComboBox>(form, "qryf3")->setCurrentText(op);
                named<QLineEdit>(form, "qryv3")->setText(value);
                click(named<QPushButton>(form, "btnfindok"));
            });
            actionOf(form, "at_find")->trigger();
            QStringList found;
            for (int r = 0; r < queryOf(form)->recordCount(); ++r) {
                queryOf(form)->setRecNo(r);
                found << queryOf(form)->text(s("jw_num"));
            }
            return found;
        };
        QCOMPARE(find(s("="), s("2")), QStringList{s("A002")});
        QCOMPARE(find(s(">="), s("2")), QStringList({s("A002"), s("A003")}));
        QCOMPARE(find(s("<>"), s("1")), QStringList({s("A002"), s("A003")}));
        // A value that is no number finds nothing.
        QCOMPARE(find(s("="), s("x")), QStringList());
        QVERIFY(Prompt::asked().isEmpty());
    }
};

MVDJ_TEST_MAIN(TestDjwin)

#include "test_djwin.moc"
