#include "AppTestMain.h"
#include "Catalogue.h"
#include "Core.h"
#include "Database.h"
#include "Djstp.h"
#include "Fonts.h"
#include "IniFile.h"
#include "Prompt.h"
#include "Query.h"
#include "Seed.h"
#include "Session.h"
#include "Sql.h"
#include "SubtitleStrip.h"
#include "Subtitles.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Usubtitle.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QVariant stored(const QString& column) {
    return Sql::scalar(Database::ado,
                       QStringLiteral("select %1 from dj_item where lt_file = '2024001'").arg(column));
}

void typeLines(QPlainTextEdit* memo, const QStringList& lines) {
    memo->setFocus();
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, lines.at(i));
    }
}

} // namespace

class TestSubtitles : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;

    // Runs `fn` in the subtitle dialog opened by the main window's action; `close` ends it
    // afterwards when it is still open.
    void runDialog(
        std::function<void(TFsubtitle*)> fn,
        std::function<void(TFsubtitle*)> close = [](TFsubtitle* d) { d->reject(); }) {
        QTimer::singleShot(0, [fn] {
            if (Fsubtitle)
                fn(Fsubtitle);
        });
        QTimer::singleShot(0, [close] {
            if (Fsubtitle && Fsubtitle->isVisible())
                close(Fsubtitle);
        });
        Fmain->action(QStringLiteral("at_file_subtitle"))->trigger();
        QCOMPARE(Fsubtitle, nullptr);
    }

