/*
 * Exercises the winners notice as the main window opens it: the filter dialog's lists and choices,
 * the winners query it runs, the full-screen notice built from that query, and the notice's keys,
 * cursor, scrolling, photos and sound. Each test gets a fresh project from init, seeded with two
 * prizes, five winners (one without a batch) and a sound file; cleanup closes any notice still
 * open and pops every override cursor. Because triggering the open action blocks in the filter
 * dialog's modal loop, the dialog's steps are queued with onFilter before the action fires. Sounds
 * and prompts are checked through their recorded lists, cleared in init.
 */
#include "AppTestMain.h"
#include "IniFile.h"
#include "ListWindowSupport.h"
#include "MainWindowSupport.h"
#include "NoticeControl.h"
#include "Prompt.h"
#include "Query.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sound.h"
#include "Sql.h"
#include "Umain.h"
#include "Unotice.h"
#include "Unoticefilter.h"
#include "Updata.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

// The notice as the main window opens it: the filter, the winners query and batch
// caption, the full-screen notice built from the winners, its keys, cursor and sound.

namespace {

// Every seed and path in these tests uses the fixture's one project item.
const QString& kItem = ProjectFixture::item;

// Runs a statement with bound parameters on the project's data connection.
void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(TFdata::ado, sql, params);
}

// Seeds a prize row keyed by `index`; all prizes share the caption "TV", which is why headers of
// the whole list read like "一等獎(3)(TV)", the 3 being `qty`.
void addPrize(const char* index, const char* level, int per, int qty) {
    Seed::prize(kItem, QLatin1String(index),
                {{"jx_level", level}, {"jx_caption", "TV"}, {"jx_qty", qty}, {"jx_per", per}});
}

// Seeds one winner: `lvidx` ties it to a prize index, `batch` (a null QVariant for none) and
// `sort` fix its drawn order, and an empty jw_invalid keeps it counted.
void addWinner(const char* num, const char* lvidx, const char* level, const QVariant& batch, int sort) {
    Seed::winner(kItem, QLatin1String(num),
                 {{"jw_lvidx", lvidx},
                  {"jw_level", level},
                  {"jw_idxtime", batch},
                  {"jw_idxsort", sort},
                  {"jw_invalid", ""}});
}

// Collects the data of every combo entry under `role`, in list order, so a whole list can be
// compared at once.
QStringList comboTexts(const QComboBox* box, int role = Qt::DisplayRole) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i, role).toString();
    return out;
}

// Winner numbers in the record order of the query the notice was built from.
QStringList queryNumbers() {
    QStringList out;
    Query* q = Fdata->qy_win_qry;
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->value(r, q->columnIndex(QStringLiteral("jw_num"))).toString();
    return out;
}

// Number texts as the notice laid them out, in label order.
QStringList shownNumbers() {
    QStringList out;
    for (const NoticeNumber& n : Fnotice->numberlabels())
        out << n.text;
    return out;
}

QStringList shownHeaders() {
    QStringList out;
    for (const NoticeHeader& h : Fnotice->levellabels())
        out << h.text;
    return out;
}

// Only the topmost override cursor counts, and only if it is the blank one the notice sets.
bool cursorHidden() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::BlankCursor;
}

// Counts filter dialogs actually reached; reset in init so a test can prove a key opened no second
// dialog.
int filtersShown = 0;

