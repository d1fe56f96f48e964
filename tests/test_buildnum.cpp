#include "AppTestMain.h"
#include "BuildPanel.h"
#include "Catalogue.h"
#include "Database.h"
#include "Errors.h"
#include "NumberStore.h"
#include "Prompt.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Ubuildnum.h"
#include "Utemp.h"
#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString project = QStringLiteral("P1");

// The project's numbers in the order they were written; of one team when `team` is given.
QStringList numbers(const QString& team = QString(), const QString& file = project) {
    QSqlQuery q =
        team.isEmpty()
            ? Sql::run(Database::ado,
                       QStringLiteral("select pn_num from psnperson where pn_file = ? order by rowid"),
                       {file})
            : Sql::run(Database::ado,
                       QStringLiteral("select pn_num from psnperson where pn_file = ? and pn_team = ? "
                                      "order by rowid"),
                       {file, team});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void addPerson(const QString& file, const QString& number, const QString& team) {
    Seed::name(file, number, {{"pn_team", team}});
}

QString s(const char* text) {
    return QString::fromUtf8(text);
}

QStringList sl(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// "01", "02", ... up to `last`, zero-filled to `width`.
QStringList range(int first, int last, int width) {
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

} // namespace

class TestBuildnum : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder_;
    QWidget* owner_ = nullptr; // stands in for the name list
    TBuildPanel* panel_ = nullptr;
    QString team_;        // the name list's focused team
    QList<int> progress_; // the values the progress bar took

    void setParameters(const QString& prefix, const QString& suffix, const QString& begin, const QString& end,
                       bool autopad = true, const QString& cleared = QString()) {
        for (QLineEdit* e : {panel_->edtqz, panel_->edthz, panel_->edtbegin, panel_->edtend})
            e->clear();
        QTest::keyClicks(panel_->edtqz, prefix);
        QTest::keyClicks(panel_->edthz, suffix);
        QTest::keyClicks(panel_->edtbegin, begin);
        QTest::keyClicks(panel_->edtend, end);
        panel_->ckbauto->setChecked(autopad);
        for (QCheckBox* box : panel_->GroupBox1->findChildren<QCheckBox*>())
            box->setChecked(!cleared.contains(box->text()));
    }

    void build() {
        progress_.clear();
        QTest::mouseClick(panel_->btnbuild, Qt::LeftButton);
    }

    // Runs the event loop until the build has ended (QTRY's polling would sleep between
    // hand-overs and make a build crawl).
    void waitIdle() {
        if (!panel_->isBuilding())
            return;
        QSignalSpy ended(panel_, &TBuildPanel::buildEnded);
        QVERIFY(ended.wait(60000));
    }

    void buildAndWait() {
        build();
        waitIdle();
    }

    void verifyIdle() {
        QVERIFY(panel_->btnbuild->isEnabled());
        QVERIFY(!panel_->btnstop->isEnabled());
        // The builder has ended and freed itself.
        QTRY_VERIFY(panel_->findChildren<Tbuildnum*>().isEmpty());
    }

private slots:
    void init() {
        folder_ = std::make_unique<TestProgramFolder>();
        folder_->start();
        folder_->login(QStringLiteral("ADMIN"), project);
        for (const QString& team : {QStringLiteral("01"), QStringLiteral("02")})
            Seed::team(project, team,
                       {{"ct_sort", team}, {"ct_team", QString(QStringLiteral("Team ") + team)}});
        team_ = QStringLiteral("01");
        owner_ = new QWidget;
        owner_->resize(600, 400);
        panel_ = new TBuildPanel(owner_);
        panel_->setCurrentTeam([this] { return team_; });
        connect(panel_->pbbuild, &QProgressBar::valueChanged, this, [this](int v) {
            if (v > 0)
                progress_ << v;
        });
        owner_->show();
        Prompt::clearAsked();
    }

    void cleanup() {
        delete owner_;
        owner_ = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folder_.reset();
    }

    void buildsTheRange_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("autopad");
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("progress");

        QList<int> all999;
        for (int i = 1; i <= 999; ++i)
            all999 << i;
        QTest::newRow("1-999 zero-filled")
            << s("") << s("") << s("1") << s("999") << true << s("") << range(1, 999, 3) << all999;
        QTest::newRow("1-999 as they are")
            << s("") << s("") << s("1") << s("999") << false << s("") << range(1, 999, 0) << all999;
        QTest::newRow("9-10 zero-filled")
            << s("") << s("") << s("9") << s("10") << true << s("") << sl({"09", "10"}) << QList<int>{1, 2};
        QList<int> without4;
        for (int i = 1; i <= 20; ++i)
            if (i % 10 != 4)
                without4 << i;
        QStringList numbers4 = range(1, 20, 2);
        numbers4.removeAll(QStringLiteral("04"));
        numbers4.removeAll(QStringLiteral("14"));
        QTest::newRow("digit 4 cleared")
            << s("") << s("") << s("1") << s("20") << true << s("4") << numbers4 << without4;
        QTest::newRow("every digit cleared") << s("") << s("") << s("1") << s("20") << true << s("1234567890")
                                             << QStringList() << QList<int>();
        QTest::newRow("prefix typed in lower case") << s("a") << s("") << s("1") << s("3") << true << s("")
                                                    << sl({"A1", "A2", "A3"}) << QList<int>{1, 2, 3};
        QTest::newRow("blanks trimmed") << s(" x ") << s(" b ") << s("  8 ") << s(" 10 ") << true << s("")
                                        << sl({"X08B", "X09B", "X10B"}) << QList<int>{1, 2, 3};
        QTest::newRow("0999 pads to four")
            << s("") << s("") << s("1") << s("0999") << true << s("") << range(1, 999, 4) << all999;
        QTest::newRow("13 characters: no zero-fill")
            << s("") << s("") << s("9") << s("0000000000012") << true << s("") << sl({"9", "10", "11", "12"})
            << QList<int>{1, 2, 3, 4};
        QTest::newRow("12 characters: twelve digits")
            << s("") << s("") << s("1") << s("000000000002") << true << s("")
            << sl({"000000000001", "000000000002"}) << QList<int>{1, 2};
        QTest::newRow("negative numbers") << s("") << s("") << s("-2") << s("1") << true << s("")
                                          << sl({"-2", "-1", "0", "1"}) << QList<int>{1, 2, 3, 4};
    }

    // Every whole number of the range with an allowed last digit, formatted, in the focused team.
    void buildsTheRange() {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(bool, autopad);
        QFETCH(QString, cleared);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, progress);

        setParameters(prefix, suffix, begin, end, autopad, cleared);
        QCOMPARE(panel_->edtqz->text(), prefix.toUpper());
        buildAndWait();
        QCOMPARE(numbers(QStringLiteral("01")), expected);
        QCOMPARE(numbers(), expected);
        // The bar follows the hand-overs: rising, ending at the last stored number's position.
        QCOMPARE(progress_.isEmpty(), progress.isEmpty());
        if (!progress.isEmpty())
            QCOMPARE(progress_.last(), progress.last());
        QVERIFY(std::is_sorted(progress_.begin(), progress_.end()));
        QCOMPARE(panel_->pbbuild->maximum(), end.trimmed().toInt() - begin.trimmed().toInt() + 1);
        QVERIFY(Prompt::asked().isEmpty());
        verifyIdle();
    }

    // Numbers the project has in any team (letters in any case) are left out; other
    // projects do not count; a second build over the same range adds nothing.
    void existingNumbersAreLeftOut() {
        addPerson(project, QStringLiteral("A05"), QStringLiteral("02"));
        addPerson(project, QStringLiteral("a07"), QStringLiteral("02"));
        addPerson(QStringLiteral("P2"), QStringLiteral("A01"), QStringLiteral("01"));
        int stored = 0;
        connect(panel_, &TBuildPanel::numbersStored, this, [&stored](int count) { stored += count; });

        setParameters(QStringLiteral("a"), QString(), QStringLiteral("1"), QStringLiteral("10"));
        buildAndWait();
        QStringList expected = range(1, 10, 2);
        for (QString& n : expected)
            n.prepend(QLatin1Char('A'));
        expected.removeAll(QStringLiteral("A05"));
        expected.removeAll(QStringLiteral("A07"));
        QCOMPARE(numbers(QStringLiteral("01")), expected);
        QCOMPARE(numbers(QStringLiteral("02")), sl({"A05", "a07"}));
        QCOMPARE(stored, 8);
        QCOMPARE(progress_.last(), 10); // the left-out numbers advance the progress too

        buildAndWait();
        QCOMPARE(numbers().size(), 10);
        QCOMPARE(stored, 8);
        QCOMPARE(numbers(QString(), QStringLiteral("P2")), sl({"A01"}));
        verifyIdle();
    }

    void refusedParameters_data() {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // a message code, or the text the error names
        QTest::addColumn<QString>("focus");

        QTest::newRow("no begin") << s(" ") << s("999") << s("message") << s("0032") << s("edtbegin");
        QTest::newRow("no end") << s("1") << s("") << s("message") << s("0033") << s("edtend");
        QTest::newRow("begin above end") << s("5") << s("3") << s("message") << s("0034") << s("edtend");
        QTest::newRow("begin not a number") << s("abc") << s("10") << s("error") << s("abc") << s("edtbegin");
        QTest::newRow("end with a fraction") << s("1") << s("1.5") << s("error") << s("1.5") << s("edtend");
        QTest::newRow("end beyond 32 bits")
            << s("1") << s("3000000000") << s("error") << s("3000000000") << s("edtend");
        QTest::newRow("hexadecimal") << s("1") << s("0x10") << s("error") << s("0x10") << s("edtend");
    }

    // A refused parameter shows its message, takes the focus to the edit and builds nothing.
    void refusedParameters() {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, focus);

        QApplication::setActiveWindow(owner_);
        QVERIFY(QTest::qWaitForWindowActive(owner_));
        setParameters(QString(), QString(), begin, end);
        panel_->ckbauto->setFocus();
        build();
        QCOMPARE(Prompt::asked().size(), 1);
        const Prompt::Asked asked = Prompt::asked().first();
        QCOMPARE(asked.kind, kind);
        if (kind == QLatin1String("message")) {
            QCOMPARE(asked.text, CatalogueText(text));
            QCOMPARE(asked.caption, CatalogueText(QStringLiteral("010")));
            QCOMPARE(asked.flags, int(Prompt::WarningOk));
        } else {
            QCOMPARE(asked.text, CatalogueText(QStringLiteral("0102"), {text}));
        }
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(!panel_->isBuilding());
        QVERIFY(panel_->btnbuild->isEnabled());
        QTest::qWait(20);
        QVERIFY(numbers().isEmpty());
    }

    // Every number of a build must fit the number's stored width (20 characters): a prefix
    // and suffix that cannot fit with the digits of the range's widest end are refused,
    // naming that number, and nothing is built.
    void numbersMustFitTheirColumn_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("refused"); // the number named, empty when built
        QTest::addColumn<QString>("focus");
        const QString a16(16, QLatin1Char('A'));
        const QString a17(17, QLatin1Char('A'));
        const QString a19(19, QLatin1Char('A'));
        const QString a30(30, QLatin1Char('A'));
        QTest::newRow("30-letter prefix")
            << a30 << s("") << s("1") << s("999") << a30 + s("999") << s("edtqz");
        QTest::newRow("exactly 20") << a19 << s("") << s("1") << s("3") << s("") << s("");
        QTest::newRow("21 by the end's digits")
            << a19 << s("") << s("9") << s("10") << a19 + s("10") << s("edtqz");
        QTest::newRow("suffix alone") << s("") << a19 << s("1") << s("10") << s("10") + a19 << s("edthz");
        QTest::newRow("zero-fill counts")
            << a16 << s("") << s("1") << s("00009") << a16 + s("00009") << s("edtqz");
        QTest::newRow("zero-fill to 20") << a16 << s("") << s("1") << s("0002") << s("") << s("");
        QTest::newRow("a wider negative begin")
            << a17 << s("") << s("-500") << s("5") << a17 + s("-500") << s("edtqz");
    }
    void numbersMustFitTheirColumn() {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, refused);
        QFETCH(QString, focus);

        QApplication::setActiveWindow(owner_);
        QVERIFY(QTest::qWaitForWindowActive(owner_));
        setParameters(prefix, suffix, begin, end);
        buildAndWait();
        if (refused.isEmpty()) {
            QVERIFY(Prompt::asked().isEmpty());
            QVERIFY(!numbers().isEmpty());
            for (const QString& n : numbers())
                QVERIFY2(n.size() <= 20, qPrintable(n));
            return;
        }
        QCOMPARE(Prompt::askedTexts(),
                 QStringList{CatalogueText(QStringLiteral("0392"),
                                           {refused, QString::number(refused.size()), s("20")})});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(numbers().isEmpty());
        QVERIFY(!panel_->isBuilding());
        QVERIFY(panel_->btnbuild->isEnabled());
    }

    // Names go into a team: without one the build is refused before it starts, and a build
    // whose team goes away ends there, storing no name without a team.
    void buildNeedsATeam() {
        team_.clear();
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("5"));
        build();
        QVERIFY(!panel_->isBuilding());
        QCOMPARE(Prompt::askedTexts(), QStringList{CatalogueText(QStringLiteral("0391"))});

        team_ = QStringLiteral("01");
        panel_->handOverLimit = 10;
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("900000"));
        Prompt::clearAsked();
        build();
        QTRY_VERIFY(numbers().size() >= 10);
        team_.clear();
        waitIdle();
        QTRY_COMPARE(Prompt::askedTexts(), QStringList{CatalogueText(QStringLiteral("0391"))});
        QVERIFY(numbers(QString()).size() < 900000);
        QCOMPARE(numbers(QStringLiteral("01")), numbers());
        verifyIdle();
    }

    // Stop halts the walk: the numbers stored so far stay, no later one is added, and the
    // buttons are swapped back. Stop while no build runs does nothing.
    void stopHaltsTheBuild() {
        QTest::mouseClick(panel_->btnstop, Qt::LeftButton);
        QVERIFY(panel_->btnbuild->isEnabled());
        QVERIFY(Prompt::asked().isEmpty());

        bool clicked = false;
        connect(panel_->pbbuild, &QProgressBar::valueChanged, this, [&](int v) {
            if (v >= 100 && !clicked) {
                clicked = true;
                QTimer::singleShot(0, panel_->btnstop,
                                   [this] { QTest::mouseClick(panel_->btnstop, Qt::LeftButton); });
            }
        });
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("50000"));
        build();
        QVERIFY(!panel_->btnbuild->isEnabled());
        QVERIFY(panel_->btnstop->isEnabled());
        waitIdle();
        verifyIdle();
        const int stored = numbers().size();
        QVERIFY2(stored >= 100 && stored < 50000, qPrintable(QString::number(stored)));
        QCOMPARE(numbers(), range(1, stored, 5));
        QCOMPARE(panel_->pbbuild->value(), stored);
        QTest::qWait(50);
        QCOMPARE(numbers().size(), stored);

        // Stop after the build has ended: nothing happens; a new build starts from the beginning.
        QTest::mouseClick(panel_->btnstop, Qt::LeftButton);
        QVERIFY(Prompt::asked().isEmpty());
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("300"));
        buildAndWait();
        QCOMPARE(progress_.last(), 300);
        QCOMPARE(numbers().mid(stored), range(1, 300, 3));
    }

    // Each batch of numbers goes to the team focused when it is stored (batches of one here).
    void focusedTeamChangesMidBuild() {
        panel_->handOverLimit = 1;
        connect(panel_->pbbuild, &QProgressBar::valueChanged, this, [this](int v) {
            if (v == 10)
                team_ = QStringLiteral("02");
        });
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("30"));
        buildAndWait();
        QCOMPARE(numbers(QStringLiteral("01")), range(1, 10, 2));
        QCOMPARE(numbers(QStringLiteral("02")), range(11, 30, 2));
    }

    // Closing the host dialog leaves the build running; showing the panel again shows it
    // running, with the progress at 0 until the next number.
    void closingTheHostKeepsTheBuildGoing() {
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("20000"));
        bool closed = false;
        connect(panel_->pbbuild, &QProgressBar::valueChanged, this, [&](int v) {
            if (v >= 50 && !closed) {
                closed = true;
                QTimer::singleShot(0, panel_->BitBtn1,
                                   [this] { QTest::mouseClick(panel_->BitBtn1, Qt::LeftButton); });
            }
        });
        QTimer::singleShot(0, panel_, [this] { build(); });
        const int result =
            TFtemp::Host(owner_, panel_, QStringLiteral("自動生成"), QSize(9, 34), QPoint(0, 0));
        QCOMPARE(result, int(Prompt::IdNo));
        QVERIFY(panel_->isBuilding());
        QCOMPARE(panel_->parentWidget(), owner_);

        panel_->show();
        QCOMPARE(panel_->pbbuild->value(), 0);
        QVERIFY(!panel_->btnbuild->isEnabled());
        QVERIFY(panel_->btnstop->isEnabled());
        waitIdle();
        QCOMPARE(numbers(), range(1, 20000, 5));
        verifyIdle();
    }

    // The name list closing mid-build: the build stops, its thread ends before the panel
    // goes, the numbers stored so far are written, and nothing more arrives.
    void closingTheOwnerMidBuild() {
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("50000"));
        bool closing = false;
        connect(panel_->pbbuild, &QProgressBar::valueChanged, this, [&](int v) {
            if (v >= 200 && !closing) {
                closing = true;
                QTimer::singleShot(0, this, [this] {
                    delete owner_;
                    owner_ = nullptr;
                });
            }
        });
        build();
        const QPointer<Tbuildnum> builder = panel_->buildthread;
        QVERIFY(builder);
        QSignalSpy gone(owner_, &QObject::destroyed);
        QVERIFY(gone.wait(60000));
        QCOMPARE(owner_, nullptr);
        QVERIFY(builder.isNull());
        const int stored = numbers().size();
        QVERIFY2(stored >= 200 && stored < 50000, qPrintable(QString::number(stored)));
        QCOMPARE(numbers(), range(1, stored, 5));
        QTest::qWait(50);
        QCOMPARE(numbers().size(), stored);
    }

    // A write that fails ends the build with the error; the numbers before the failing one
    // stay, the buttons are idle again, and a later build goes on from there.
    void databaseErrorEndsTheBuild() {
        Sql::exec(
            Database::ado,
            QStringLiteral("create trigger no_0015 before insert on psnperson "
                           "when new.pn_num = '0015' begin select raise(abort, 'no room for 0015'); end"));
        setParameters(QString(), QString(), QStringLiteral("1"), QStringLiteral("5000"));
        buildAndWait();
        QTRY_COMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().first().kind, QStringLiteral("error"));
        QVERIFY(Prompt::asked().first().text.contains(QStringLiteral("no room for 0015")));
        QCOMPARE(numbers(), range(1, 14, 4));
        verifyIdle();

        Sql::exec(Database::ado, QStringLiteral("drop trigger no_0015"));
        buildAndWait();
        QCOMPARE(numbers().size(), 5000);
    }

    // A chunk written in blocks of rows: whichever row fails (first of a block, inside one, last
    // of one, in the rest after the blocks), the rows before it are stored, it and the rows
    // after it are not, and the failure is reported.
    void storeKeepsRowsBeforeAFailingOne_data() {
        QTest::addColumn<int>("failing");
        for (int failing : {1, 2, 64, 65, 100, 128, 129, 199, 200})
            QTest::newRow(qPrintable(QString::number(failing))) << failing;
    }
    void storeKeepsRowsBeforeAFailingOne() {
        QFETCH(int, failing);
        const QString bad = QStringLiteral("B%1").arg(failing, 4, 10, QLatin1Char('0'));
        Sql::exec(Database::ado,
                  QStringLiteral("create trigger no_bad before insert on psnperson when new.pn_num = "
                                 "'%1' begin select raise(abort, 'no room'); end")
                      .arg(bad));
        NumberStore store(project, [] { return QStringLiteral("01"); });
        store.load();
        for (int i = 1; i <= 200; ++i)
            QVERIFY(store.AddNumber(QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'))));
        bool refused = false;
        try {
            store.flush();
        } catch (const DbError& e) {
            refused = e.message().contains(QStringLiteral("no room"));
        }
        Sql::exec(Database::ado, QStringLiteral("drop trigger no_bad"));
        QVERIFY(refused);
        QCOMPARE(store.storedCount(), failing - 1);
        QStringList expected;
        for (int i = 1; i < failing; ++i)
            expected << QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
        QCOMPARE(numbers(QStringLiteral("01")), expected);
        // The refused numbers are forgotten: they may be tried again.
        QVERIFY(store.AddNumber(bad));
    }

    // A number written by someone else after the store read the project's numbers is
    // skipped by the database, not reported as an error.
    void storeSkipsNumbersWrittenMeanwhile() {
        NumberStore store(project, [] { return QStringLiteral("01"); });
        store.load();
        addPerson(project, QStringLiteral("x2"), QStringLiteral("02"));
        QVERIFY(store.AddNumber(QStringLiteral("X1")));
        QVERIFY(store.AddNumber(QStringLiteral("X2")));
        QVERIFY(!store.AddNumber(QStringLiteral("x1")));
        store.flush();
        QCOMPARE(store.storedCount(), 1);
        QCOMPARE(numbers(QStringLiteral("01")), sl({"X1"}));
    }
};

MVDJ_TEST_MAIN(TestBuildnum)
#include "test_buildnum.moc"