private slots:
    void initTestCase() { Core::registerWindows(); }
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        Seed::project(QStringLiteral("2024001"), {{"lt_name", "one"},
                                                  {"lt_subtitle1", "old"},
                                                  {"lt_subckb1", 1},
                                                  {"lt_subtitle2", "two\r\nlines"},
                                                  {"lt_subckb2", 0},
                                                  {"lt_subtitle3", "x\r\ny\r\nz"},
                                                  {"lt_subckb3", 0}});
        Seed::project(QStringLiteral("2024002"),
                      {{"lt_name", "two"}, {"lt_subtitle1", "next"}, {"lt_subckb1", 1}});
        folder->writeFile(QStringLiteral("djstp.ini"), QByteArray("[speed]\nspeed_sub=20\n"));
        folder->login(QStringLiteral("ADMIN"), QStringLiteral("2024001"));
        Fmain = new TFmain;
        Fmain->resize(800, 600);
        Fmain->show();
        QVERIFY(QTest::qWaitForWindowExposed(Fmain));
        Prompt::clearAsked();
    }
    void cleanup() {
        delete Fmain;
        folder.reset();
    }

    void lineCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one") << QStringLiteral("ab") << 1;
        QTest::newRow("two") << QStringLiteral("a\nb") << 2;
        QTest::newRow("break at the end") << QStringLiteral("a\nb\n") << 2;
        QTest::newRow("only a break") << QStringLiteral("\n") << 1;
        QTest::newRow("empty lines") << QStringLiteral("\n\nc") << 3;
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\nc") << 3;
    }
    void lineCount() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QCOMPARE(Subtitles::lineCount(text), lines);
    }

    // 10 pixels a tick; the text starts again at the right edge on the tick that brings its
    // left to minus its width or below.
    void nextPosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("next");
        QTest::newRow("moves") << 20 << 10;
        QTest::newRow("into the left edge") << 5 << -5;
        QTest::newRow("not yet out") << -280 << -290;
        QTest::newRow("just out") << -290 << 800;
        QTest::newRow("past out") << -295 << 800;
    }
    void nextPosition() {
        QFETCH(int, position);
        QFETCH(int, next);
        QCOMPARE(Subtitles::nextPosition(position, 300, 800), next);
    }

    // The dialog shows the project's texts and switches, counts the lines of the active
    // page, stores what OK holds (line breaks as CR LF) and builds the line at once: AB
    // on, CD off, E and F on two lines on give " AB E F".
    void dialogStoresAndJoins() {
        Fmain->subtitles()->SwitchSubtitles();
        Fmain->subtitles()->timerunwth()->stop(); // the strip stands still for the comparison
        const QPoint before = Fmain->subtitles()->lblwinhint()->pos();
        QStringList counts;
        QString memo2;
        bool switch1 = false;
        runDialog(
            [&](TFsubtitle* d) {
                memo2 = named<QPlainTextEdit>(d, "mm2")->toPlainText();
                switch1 = named<QCheckBox>(d, "ckbs1")->isChecked();
                counts << named<QLabel>(d, "lblcount")->text();
                named<QTabWidget>(d, "cpctitle")->setCurrentIndex(2);
                counts << named<QLabel>(d, "lblcount")->text();
                typeLines(named<QPlainTextEdit>(d, "mm3"), {QStringLiteral("E"), QStringLiteral("F")});
                counts << named<QLabel>(d, "lblcount")->text();
                typeLines(named<QPlainTextEdit>(d, "mm1"), {QStringLiteral("AB")}); // not the active page
                counts << named<QLabel>(d, "lblcount")->text();
                typeLines(named<QPlainTextEdit>(d, "mm2"), {QStringLiteral("CD")});
                named<QCheckBox>(d, "ckbs3")->setChecked(true);
                named<QPushButton>(d, "btnok")->click();
            },
            [](TFsubtitle* d) { d->reject(); });
        QCOMPARE(memo2, QStringLiteral("two\nlines"));
        QVERIFY(switch1);
        QCOMPARE(counts, (QStringList{QStringLiteral("Count:1"), QStringLiteral("Count:3"),
                                      QStringLiteral("Count:2"), QStringLiteral("Count:2")}));
        QCOMPARE(stored(QStringLiteral("lt_subtitle3")).toString(), QStringLiteral("E\r\nF"));
        QCOMPARE(stored(QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("AB"));
        QCOMPARE(stored(QStringLiteral("lt_subckb3")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("lt_subckb2")).toInt(), 0);
        QCOMPARE(Fmain->subtitles()->text(), QStringLiteral(" AB E F"));
        // The running strip shows the new line where it stood.
        QCOMPARE(Fmain->subtitles()->lblwinhint()->text(), QStringLiteral(" AB E F"));
        QCOMPARE(Fmain->subtitles()->lblwinhint()->pos(), before);
        QVERIFY(Prompt::asked().isEmpty());
    }

    // Cancel asks "0060": No keeps the dialog with its edits, Yes leaves without storing;
    // the close box leaves without asking.
    void cancelAndCloseBox() {
        QString kept;
        bool open = false;
        Prompt::setNextAnswer(Prompt::IdNo);
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFsubtitle* d) {
            typeLines(named<QPlainTextEdit>(d, "mm1"), {QStringLiteral("changed")});
            named<QPushButton>(d, "btnno")->click();
            open = d->isVisible();
            kept = named<QPlainTextEdit>(d, "mm1")->toPlainText();
            named<QPushButton>(d, "btnno")->click();
        });
        QVERIFY(open);
        QCOMPARE(kept, QStringLiteral("changed"));
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{CatalogueText(QStringLiteral("0060")), CatalogueText(QStringLiteral("0060"))}));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNo));
        QCOMPARE(stored(QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("old"));

        Prompt::clearAsked();
        runDialog([&](TFsubtitle* d) {
            typeLines(named<QPlainTextEdit>(d, "mm1"), {QStringLiteral("changed")});
            d->close();
        });
        QVERIFY(Prompt::asked().isEmpty());
        QCOMPARE(stored(QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("old"));
    }

    // The keys a user meets: the first memo has the focus at opening, Tab moves on instead
    // of typing a tab, and Esc asks "0060" as the cancel button does (No keeps the edits).
    void keysOfTheDialog() {
        // Names only: the widgets are gone once the dialog has closed.
        QString focusedAtShow;
        QString focusedAfterTab;
        QString typed;
        bool openAfterNo = false;
        Prompt::setNextAnswer(Prompt::IdNo);
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFsubtitle* d) {
            QApplication::setActiveWindow(d);
            focusedAtShow =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("new"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focusedAfterTab =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            typed = named<QPlainTextEdit>(d, "mm1")->toPlainText();
            named<QPlainTextEdit>(d, "mm1")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            openAfterNo = d->isVisible();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(focusedAtShow, QStringLiteral("mm1"));
        QCOMPARE(typed, QStringLiteral("newold"));
        QVERIFY(!focusedAfterTab.isEmpty() && focusedAfterTab != QStringLiteral("mm1"));
        QVERIFY(openAfterNo);
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{CatalogueText(QStringLiteral("0060")), CatalogueText(QStringLiteral("0060"))}));
        QCOMPARE(stored(QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("old"));
    }

    // Ctrl+W switches the strip: shown at left 20 with the line, the timer at [speed]
    // speed_sub, the button down; ticks move it and wrap it at the window's right edge;
    // switching again hides it; each switch-on starts at 20 again.
    void stripRunsAndWraps() {
        Fmain->LoadMainSettings();
        Fmain->OpenCurrentItem();
        QAction* w = Fmain->action(QStringLiteral("at_subtitleopen"));
        QVERIFY(w->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
        w->trigger();
        QLabel* label = Fmain->subtitles()->lblwinhint();
        QVERIFY(Fmain->subtitles()->isOn());
        QVERIFY(w->isChecked());
        QVERIFY(Fmain->subtitles()->panwin()->isVisible());
        QCOMPARE(label->text(), QStringLiteral(" old"));
        QCOMPARE(label->pos(), QPoint(20, Fmain->subtitles()->panwin()->contentsRect().top()));
        QCOMPARE(Fmain->subtitles()->timerunwth()->interval(), 20);
        QVERIFY(Fmain->subtitles()->timerunwth()->isActive());
        QCOMPARE(Fmain->subtitles()->panwin()->height(), 24);

        Fmain->subtitles()->timerunwth()->stop(); // ticks by hand from here
        QList<int> lefts;
        for (int i = 0; i < 3; ++i) {
            Fmain->subtitles()->timerunwthTimer();
            lefts << label->x();
        }
        QCOMPARE(lefts, (QList<int>{10, 0, -10}));
        while (label->x() > -label->width() + 10)
            Fmain->subtitles()->timerunwthTimer();
        Fmain->subtitles()->timerunwthTimer();
        QCOMPARE(label->x(), Fmain->width());
        QCOMPARE(Fmain->subtitles()->position(), Fmain->width());

        w->trigger();
        QVERIFY(!Fmain->subtitles()->isOn());
        QVERIFY(!w->isChecked());
        QVERIFY(!Fmain->subtitles()->panwin()->isVisible());
        QVERIFY(!Fmain->subtitles()->timerunwth()->isActive());
        w->trigger();
        QCOMPARE(label->pos(), QPoint(20, Fmain->subtitles()->panwin()->contentsRect().top()));
        QVERIFY(Fmain->subtitles()->timerunwth()->isActive());

        // The timer itself moves the text.
        QTRY_VERIFY(label->x() < 0);
    }

    // The strip shows its text whole: no row of ink is cut at the label's top or bottom, the
    // label lies inside the strip's frame, and the type keeps about its 20 pixels.
    void stripShowsTheWholeText_data() {
        QTest::addColumn<QString>("fontName"); // [win_gb] note_name, empty for the default
        QTest::newRow("default") << QString();
        QTest::newRow("Kai") << QString::fromUtf8("標楷體");
        QTest::newRow("Song") << QString::fromUtf8("宋体");
    }
    void stripShowsTheWholeText() {
        QFETCH(QString, fontName);
        Fonts::installSubstitutions(QStringLiteral("gb"));
        if (!fontName.isEmpty()) {
            IniFile ini(Djstp::path(Session::current()->apppath));
            ini.writeString(QStringLiteral("win_gb"), QStringLiteral("note_name"), fontName);
        }
        Fmain->LoadMainSettings();
        Fmain->subtitles()->setText(QString::fromUtf8(" 滾動中獎 Happy gjpqy, [Émile]"));
        Fmain->subtitles()->SwitchSubtitles();
        Fmain->subtitles()->timerunwth()->stop();
        QLabel* label = Fmain->subtitles()->lblwinhint();
        QWidget* strip = Fmain->subtitles()->panwin();
        const QRect inside = strip->contentsRect();
        QVERIFY(label->y() >= inside.top() && label->geometry().bottom() <= inside.bottom());
        QVERIFY(label->width() < strip->width() - label->x()); // the whole line is in view

        const QImage image = strip->grab().toImage();
        int first = -1;
        int last = -1;
        for (int y = label->y(); y <= label->geometry().bottom(); ++y)
            for (int x = label->x(); x < label->x() + label->width(); ++x)
                if (qGray(image.pixel(x, y)) < 96) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        QVERIFY(first >= 0);
        QVERIFY2(first > label->y() && last < label->geometry().bottom(),
                 qPrintable(QStringLiteral("ink rows %1-%2, label rows %3-%4")
                                .arg(first)
                                .arg(last)
                                .arg(label->y())
                                .arg(label->geometry().bottom())));
        QVERIFY2(last - first + 1 >= 17, qPrintable(QString::number(last - first + 1)));
    }

    // Opening another project switches the strip off; the next switch-on shows its line.
    void projectChangeSwitchesOff() {
        Fmain->OpenCurrentItem();
        QAction* w = Fmain->action(QStringLiteral("at_subtitleopen"));
        w->trigger();
        QVERIFY(Fmain->subtitles()->panwin()->isVisible());
        Session::current()->setCurrentProject(QStringLiteral("2024002"));
        QVERIFY(!Fmain->subtitles()->isOn());
        QVERIFY(!w->isChecked());
        QVERIFY(!Fmain->subtitles()->panwin()->isVisible());
        QVERIFY(!Fmain->subtitles()->timerunwth()->isActive());
        QCOMPARE(Fmain->subtitles()->lblwinhint()->text(), QStringLiteral(" old"));
        w->trigger();
        QCOMPARE(Fmain->subtitles()->lblwinhint()->text(), QStringLiteral(" next"));
    }
};

MVDJ_TEST_MAIN(TestSubtitles)
#include "test_subtitles.moc"