// Runs `steps` on the filter dialog once it is up; a dialog they leave open is cancelled.
void onFilter(std::function<void(TFnoticefilter*)> steps) {
    // A zero-delay timer fires once the dialog's modal loop is running, so the dialog exists by
    // then.
    QTimer::singleShot(0, [steps] {
        if (!Fnoticefilter) {
            QFAIL("no filter dialog is shown");
            return;
        }
        ++filtersShown;
        TFnoticefilter* dialog = Fnoticefilter;
        // `steps` may accept or reject the dialog; one left open is rejected so the modal loop
        // returns and the test goes on.
        steps(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Clicks btnnf, the button these tests use to accept the filter and open the notice.
void show(TFnoticefilter* dialog) {
    named<QPushButton>(dialog, "btnnf")->click();
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Activating the window first makes the key arrive as it would for the window in front.
    QApplication::setActiveWindow(w);
    QTest::keyClick(w, key, mods);
}

} // namespace

// Each slot runs between init and cleanup, so no notice, cursor or seeded row carries from one
// test to the next.
class TestNotice : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

    // Absolute path of the file written in init, the form in which the sound is recorded when
    // played.
    QString soundFile() const { return fx->folder.path() + QStringLiteral("sound/notice.mp3"); }

    // Opens the notice through its action with the filter's choice made by `choose`.
    void open(std::function<void(TFnoticefilter*)> choose = {}) {
        // Queued before the trigger, because trigger does not return until the dialog closes.
        onFilter([choose](TFnoticefilter* d) {
            if (choose)
                choose(d);
            show(d);
        });
        Fmain->action(QStringLiteral("at_noticeopen"))->trigger();
    }

    void closeNotice() {
        Fmain->action(QStringLiteral("at_noticeclose"))->trigger();
        // Flushes deferred deletions so the closed notice is freed before the caller checks
        // Fnotice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>();
        Redemption::registerWindows();
        addPrize("A001", "一等獎", 2, 3);
        addPrize("A002", "二等獎", 1, 1);
        addWinner("1001", "A001", "一等獎", 1, 1);
        addWinner("1002", "A001", "一等獎", 1, 2);
        addWinner("2001", "A002", "二等獎", 2, 3);
        addWinner("2002", "A001", "一等獎", 2, 4);
        // Sort 5 but no batch: in the full list it still comes first, as the ordering puts winners
        // without a batch before batch 1.
        addWinner("9001", "A002", "二等獎", QVariant(), 5); // entered without a batch
        QDir().mkpath(fx->folder.path() + QStringLiteral("sound"));
        // A short file with an MP3 tag header, enough to count as a playable sound for the code
        // under test.
        fx->folder.writeFile(QStringLiteral("sound/notice.mp3"),
                             QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10));
        // Stored relative with backslashes; the app resolves it against the project folder, as
        // GetAbsPath does in soundThatCannotBePlayed.
        changeMainSettings([&](MainSettings& s) { s.soundnt = QStringLiteral("sound\\notice.mp3"); });
        Sound::clearRecorded();
        Prompt::clearAsked();
        filtersShown = 0;
    }

    // Closing an open notice here keeps its window and looping sound out of the next test.
    void cleanup() {
        if (NoticeControl::isOpen())
            closeNotice();
        // The notice hides the cursor with an override; overrides stack, so every one is popped.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        fx.reset();
    }

    void filterLists() {
        onFilter([](TFnoticefilter* d) {
            QCOMPARE(d->windowTitle(), s("中獎通告"));
            QCOMPARE(d->size(), QSize(364, 146));
            QVERIFY(named<QRadioButton>(d, "rb1")->isChecked());
            // Newest batch first; the winners without a batch form an entry of empty text.
            QCOMPARE(comboTexts(named<QComboBox>(d, "cbcbtime")),
                     QStringList({s("--"), s("2"), s("1"), QString()}));
            QCOMPARE(comboTexts(named<QComboBox>(d, "cbcblevel")),
                     QStringList({s("--"), s("一等獎"), s("二等獎")}));
            // Each level entry carries its prize index as user data, "--" keeping "--".
            QCOMPARE(comboTexts(named<QComboBox>(d, "cbcblevel"), Qt::UserRole),
                     QStringList({s("--"), s("A001"), s("A002")}));
            QCOMPARE(named<QComboBox>(d, "cbcblevel")->currentIndex(), 0);
            QCOMPARE(named<QComboBox>(d, "cbcbtime")->currentIndex(), 0);
            // Choosing a batch switches the radio to rb2, and choosing a level switches it back to
            // rb1.
            named<QComboBox>(d, "cbcbtime")->setCurrentIndex(1);
            QVERIFY(named<QRadioButton>(d, "rb2")->isChecked());
            named<QComboBox>(d, "cbcblevel")->setCurrentIndex(2);
            QVERIFY(named<QRadioButton>(d, "rb1")->isChecked());
            d->reject();
        });
        Fmain->action(QStringLiteral("at_noticeopen"))->trigger();
        // Cancelled: only the prize list was reloaded.
        QCOMPARE(filtersShown, 1);
        QVERIFY(!NoticeControl::isOpen());
        QVERIFY(!Fnotice);
        QVERIFY(!cursorHidden());
        // The prize query is active even though no notice was built.
        QVERIFY(Fdata->qy_jianpin->isActive());
        QVERIFY(Sound::recorded().isEmpty());
    }

    // With many batches each list drops down 15 rows and scrolls; the dialog stands in the
    // middle of the screen.
    void filterListsDropFifteenRowsAndCentre() {
        // Adds 140 one-winner batches, 10 to 149, numbered 5010 to 5149, so the batch list far
        // exceeds 15 rows.
        for (int batch = 10; batch < 150; ++batch)
            addWinner(QByteArray::number(5000 + batch).constData(), "A001", "一等獎", batch, 1);
        onFilter([](TFnoticefilter* d) {
            // "--", batches 1 and 2, the 140 new batches, and the empty entry: 144.
            QCOMPARE(named<QComboBox>(d, "cbcbtime")->count(), 1 + 2 + 140 + 1);
            QCOMPARE(d->frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
            for (QComboBox* box : {named<QComboBox>(d, "cbcbtime"), named<QComboBox>(d, "cbcblevel")}) {
                box->showPopup();
                QAbstractItemView* list = box->view();
                QTRY_VERIFY(list->isVisible());
                // Whole rows that fit the popup's viewport; the lower bound allows one row cut
                // off, so the three-entry level list must show at least two.
                const int rows = list->viewport()->height() / list->sizeHintForRow(0);
                QVERIFY2(rows <= 15, qPrintable(QString::number(rows)));
                QVERIFY(rows >= qMin(box->count(), 15) - 1);
                box->hidePopup();
            }
            d->reject();
        });
        Fmain->action(QStringLiteral("at_noticeopen"))->trigger();
        QCOMPARE(filtersShown, 1);
    }

    void queryKinds_data() {
        QTest::addColumn<bool>("byLevel");
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QStringList>("headers");
        // In drawn order: by batch (none first), then order within the batch.
        const QStringList all{s("9001"), s("1001"), s("1002"), s("2001"), s("2002")};
        // One header per run of consecutive winners of one level: 9001 (二等), 1001 and 1002 (一等),
        // 2001 (二等), 2002 (一等) give four headers.
        const QStringList allHeaders{s("二等獎(1)(TV)"), s("一等獎(3)(TV)"), s("二等獎(1)(TV)"),
                                     s("一等獎(3)(TV)")};
        QTest::newRow("all, by level") << true << 0 << all << QString() << allHeaders;
        QTest::newRow("all, by batch") << false << 0 << all << QString() << allHeaders;
        // Index 2 is A002; filtered, 9001 and 2001 sit next to each other and share one header.
        QTest::newRow("one level") << true << 2 << QStringList({s("9001"), s("2001")}) << QString()
                                   << QStringList({s("二等獎(1)(TV)")});
        // Batch 2 holds one winner of each level: each header names the batch and its own level.
        QTest::newRow("one batch") << false << 1 << QStringList({s("2001"), s("2002")}) << s("2")
                                   << QStringList({s("2,二等獎(1)"), s("2,一等獎(1)")});
    }
    void queryKinds() {
        QFETCH(bool, byLevel);
        QFETCH(int, item);
        QFETCH(QStringList, numbers);
        QFETCH(QString, batch);
        QFETCH(QStringList, headers);
        // Opening batch 1 first shows that each new opening replaces the stored batch: opening by
        // level or in full leaves it empty.
        NoticeControl::OpenWinnerQuery(NoticeControl::WinnerChoice::Batch, QString(), 1); // a batch before
        QCOMPARE(NoticeControl::batch(), s("1"));
        open([&](TFnoticefilter* d) {
            QComboBox* box = byLevel ? named<QComboBox>(d, "cbcblevel") : named<QComboBox>(d, "cbcbtime");
            box->setCurrentIndex(item);
            (byLevel ? named<QRadioButton>(d, "rb1") : named<QRadioButton>(d, "rb2"))->setChecked(true);
        });
        QVERIFY(NoticeControl::isOpen());
        QVERIFY(Fnotice);
        QCOMPARE(queryNumbers(), numbers);
        QCOMPARE(NoticeControl::batch(), batch);
        QCOMPARE(shownNumbers(), numbers);
        QCOMPARE(shownHeaders(), headers);
    }

    // A draw batch of three runs: one of 一等獎 and two of 三等獎 (two prize levels of that
    // name). Each header names the batch with its own run's level and count, not the first
    // level of the batch on all three.
    void batchHeadersNameTheirOwnRun() {
        exec(QStringLiteral("delete from win_rut"));
        // Two prize indexes that share the name 三等獎, so runs must be told apart by index, not by
        // name.
        addPrize("A003", "三等獎", 10, 400);
        addPrize("A004", "三等獎", 10, 50);
        const struct {
            const char* lvidx;
            const char* level;
            int count;
        } runs[] = {{"A001", "一等獎", 20}, {"A003", "三等獎", 400}, {"A004", "三等獎", 50}};
        int n = 0;
        // Numbers 10000 to 10469, all in batch 2 with sort 1 to 470, in the order of `runs`.
        for (const auto& run : runs)
            for (int k = 0; k < run.count; ++k, ++n)
                addWinner(QByteArray::number(10000 + n).constData(), run.lvidx, run.level, 2, n + 1);
        open([](TFnoticefilter* d) { named<QComboBox>(d, "cbcbtime")->setCurrentIndex(1); });
        QVERIFY(Fnotice);
        // The count is each run's own winners (20 for 一等獎), not the prize quantity of 3.
        QCOMPARE(shownHeaders(), QStringList({s("2,一等獎(20)"), s("2,三等獎(400)"), s("2,三等獎(50)")}));
        QCOMPARE(shownNumbers().size(), 470);
    }

    // Each paste numbers its batch from 1: all winners stand in drawn order, so each level
    // shows as one run under one header per batch that drew it.
    void pastedBatchesShowEachLevelOnce() {
        exec(QStringLiteral("delete from win_rut"));
        int n = 3000;
        struct Batch {
            const char* lvidx;
            const char* level;
            int count;
        };
        // Batch 1 gets 3001–3006 (A001), batch 2 gets 3007–3010 (A002), batch 3 gets 3011–3013
        // (A001), each with sort restarting at 1.
        const Batch batches[] = {{"A001", "一等獎", 6}, {"A002", "二等獎", 4}, {"A001", "一等獎", 3}};
        for (int batch = 1; batch <= 3; ++batch) {
            const Batch& b = batches[batch - 1];
            for (int sort = 1; sort <= b.count; ++sort)
                addWinner(QByteArray::number(++n).constData(), b.lvidx, b.level, batch, sort);
        }
        open();
        // The full list with no batch chosen: headers show prize quantity and caption, one per
        // consecutive run.
        QCOMPARE(shownHeaders(), QStringList({s("一等獎(3)(TV)"), s("二等獎(1)(TV)"), s("一等獎(3)(TV)")}));
        QStringList drawn;
        // n is 3013 after the seeding, so the expected list is 3001 to 3013 in sequence; ordering
        // by sort alone would interleave the batches.
        for (int k = 3001; k <= n; ++k)
            drawn << QString::number(k);
        QCOMPARE(shownNumbers(), drawn);
    }

    void aBatchWithoutNumberIsRefused() {
        // Index 3 is the empty entry of the winners without a batch.
        open([](TFnoticefilter* d) { named<QComboBox>(d, "cbcbtime")->setCurrentIndex(3); });
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0130"))});
        // The refusal is a warning with only an OK button.
        QCOMPARE(Prompt::asked().first().flags, static_cast<int>(Prompt::WarningOk));
        QVERIFY(!NoticeControl::isOpen());
        QVERIFY(!Fnotice);
        QVERIFY(!cursorHidden());
    }

    void openCloseAndKeys() {
        onFilter(show);
        // Ctrl+PgUp on the main window runs the same path as the open action, filter dialog
        // included.
        press(Fmain, Qt::Key_PageUp, Qt::ControlModifier);
        QVERIFY(NoticeControl::isOpen());
        QVERIFY(Fnotice && Fnotice->isVisible());
        TFnotice* notice = Fnotice;
        QVERIFY(notice->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(notice->geometry(), QGuiApplication::primaryScreen()->geometry());
        // The scroll timer runs at the main settings' notice speed from the moment the notice is
        // shown.
        QCOMPARE(notice->timenotice->interval(), Fmain->settings().noticespeed);
        QVERIFY(notice->timenotice->isActive());
        QVERIFY(cursorHidden());

        // The keys reach the main window while the notice is in front; a second Ctrl+PgUp
        // opens neither a dialog nor a second notice.
        press(notice, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(filtersShown, 1);
        QCOMPARE(Fnotice, notice);
        int shownNotices = 0;
        // Counts visible notice windows, so a hidden extra notice would not be missed, nor a
        // second one that was shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            shownNotices += qobject_cast<TFnotice*>(w) && w->isVisible() ? 1 : 0;
        QCOMPARE(shownNotices, 1);

        QPointer<TFnotice> guard(notice);
        press(notice, Qt::Key_Escape);
        // The notice is deleted later; flushing here lets the QPointer prove it was freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!NoticeControl::isOpen());
        QVERIFY(!Fnotice);
        QVERIFY(guard.isNull()); // freed
        QVERIFY(!QGuiApplication::overrideCursor());
        press(Fmain, Qt::Key_Escape); // nothing open: nothing happens
        QVERIFY(!QGuiApplication::overrideCursor());

        // Ctrl+PgDn closes too; the next opening builds a new notice from the current settings.
        IniFile(fx->folder.file(QStringLiteral("djstp.ini")))
            .writeInteger(QStringLiteral("win"), QStringLiteral("num_prefix"), 1);
        onFilter(show);
        press(Fmain, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(filtersShown, 2);
        QVERIFY(Fnotice);
        QCOMPARE(shownNumbers().first(), s("(1) 9001"));
        press(Fnotice, Qt::Key_PageDown, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Fnotice);
        QVERIFY(!NoticeControl::isOpen());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // While the notice is in front, keys of the main window that would open a window do
    // nothing; however the notice leaves the screen, the close steps run.
    void keysWhileOpenAndOtherWaysOut() {
        open();
        TFnotice* notice = Fnotice;
        QVERIFY(notice && notice->isVisible());
        // Sub-window count before the keys, so any key that opened an MDI child shows up.
        const int children = Fmain->mdi()->subWindowList().size();
        bool modalShown = false;
        QTimer guard;
        // Polls every 50 ms and dismisses any modal window so a key that opened one cannot block
        // the test; modalShown records it.
        connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalShown = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(QDialog::Rejected); // the screen lock refuses to close
                else
                    modal->close();
            }
        });
        guard.start(50);
        for (const Qt::Key key : {Qt::Key_F9, Qt::Key_F12, Qt::Key_F11, Qt::Key_F5, Qt::Key_F8})
            press(notice, key);
        press(notice, Qt::Key_U, Qt::ControlModifier);
        press(notice, Qt::Key_O, Qt::ControlModifier);
        // Long enough for the guard to run at least twice after the keys.
        QTest::qWait(120);
        QVERIFY(!modalShown);
        QCOMPARE(Fmain->mdi()->subWindowList().size(), children);
        QVERIFY(NoticeControl::isOpen());
        QVERIFY(notice->isVisible());
        // The notice's own keys still act.
        press(notice, Qt::Key_H, Qt::ControlModifier);
        // Ctrl+H toggles the sound switch in the main settings even while the notice has the keys.
        QVERIFY(!Fmain->settings().soundopen);

        // Alt+F4 through the window manager closes the window itself.
        QPointer<TFnotice> gone(notice);
        notice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
        QVERIFY(!Fnotice);
        QVERIFY(!NoticeControl::isOpen());
        QVERIFY(!QGuiApplication::overrideCursor());
        // Ctrl+PgUp opens it again.
        onFilter(show);
        press(Fmain, Qt::Key_PageUp, Qt::ControlModifier);
        QVERIFY(NoticeControl::isOpen());
        QVERIFY(Fnotice && Fnotice->isVisible());
        // Minimised by the window manager: closed as well.
        Fnotice->setWindowState(Qt::WindowMinimized);
        // The minimised state is handled through the event loop, so the close is awaited rather
        // than checked at once.
        QTRY_VERIFY(!NoticeControl::isOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Fnotice);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void soundLoopsWhileOpenAndOn() {
        // Entries are recorded as "loop:" plus the absolute file when a sound starts looping and
        // "stop" when it stops.
        const QString loop = QStringLiteral("loop:") + soundFile();
        const QString stop = QStringLiteral("stop");
        open();
        QCOMPARE(Sound::recorded(), QStringList{loop});
        QAction* button = Fmain->dbbsoundopen();
        press(Fnotice, Qt::Key_H, Qt::ControlModifier); // off
        QVERIFY(!Fmain->settings().soundopen);
        QVERIFY(!button->isChecked());
        press(Fnotice, Qt::Key_H, Qt::ControlModifier); // on again: from the start
        QVERIFY(Fmain->settings().soundopen);
        QVERIFY(button->isChecked());
        closeNotice();
        // Open loops, Ctrl+H off stops, on again loops from the start, close stops.
        QCOMPARE(Sound::recorded(), QStringList({loop, stop, loop, stop}));
        QVERIFY(!Sound::isLooping());

        // Reopened: played again; with sound off the notice is silent and the switch
        // while closed plays nothing.
        open();
        closeNotice();
        // Turns sound off while closed: nothing is played or stopped, and the next opening and
        // closing stay silent.
        press(Fmain, Qt::Key_H, Qt::ControlModifier);
        open();
        closeNotice();
        // Turns sound back on while closed, again recording nothing, so the list ends with only
        // the first reopening's pair.
        press(Fmain, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(Sound::recorded(), QStringList({loop, stop, loop, stop, loop, stop}));
        QVERIFY(Prompt::asked().isEmpty());
    }

    void soundThatCannotBePlayed_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("message");
        // With no file chosen the notice is silent and no message is raised.
        QTest::newRow("none chosen") << QString() << QByteArray() << false;
        QTest::newRow("missing") << QStringLiteral("sound\\gone.mp3") << QByteArray() << true;
        QTest::newRow("not a sound") << QStringLiteral("sound\\text.mp3") << QByteArray("hello world")
                                     << true;
    }
    void soundThatCannotBePlayed() {
        QFETCH(QString, stored);
        QFETCH(QByteArray, content);
        QFETCH(bool, message);
        // Only the "not a sound" row writes a file; "missing" names one that does not exist.
        if (!content.isEmpty())
            fx->folder.writeFile(QStringLiteral("sound/text.mp3"), content);
        changeMainSettings([&](MainSettings& s) { s.soundnt = stored; });
        open();
        // The notice shows, silently; one message names the file.
        QVERIFY(NoticeControl::isOpen());
        QVERIFY(Fnotice && Fnotice->isVisible());
        QVERIFY(cursorHidden());
        QVERIFY(Sound::recorded().isEmpty());
        const QStringList expected =
            message ? QStringList{Fdata->FormatMsg(
                          QStringLiteral("0131"),
                          {QDir::toNativeSeparators(Fdata->GetAbsPath(QLatin1Char('1'), stored))})}
                    : QStringList();
        QCOMPARE(Prompt::askedTexts(), expected);
        // Later stops and starts over the notice raise nothing.
        for (int i = 0; i < 3; ++i)
            press(Fnotice, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(NoticeControl::isOpen());
        closeNotice();
        QCOMPARE(Prompt::askedTexts(), expected);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void scrolling() {
        open();
        TFnotice* n = Fnotice;
        const int visible = named<QFrame>(n, "pannotice")->height();
        // The list starts 100 pixels below the bottom of the visible frame, so it scrolls in from
        // off screen.
        QCOMPARE(n->scrolltop, visible + 100);
        QCOMPARE(named<TNoticeBoard>(n, "panshow")->y(), visible + 100);
        // Centred on the screen even though the main window is narrower than it.
        QVERIFY(Fmain->width() != n->width());
        QCOMPARE(named<TNoticeBoard>(n, "panshow")->geometry().center().x(), n->geometry().center().x());
        // One tick moves the list up by 8: from visible + 100 to visible + 92.
        n->timenoticeTimer();
        QCOMPARE(n->scrolltop, visible + 92);
        QCOMPARE(named<TNoticeBoard>(n, "panshow")->y(), visible + 92);
        // Once wholly past the top the list comes back at the bottom edge.
        n->scrolltop = -named<TNoticeBoard>(n, "panshow")->height() + 8;
        n->timenoticeTimer();
        // Reaching exactly minus its own height does not yet wrap.
        QCOMPARE(n->scrolltop, -named<TNoticeBoard>(n, "panshow")->height());
        n->timenoticeTimer();
        // The next tick would pass that point, so the list restarts at the frame's bottom edge
        // (visible, not visible + 100).
        QCOMPARE(n->scrolltop, visible);
        QCOMPARE(named<TNoticeBoard>(n, "panshow")->y(), visible);
    }

    void photoMode() {
        // Mode '2' turns on photo labels; the project queries are reopened so the notice sees the
        // change.
        exec(QStringLiteral("update dj_item set lt_mode='2' where lt_file=?"), {kItem});
        // Leaves four winners: 1001 gets a valid picture, 1002 an unreadable one, 2001 a missing
        // one, 2002 none.
        exec(QStringLiteral("delete from win_rut where jw_num='9001'"));
        Fdata->OpenProjectQueries();
        const QString folder = fx->folder.path() + kItem + QStringLiteral("/photo/");
        QDir().mkpath(folder);
        QImage green(40, 40, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(folder + QStringLiteral("a.png")));
        fx->folder.writeFile(kItem + QStringLiteral("/photo/bad.png"), "not a picture");
        for (const auto& [num, photo] :
             {std::pair{"1001", "a.png"}, {"1002", "bad.png"}, {"2001", "gone.png"}})
            Seed::name(kItem, QLatin1String(num), {{"pn_photopath", "\\photo\\"}, {"pn_photoname", photo}});
        IniFile ini(fx->folder.file(QStringLiteral("djstp.ini")));
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("bg_nums"), 0x0000FF); // red
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("bg_numd"), 0xFF0000); // blue

        open();
        QVERIFY(Fnotice->photoMode());
        TNoticeBoard* board = named<TNoticeBoard>(Fnotice, "panshow");
        // Photo labels are 100 pixels tall.
        QCOMPARE(Fnotice->numberlabels().at(0).rect.height(), 100);
        QCOMPARE(Fnotice->numberlabels().at(0).photo, folder + QStringLiteral("a.png"));
        // The photo stretched over the label; a photo that cannot be read or is missing
        // leaves the background colour, and the rest is still built.
        QCOMPARE(board->photoOf(0).size(), Fnotice->numberlabels().at(0).rect.size());
        QVERIFY(board->photoOf(1).isNull());
        QVERIFY(board->photoOf(2).isNull());
        QCOMPARE(board->numberImage(0).pixelColor(3, 3), QColor(Qt::green));
        // Without a usable photo a label keeps a background colour; here label 1 takes bg_numd and
        // label 2 bg_nums.
        QCOMPARE(board->numberImage(1).pixelColor(3, 3), QColor(Qt::blue));
        QCOMPARE(board->numberImage(2).pixelColor(3, 3), QColor(Qt::red));
        QCOMPARE(shownNumbers().size(), 4);
    }

    // Numbers and headers larger than their labels are drawn smaller, never cut.
    void largeTextIsDrawnSmallerNotCut() {
        IniFile ini(fx->folder.file(QStringLiteral("djstp.ini")));
        const QString fonts = QStringLiteral("win_") + Fdata->language;
        // Font sizes live in a section per language, while the other settings are in "win".
        ini.writeInteger(fonts, QStringLiteral("num_size"), 34);
        ini.writeInteger(fonts, QStringLiteral("level_size"), 60);
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("num_qty"), 8);
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("num_prefix"), 1);
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("height_level"), 40);
        open();
        TNoticeBoard* board = named<TNoticeBoard>(Fnotice, "panshow");
        // Bounding box of dark pixels, i.e. the drawn text on a lighter background.
        const auto ink = [](const QImage& img) {
            QRect r;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 100)
                        r |= QRect(x, y, 1, 1);
            return r;
        };
        for (int i = 0; i < Fnotice->numberlabels().size(); ++i) {
            const QImage img = board->numberImage(i);
            const QRect r = ink(img);
            // Ink must exist and stay clear of both side edges, so no number is clipped.
            QVERIFY2(!r.isEmpty() && r.left() > 0 && r.right() < img.width() - 1,
                     qPrintable(Fnotice->numberlabels().at(i).text));
        }
        const QImage header = board->headerImage(0);
        const QRect r = ink(header);
        // The header's text must stay clear of its top and bottom edges.
        QVERIFY(!r.isEmpty() && r.top() > 0 && r.bottom() < header.height() - 1);
    }

    void noWinners() {
        exec(QStringLiteral("delete from win_rut"));
        open();
        QVERIFY(Fnotice && Fnotice->isVisible());
        // With no winners the notice still opens, empty.
        QVERIFY(Fnotice->numberlabels().isEmpty());
        QVERIFY(Fnotice->levellabels().isEmpty());
        // An empty board keeps a fixed height of 50 + 50 + 2.
        QCOMPARE(named<TNoticeBoard>(Fnotice, "panshow")->height(), 50 + 50 + 2);
        QVERIFY(named<QFrame>(Fnotice, "pantop")->isVisible());
        QCOMPARE(named<QFrame>(Fnotice, "pantop")->height(), 65);
    }
};

MVDJ_TEST_MAIN(TestNotice)
#include "test_notice.moc"
