/*
 * Checks the main window TFmain end to end: its actions' captions, keys, categories and rights
 * checks, the menu layout, the first showing, translated window texts, what a change of project
 * does to child windows, and which window a key reaches. Each test calls start(), which makes a
 * fresh program folder, seeds the users U1 and U3 and project 2024001, logs in and shows a new
 * Fmain; cleanup() deletes it again. The openers set in initTestCase add an action's name to
 * `opened` instead of opening a window. A test therefore reads which action ran from that list,
 * and which refusal appeared from Prompt's record of asked messages.
 */
#include "AppTestMain.h"
#include "Basedata.h"
#include "ChildForm.h"
#include "Core.h"
#include "NoticeControl.h"
#include "Password.h"
#include "Prompt.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Umenu.h"
#include "Updata.h"
#include "Ustop.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What the registered windows would have opened, in order.
QStringList opened;

// Actions whose openers initTestCase replaces with recording ones; at_file_exit, at_stop,
// at_fullclose and the menu headings are not among them, so they are left to the program's own
// handling.
const QStringList kOpeners = {
    QStringLiteral("at_file_itemnew"),   QStringLiteral("at_file_itemedt"),
    QStringLiteral("at_file_itemmag"),   QStringLiteral("at_file_subtitle"),
    QStringLiteral("at_file_setup"),     QStringLiteral("at_file_language"),
    QStringLiteral("at_file_user"),      QStringLiteral("at_base_barcode"),
    QStringLiteral("at_base_team"),      QStringLiteral("at_base_mingdan"),
    QStringLiteral("at_base_jjianxian"), QStringLiteral("at_win_mana"),
    QStringLiteral("at_win_lead"),       QStringLiteral("at_djmana"),
    QStringLiteral("at_wdows"),          QStringLiteral("at_statedj"),
    QStringLiteral("at_statezj"),        QStringLiteral("at_noticeopen"),
    QStringLiteral("at_noticeclose"),    QStringLiteral("at_soundopen"),
    QStringLiteral("at_subtitleopen"),   QStringLiteral("at_help_use"),
    QStringLiteral("at_help_backup"),    QStringLiteral("at_help_clear"),
    QStringLiteral("at_help_about"),
};

// A child window with a text box and, when asked, a refresh action of its own on F5.
class Child : public TChildForm {
public:
    // With refresh set, the child gets its own F5 action, which competes with the main window's
    // at_wdows for the same key; theActiveChildsOwnKeyComesFirst uses it to see which one wins.
    Child(const QString& name, bool refresh) : TChildForm(name) {
        setWindowTitle(name);
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edit"));
        layout->addWidget(edit);
        if (refresh) {
            at_Refrech = new QAction(QStringLiteral("刷新"), this);
            at_Refrech->setObjectName(QStringLiteral("at_Refrech"));
            at_Refrech->setShortcut(QKeySequence(Qt::Key_F5));
            // The action is added to the child widget itself, so it belongs to this child and not
            // to the main window's menus.
            addAction(at_Refrech);
            // Counts every trigger, so a test can tell how often the child's own key ran.
            QObject::connect(at_Refrech, &QAction::triggered, this, [this] { ++refreshed; });
        }
    }
    QLineEdit* edit = nullptr;
    // Kept so a test can disable the child's own action and see the key pass to the main window.
    QAction* at_Refrech = nullptr;
    int refreshed = 0;
};

// The windows' instance pointers; bindInstance receives their address, and the tests expect each
// one to read nullptr again once its window has closed.
Child* Fchild = nullptr;
Child* Fother = nullptr;
Child* Fthird = nullptr;

// A window is made only while its pointer is null, so a second call shows the same window again
// rather than a second one; ShowChildForm brings it to the front in its tab.
Child* openChild(Child** instance, const QString& name, bool refresh = false) {
    if (!*instance) {
        *instance = new Child(name, refresh);
        (*instance)->bindInstance(instance);
    }
    Fmain->childTabs()->ShowChildForm(*instance);
    return *instance;
}

// The texts of the messages Prompt has recorded since it was last cleared.
QStringList texts() {
    return Prompt::askedTexts();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;

    // Order matters: the folder must exist before the users and the project are seeded, and login
    // must come before TFmain is made, since the new window shows the logged-in project in its
    // status bar. The records are cleared last, so nothing the window did while being made counts
    // in a test.
    void start(const QString& user, const QString& item = QString()) {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        // U1 holds both rights and the password p1, which screenLockByF9 types to unlock; U3 holds
        // none and has no password.
        Seed::user(QStringLiteral("U1"), QStringLiteral("Both"), QStringLiteral("p1"), true, true);
        Seed::user(QStringLiteral("U3"), QStringLiteral("None"), QString(), false, false);
        Seed::project(QStringLiteral("2024001"), {{"lt_name", "年會"}});
        folder->login(user, item);
        Fmain = new TFmain;
        Fmain->show();
        // Makes Fmain the active window so that the shortcut keys the tests send reach its
        // actions.
        QApplication::setActiveWindow(Fmain);
        opened.clear();
        Prompt::clearAsked();
    }

    void trigger(const QString& name) {
        // A missing action fails the test with its name; QVERIFY2 returns only from this helper,
        // so the caller carries on.
        QAction* a = Fmain->action(name);
        QVERIFY2(a, qPrintable(name));
        a->trigger();
    }

    void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w, key, mods);
    }

private slots:
    void initTestCase() {
        // The program's own openers, those that open a window recording it instead.
        Core::registerWindows();
        Redemption::registerWindows();
        for (const QString& name : kOpeners)
            TFmain::registerOpener(name, [name] { opened << name; });
    }

    void cleanup() {
        // A notice left open by aWindowThatTakesTheMainKeys would otherwise carry into the next
        // test.
        NoticeControl::setOpen(false);
        delete Fmain;
        // Runs the deleteLater calls queued while the window closed, so the child windows are gone
        // and their pointers reset before the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        initTestCase(); // the recording openers again where a test registered the windows
        QCOMPARE(Fchild, nullptr);
        QCOMPARE(Fmenu, nullptr);
        folder.reset();
    }

    // Every action with its caption, key and category, and its rights check for a user who
    // is not ADMIN and has no rights, one with both rights, and ADMIN.
    void actions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("check"); // "ADMIN", "0059", "0063" or empty
        // Captions are Chinese text and so are read as UTF-8; the other columns are plain ASCII.
        auto row = [](const char* name, const char* caption, const char* key, const char* category,
                      const char* check) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                                << QString::fromLatin1(key) << QString::fromLatin1(category)
                                << QString::fromLatin1(check);
        };
        row("at_file_itemnew", "項目新建", "Ctrl+N", "file", "ADMIN");
        row("at_file_itemedt", "項目屬性", "", "file", "ADMIN");
        row("at_file_itemmag", "項目管理", "Ctrl+O", "file", "");
        row("at_file_subtitle", "字幕設置", "Ctrl+V", "file", "ADMIN");
        row("at_file_setup", "參數設置", "", "file", "ADMIN");
        row("at_file_language", "語言切換", "Ctrl+T", "file", "");
        row("at_file_user", "用戶管理", "Ctrl+U", "file", "ADMIN");
        // at_base_barcode and at_help_backup share Ctrl+B; ctrlBRunsTheBackup checks that the key
        // runs the backup.
        row("at_base_barcode", "獎券設計", "Ctrl+B", "base", "");
        row("at_base_team", "名單組別", "Ctrl+M", "base", "ADMIN");
        row("at_base_mingdan", "名單資料", "Ctrl+D", "base", "ADMIN");
        row("at_base_jjianxian", "獎項資料", "Ctrl+I", "base", "ADMIN");
        row("at_win_mana", "中獎資料", "Ctrl+J", "base", "ADMIN");
        row("at_win_lead", "抽獎數據", "Ctrl+L", "base", "0063");
        row("at_djmana", "兌獎資料", "F8", "Expiry", "ADMIN");
        // F5 is also the key a child's own refresh action may take; see
        // theActiveChildsOwnKeyComesFirst.
        row("at_wdows", "兌獎窗口", "F5", "Expiry", "0059");
        row("at_statedj", "兌獎狀況", "F11", "Expiry", "");
        row("at_statezj", "中獎狀況", "F12", "Expiry", "");
        row("at_noticeopen", "中獎通告", "Ctrl+PgUp", "tools", "");
        row("at_noticeclose", "關閉通告", "Ctrl+PgDown", "tools", "");
        row("at_soundopen", "打開聲音", "Ctrl+H", "tools", "");
        row("at_subtitleopen", "顯示字幕", "Ctrl+W", "tools", "");
        row("at_help_use", "軟件幫助", "F1", "help", "");
        row("at_help_backup", "數據備份", "Ctrl+B", "help", "ADMIN");
        row("at_help_clear", "數據清除", "", "help", "ADMIN");
        row("at_help_about", "關於軟件", "Ctrl+A", "help", "");
    }
    void actions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QFETCH(QString, category);
        QFETCH(QString, check);
        // The window is made once, as ADMIN; the loop then logs each user in on the same window,
        // so rights are checked when an action runs, not when the window is made.
        start(QStringLiteral("ADMIN"));
        QAction* a = Fmain->action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), key);
        QCOMPARE(a->property("category").toString(), category);
        for (const QString& user : {QStringLiteral("U3"), QStringLiteral("U1"), QStringLiteral("ADMIN")}) {
            folder->login(user);
            opened.clear();
            Prompt::clearAsked();
            trigger(name);
            QString refusal;
            // The expected refusal: an ADMIN-only action refuses U3 and U1 with 0008, and an
            // action with a right code refuses only U3, using that code as its message. For
            // at_win_lead, coded 0063, U3 gets 0063 while U1 and ADMIN open it; an empty check
            // opens for all three.
            if (check == QLatin1String("ADMIN") && user != QLatin1String("ADMIN"))
                refusal = QStringLiteral("0008");
            else if (check.startsWith(QLatin1Char('0')) && user == QLatin1String("U3"))
                refusal = check;
            if (refusal.isEmpty()) {
                QCOMPARE(opened, QStringList{name});
                QVERIFY(Prompt::asked().isEmpty());
            } else {
                QCOMPARE(opened, QStringList());
                // A refusal is exactly one warning with an OK button, captioned by message 010,
                // and nothing is opened.
                QCOMPARE(texts(), QStringList{Fdata->GetMsg(refusal)});
                QCOMPARE(Prompt::asked().at(0).caption, Fdata->GetMsg(QStringLiteral("010")));
                QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningOk));
            }
        }
    }

    void adminWithoutTheRedemptionRightIsRefused() {
        start(QStringLiteral("ADMIN"));
        // Clearing flagdj takes the redemption right from ADMIN too, so at_wdows's 0059 check does
        // not rest on the user's name alone.
        Fdata->flagdj = false;
        trigger(QStringLiteral("at_wdows"));
        QCOMPARE(texts(), QStringList{Fdata->GetMsg(QStringLiteral("0059"))});
        QVERIFY(opened.isEmpty());
    }

    void menus() {
        start(QStringLiteral("ADMIN"));
        // Each heading gives one "name=caption" entry in bar and one line in items: its actions'
        // names joined by spaces, with "/" for a separator.
        QStringList bar;
        QStringList items;
        for (QAction* heading : Fmain->menuBar()->actions()) {
            bar << heading->objectName() + QLatin1Char('=') + heading->text();
            QStringList names;
            for (QAction* a : heading->menu()->actions())
                names << (a->isSeparator() ? QStringLiteral("/") : a->objectName());
            items << names.join(QLatin1Char(' '));
        }
        QCOMPARE(bar,
                 (QStringList{QStringLiteral("at_list1=&F 文件管理"), QStringLiteral("at_list2=&B 基礎資料"),
                              QStringLiteral("at_list3=&G 兌獎管理"), QStringLiteral("at_list4=&T 工  具"),
                              QStringLiteral("at_list5=&H 幫  助")}));
        QCOMPARE(items.at(0),
                 QStringLiteral("at_file_itemnew at_file_itemedt at_file_itemmag / at_file_subtitle "
                                "at_file_setup / at_file_language at_file_user / at_file_exit"));
        QCOMPARE(items.at(1),
                 QStringLiteral("at_base_barcode / at_base_team at_base_mingdan / at_base_jjianxian / "
                                "at_win_mana at_win_lead"));
        QCOMPARE(items.at(2), QStringLiteral("at_djmana at_wdows / at_statedj at_statezj / at_stop"));
        QCOMPARE(items.at(3), QStringLiteral("at_noticeopen at_noticeclose / at_soundopen at_subtitleopen"));
        QCOMPARE(items.at(4), QStringLiteral("at_help_use / at_help_backup at_help_clear / at_help_about"));
        // The sound and subtitle actions are toggles.
        QVERIFY(Fmain->dbbsoundopen()->isCheckable());
        QVERIFY(Fmain->dbbsubtitleopen()->isCheckable());
        // at_fullclose acts through its key only.
        QCOMPARE(Fmain->action(QStringLiteral("at_fullclose"))->shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(Fmain->action(QStringLiteral("at_fullclose"))->associatedObjects().isEmpty());
        // The headings do nothing.
        trigger(QStringLiteral("at_list1"));
        QVERIFY(opened.isEmpty());
        QVERIFY(Prompt::asked().isEmpty());
    }

    void creationAndFirstShowing() {
        start(QStringLiteral("ADMIN"), QStringLiteral("2024001"));
        // Once the window is made, the report folders rpt_gb and rpt_big5 exist in the program
        // folder.
        QVERIFY(QDir(folder->file(QStringLiteral("rpt_gb"))).exists());
        QVERIFY(QDir(folder->file(QStringLiteral("rpt_big5"))).exists());
        QVERIFY(Fmain->windowState() & Qt::WindowMaximized);
        // A maximised child window adds its caption, as multiple-document windows do.
        QCOMPARE(Fmain->windowTitle(),
                 Fdata->GetMsg(QStringLiteral("0001")) + QStringLiteral(" - [軟件導航]"));
        // The program's title names the error box; Qt's display name stays unset, or X11
        // would append it to every window title.
        QCOMPARE(Application::title(), Fdata->GetMsg(QStringLiteral("0001")));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
        // The navigator in its fixed first tab, the redemption button focused.
        QVERIFY(Fmenu);
        // At first only the navigator's tab exists; its tab name is the navigator's name with a
        // TTS prefix, and its tab text starts with a blank.
        QCOMPARE(Fmain->cpcform()->count(), 1);
        QCOMPARE(Fmain->childTabs()->tabName(0), QStringLiteral("TTSFmenu"));
        QCOMPARE(Fmain->cpcform()->tabText(0), QStringLiteral(" 軟件導航"));
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fmenu);
        QCOMPARE(Fmenu->focusWidget(), named<QToolButton>(Fmenu, "btndjwdsw"));
        QVERIFY(Fmenu->subWindow()->isMaximized());
        QVERIFY(!(Fmenu->subWindow()->windowFlags() & Qt::WindowMinimizeButtonHint));
        // The project chosen at login in the status bar.
        QCOMPARE(Fmain->panelText(0), Fdata->GetMsg(QStringLiteral("0020")) + QStringLiteral(":年會"));
        QCOMPARE(Fmain->panelText(1), Fdata->GetMsg(QStringLiteral("0021")) + QStringLiteral(":2024001"));
        // The first four status panels have fixed widths; the fifth has only a lower bound and a
        // raised frame.
        const int widths[] = {220, 120, 120, 180};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(Fmain->panel(i)->width(), widths[i]);
        QVERIFY(Fmain->panel(4)->minimumWidth() >= 26);
        QCOMPARE(Fmain->panel(4)->frameShadow(), QFrame::Raised);
        // The window texts of the main window and the navigator were written.
        IniFile& t = *Fdata->inilang;
        // The Formname section lists each window whose texts were written; each window's own
        // section holds keys named after its controls with a _cap suffix.
        QCOMPARE(t.readString(QStringLiteral("Formname"), QStringLiteral("Fmain")), QStringLiteral("Fmain"));
        QCOMPARE(t.readString(QStringLiteral("Formname"), QStringLiteral("Fmenu")), QStringLiteral("Fmenu"));
        // The file keeps no surrounding blanks.
        QCOMPARE(t.readString(QStringLiteral("Fmain"), QStringLiteral("TTSFmenu_cap")),
                 QStringLiteral("軟件導航"));
        QCOMPARE(t.readString(QStringLiteral("Fmenu"), QStringLiteral("btndjwdsw_cap")),
                 QStringLiteral("兌獎窗口"));
    }

    void translatedTextsApplyAtTheNextCreation() {
        start(QStringLiteral("ADMIN"));
        IniFile& t = *Fdata->inilang;
        // The new texts are written while the old window is still up; a window reads them only
        // when it is made, hence the delete and the new TFmain below.
        t.writeString(QStringLiteral("Fmain"), QStringLiteral("at_wdows_cap"), QStringLiteral("兑奖窗口"));
        t.writeString(QStringLiteral("Fmain"), QStringLiteral("TTSFmenu_cap"), QStringLiteral("导航"));
        t.writeString(QStringLiteral("Fmenu"), QStringLiteral("btndjwdsw_cap"), QStringLiteral("兑奖"));
        delete Fmain;
        Fmain = new TFmain;
        Fmain->show();
        QCOMPARE(Fmain->action(QStringLiteral("at_wdows"))->text(), QStringLiteral("兑奖窗口"));
        QCOMPARE(Fmain->cpcform()->tabText(0), QStringLiteral("导航"));
        // The navigator is made afresh with the new main window, so it shows the new button text
        // too.
        QCOMPARE(named<QToolButton>(Fmenu, "btndjwdsw")->text(), QStringLiteral("兑奖"));
    }

    // On a full disk (no file may grow) the main window opens with its design texts; the file
    // is reported once.
    void opensWhenItsTextsCannotBeWritten() {
        start(QStringLiteral("ADMIN"));
        // The window is deleted first, so that its texts can be erased and the next window must
        // write them again.
        delete Fmain;
        const QString path = Fdata->inilang->path();
        Fdata->inilang->eraseSection(QStringLiteral("Fmain"));
        Fdata->inilang->eraseKey(QStringLiteral("Formname"), QStringLiteral("Fmain"));
        // HasFormCaptions now finds no texts for Fmain, so the next creation tries to write them.
        QVERIFY(!Fdata->HasFormCaptions(QStringLiteral("Fmain")));
        Prompt::clearAsked();
        {
            // While `full` lives, no file may grow past its present size, so the window is made
            // and shown inside this scope only.
            const FileSizeLimit full(QFileInfo(path).size());
            Fmain = new TFmain;
            Fmain->show();
        }
        // The tab keeps its design caption; trimmed because that text starts with a blank, as
        // creationAndFirstShowing shows.
        QCOMPARE(Fmain->cpcform()->tabText(0).trimmed(), QStringLiteral("軟件導航"));
        // The failed write is reported by one message naming the file, not once per text.
        QCOMPARE(Prompt::asked().size(), 1);
        QVERIFY(Prompt::asked().at(0).text.contains(path));
    }

    // A change of project closes every child window; the navigator is left maximised and
    // active with its buttons in view, its title in the main window's caption.
    void openCurrentItemClosesTheChildWindows() {
        start(QStringLiteral("ADMIN"));
        // Without a project at login, the project panel shows only its label and a colon.
        QCOMPARE(Fmain->panelText(0), Fdata->GetMsg(QStringLiteral("0020")) + QStringLiteral(":"));
        openChild(&Fchild, QStringLiteral("Fchild"));
        openChild(&Fother, QStringLiteral("Fother"));
        openChild(&Fthird, QStringLiteral("Fthird"));
        Fmain->cpcform()->setCurrentIndex(2); // the user chose the middle one
        // Choosing the project closes all three children, including the one in front, and leaves
        // only the navigator's tab, selected.
        Fdata->setCurrentProject(QStringLiteral("2024001"));
        QCOMPARE(Fchild, nullptr);
        QCOMPARE(Fother, nullptr);
        QCOMPARE(Fthird, nullptr);
        QVERIFY(Fmenu);
        QCOMPARE(Fmain->cpcform()->count(), 1);
        QCOMPARE(Fmain->cpcform()->currentIndex(), 0);
        QMdiSubWindow* navigator = Fmenu->subWindow();
        QCOMPARE(Fmain->mdi()->activeSubWindow(), navigator);
        QVERIFY(navigator->isMaximized());
        // Maximised here means the navigator fills the MDI area's viewport exactly, and the
        // centred button panel lies wholly inside panmain.
        QCOMPARE(navigator->size(), Fmain->mdi()->viewport()->size());
        QVERIFY(
            named<QWidget>(Fmenu, "panmain")->rect().contains(named<QWidget>(Fmenu, "panshow")->geometry()));
        QVERIFY(Fmain->windowTitle().contains(Fmenu->windowTitle()));
        QCOMPARE(Fmain->panelText(1), Fdata->GetMsg(QStringLiteral("0021")) + QStringLiteral(":2024001"));
        // The project change also leaves the qy_dj_item query open.
        QVERIFY(Fdata->qy_dj_item->isActive());
    }

    // With the program's own windows registered, the key of each list window's action opens
    // that window in its own tab, in front; the key again makes no second window.
    void eachKeyOpensItsWindow_data() {
        // Each row is a key and the object name of the window it should open; that window's tab is
        // named TTS followed by the same name.
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("window");
        auto row = [](const char* key, const char* window) {
            QTest::newRow(window) << QKeySequence(QString::fromLatin1(key)) << QString::fromLatin1(window);
        };
        row("Ctrl+M", "Fpsnteam");
        row("Ctrl+D", "Fpsnmd");
        row("Ctrl+I", "Fjianpin");
        row("Ctrl+J", "Fdjwin");
        row("F8", "Fdjmana");
        row("F5", "Fwdws");
        row("F11", "Fstatedj");
        row("F12", "Fstatezj");
    }
    void eachKeyOpensItsWindow() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, window);
        start(QStringLiteral("ADMIN"), QStringLiteral("2024001"));
        // The real openers for these windows replace the recording ones for this test only;
        // cleanup puts the recording ones back.
        Basedata::registerWindows();
        Redemption::registerWindows();
        // The second press must bring the same window forward: still two tabs, the navigator's and
        // this window's, and no message.
        for (int i = 0; i < 2; ++i) {
            // The key goes to the focused control when there is one, as a user's key would, else
            // to the main window.
            QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : Fmain, key);
            QCOMPARE(Fmain->mdi()->activeSubWindow()->widget()->objectName(), window);
            QCOMPARE(Fmain->childTabs()->tabName(Fmain->cpcform()->currentIndex()),
                     QStringLiteral("TTS") + window);
            QCOMPARE(Fmain->cpcform()->count(), 2);
        }
        QVERIFY(Prompt::asked().isEmpty());
    }

    // Every action has its opener once the program's three folders have registered theirs; an action left
    // without one is named, so the start can refuse.
    void everyActionHasItsOpener() {
        start(QStringLiteral("ADMIN"));
        // After initTestCase no action lacks an opener.
        QCOMPARE(Fmain->missingOpeners(), QStringList());
        // Registering an empty function counts as having no opener: missingOpeners names both
        // actions, and runOpener refuses to run such an action.
        TFmain::registerOpener(QStringLiteral("at_djmana"), {});
        TFmain::registerOpener(QStringLiteral("at_help_use"), {});
        QCOMPARE(Fmain->missingOpeners(),
                 (QStringList{QStringLiteral("at_help_use"), QStringLiteral("at_djmana")}));
        QVERIFY(!TFmain::runOpener(QStringLiteral("at_djmana")));

        // Registering the three folders' windows again gives every action an opener; cleanup then
        // restores the recording ones.
        Core::registerWindows();
        Basedata::registerWindows();
        Redemption::registerWindows();
        QCOMPARE(Fmain->missingOpeners(), QStringList());
    }

    void closingAsksFirst() {
        start(QStringLiteral("ADMIN"));
        openChild(&Fchild, QStringLiteral("Fchild"));
        // No to question 0005 (captioned by 011, No by default) keeps the window open: close()
        // returns false and the child survives.
        Prompt::setNextAnswer(Prompt::IdNo);
        QVERIFY(!Fmain->close());
        QCOMPARE(texts(), QStringList{Fdata->GetMsg(QStringLiteral("0005"))});
        QCOMPARE(Prompt::asked().at(0).caption, Fdata->GetMsg(QStringLiteral("011")));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNoDefNo));
        QVERIFY(Fchild);
        QVERIFY(Fmain->isVisible());
        // The exit action closes the same way.
        Prompt::setNextAnswer(Prompt::IdYes);
        // Yes closes the child windows and hides the main window, while the navigator still exists
        // until Fmain is deleted.
        trigger(QStringLiteral("at_file_exit"));
        QCOMPARE(Fchild, nullptr);
        QVERIFY(!Fmain->isVisible());
        QVERIFY(Fmenu);
    }

    // --- keys ---

    void ctrlVInATextBoxRunsTheSubtitleAction_data() {
        QTest::addColumn<QString>("user");
        QTest::newRow("ADMIN") << QStringLiteral("ADMIN");
        QTest::newRow("other") << QStringLiteral("U1");
    }
    void ctrlVInATextBoxRunsTheSubtitleAction() {
        QFETCH(QString, user);
        start(user);
        // Something is on the clipboard, so an empty text box afterwards shows that Ctrl+V did not
        // paste.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        Child* child = openChild(&Fchild, QStringLiteral("Fchild"));
        child->edit->setFocus();
        // Ctrl+V is at_file_subtitle's key; for ADMIN the action runs, for U1 it is refused with
        // 0008, and in neither case does the text box paste.
        press(child->edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(child->edit->text(), QString());
        if (user == QLatin1String("ADMIN")) {
            QCOMPARE(opened, QStringList{QStringLiteral("at_file_subtitle")});
        } else {
            QCOMPARE(opened, QStringList());
            QCOMPARE(texts(), QStringList{Fdata->GetMsg(QStringLiteral("0008"))});
        }
        // Keys that are no action's reach the text box.
        QTest::keyClicks(child->edit, QStringLiteral("ab"));
        QCOMPARE(child->edit->text(), QStringLiteral("ab"));
        // Ctrl+A runs the about action rather than selecting.
        press(child->edit, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!child->edit->hasSelectedText());
        // The about action has no rights check, so it is recorded for either user and is the last
        // entry.
        QCOMPARE(opened.last(), QStringLiteral("at_help_about"));
    }

    void theActiveChildsOwnKeyComesFirst() {
        start(QStringLiteral("U1"));
        Child* child = openChild(&Fchild, QStringLiteral("Fchild"), true);
        Child* other = openChild(&Fother, QStringLiteral("Fother"), true);
        // Tab 0 is the navigator, so index 1 is Fchild; Fother is open behind it.
        Fmain->cpcform()->setCurrentIndex(1); // the user chooses the first child's tab
        child->edit->setFocus();
        // The active child's enabled F5 runs instead of the main window's at_wdows.
        press(child->edit, Qt::Key_F5);
        QCOMPARE(child->refreshed, 1);
        QCOMPARE(other->refreshed, 0);
        QVERIFY(opened.isEmpty());
        // A disabled action of the child leaves the key to the main window.
        child->at_Refrech->setEnabled(false);
        press(child->edit, Qt::Key_F5);
        QCOMPARE(child->refreshed, 1);
        // U1 holds the 0059 right, so at_wdows opens.
        QCOMPARE(opened, QStringList{QStringLiteral("at_wdows")});
        // With the navigator in front the key is the main window's.
        opened.clear();
        Fmain->cpcform()->setCurrentIndex(0);
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fmenu);
        // Fother's F5 stays idle though it is enabled: only the child in front takes the key.
        press(named<QToolButton>(Fmenu, "btndjwdsw"), Qt::Key_F5);
        QCOMPARE(opened, QStringList{QStringLiteral("at_wdows")});
        QCOMPARE(other->refreshed, 0);
        // Keys of the main window run once, from any control.
        press(named<QToolButton>(Fmenu, "btndjwdsw"), Qt::Key_F11);
        QCOMPARE(opened, (QStringList{QStringLiteral("at_wdows"), QStringLiteral("at_statedj")}));
        Fother->CloseForm();
    }

    void ctrlBRunsTheBackup() {
        start(QStringLiteral("ADMIN"));
        // As ADMIN, Ctrl+B, shared with at_base_barcode, runs only the backup.
        press(named<QToolButton>(Fmenu, "btndjwdsw"), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(opened, QStringList{QStringLiteral("at_help_backup")});
        // cleanup() is called by hand to drop the window before starting again as U1; the
        // framework calls it once more after the test.
        cleanup();
        start(QStringLiteral("U1"));
        press(named<QToolButton>(Fmenu, "btndjwdsw"), Qt::Key_B, Qt::ControlModifier);
        // For U1 the backup is refused with 0008, and the barcode action, which U1 may run, does
        // not run in its place.
        QCOMPARE(opened, QStringList());
        QCOMPARE(texts(), QStringList{Fdata->GetMsg(QStringLiteral("0008"))});
    }

    void nothingActsWhileAModalDialogIsUp() {
        start(QStringLiteral("ADMIN"));
        Child* child = openChild(&Fchild, QStringLiteral("Fchild"));
        QDialog dialog(Fmain);
        auto* edit = new QLineEdit(&dialog);
        // The timer fires inside the dialog's own event loop once exec() has started; the keys go
        // both to the dialog's text box and to a text box of the main window.
        QTimer::singleShot(0, &dialog, [&] {
            QApplication::setActiveWindow(&dialog);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_F5);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            // Even a key that reaches a control of the main window does nothing.
            QTest::keyClick(child->edit, Qt::Key_F11);
            QTest::keyClick(child->edit, Qt::Key_B, Qt::ControlModifier);
            // Accepting ends exec(), so the checks below run after every key has been sent.
            dialog.accept();
        });
        dialog.exec();
        // No key ran an action or showed a message while the dialog was modal.
        QCOMPARE(opened, QStringList());
        QVERIFY(Prompt::asked().isEmpty());
    }

    void aWindowThatTakesTheMainKeys() {
        start(QStringLiteral("ADMIN"));
        QWidget notice;
        // The property marks a top-level window whose keys the main window handles.
        notice.setProperty(TFmain::kTakesMainKeys, true);
        notice.show();
        QApplication::setActiveWindow(&notice);
        press(&notice, Qt::Key_Escape); // the notice is not open: nothing
        QVERIFY(opened.isEmpty());
        NoticeControl::setOpen(true);
        // With the notice open, Escape, at_fullclose's key, records at_noticeclose.
        press(&notice, Qt::Key_Escape);
        QCOMPARE(opened, QStringList{QStringLiteral("at_noticeclose")});
        // Ctrl+PgDown is at_noticeclose's own key and adds a second entry.
        press(&notice, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(opened.size(), 2);
        // Another window keeps its keys.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        // A window without the property does not pass F11 on to at_statedj.
        press(&other, Qt::Key_F11);
        QCOMPARE(opened.size(), 2);
    }

    void screenLockByF9() {
        start(QStringLiteral("U1"));
        bool wasUp = false;
        // The timer fires inside the event loop that F9 starts for the lock window Fstop; if the
        // window never came up, the callback returns and wasUp stays false.
        QTimer::singleShot(0, [&] {
            wasUp = Fstop && Fstop->isVisible();
            if (!Fstop)
                return;
            // While locked, the main window's keys do nothing.
            QTest::keyClick(named<QToolButton>(Fmenu, "btndjwdsw"), Qt::Key_F11);
            // U1's password, seeded as p1, unlocks; the OK button closes Fstop and resets its
            // pointer.
            named<QLineEdit>(Fstop, "edtpw")->setText(QStringLiteral("p1"));
            QTest::mouseClick(named<QPushButton>(Fstop, "btnok"), Qt::LeftButton);
        });
        press(named<QToolButton>(Fmenu, "btndjwdsw"), Qt::Key_F9);
        QVERIFY(wasUp);
        QCOMPARE(Fstop, nullptr);
        // The F11 sent while locked recorded nothing, and no message was shown.
        QVERIFY(opened.isEmpty());
        QVERIFY(Prompt::asked().isEmpty());
    }

    // --- the navigator ---

    void navigatorButtons_data() {
        // Each row gives a button, the action whose caption it shows, and whether that action is
        // for ADMIN only and so refused for U1 with 0008.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("adminOnly");
        auto row = [](const char* button, const char* action, bool adminOnly) {
            QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(action) << adminOnly;
        };
        row("btnbaseteam", "at_base_team", true);
        row("btnbasemd", "at_base_mingdan", true);
        row("btnbasejx", "at_base_jjianxian", true);
        row("btnbasewin", "at_win_mana", true);
        row("btndjmana", "at_djmana", true);
        // at_wdows checks 0059, which U1 holds, so this button opens for U1.
        row("btndjwdsw", "at_wdows", false);
        row("btndjstate", "at_statedj", false);
        row("btndjstatewin", "at_statezj", false);
        row("btnotmsg", "at_file_itemedt", true);
        row("btnotsub", "at_file_subtitle", true);
        row("btnotstp", "at_file_setup", true);
        row("btnotnote", "at_noticeopen", false);
    }
    void navigatorButtons() {
        QFETCH(QString, button);
        QFETCH(QString, action);
        QFETCH(bool, adminOnly);
        start(QStringLiteral("U1"));
        auto* b = Fmenu->findChild<QToolButton*>(button);
        QVERIFY(b);
        // Every button has a fixed 103 by 82 size and an icon, and its text is its action's
        // caption.
        QCOMPARE(b->size(), QSize(103, 82));
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->text(), Fmain->action(action)->text());
        QTest::mouseClick(b, Qt::LeftButton);
        if (adminOnly) {
            QVERIFY(opened.isEmpty());
            QCOMPARE(texts(), QStringList{Fdata->GetMsg(QStringLiteral("0008"))});
        } else {
            QCOMPARE(opened, QStringList{action});
        }
    }

    void navigatorKeepsItsButtonsCentred() {
        start(QStringLiteral("ADMIN"));
        // panshow keeps its 608 by 464 size and is centred in panmain at each size, even one
        // smaller than itself.
        QCOMPARE(named<QWidget>(Fmenu, "panshow")->size(), QSize(608, 464));
        for (QSize size : {QSize(1200, 900), QSize(1001, 777), QSize(500, 400)}) {
            named<QWidget>(Fmenu, "panmain")->resize(size);
            // For 1001 by 777: (1001-608)/2 = 196 and (777-464)/2 = 156, the halves truncated.
            QCOMPARE(named<QWidget>(Fmenu, "panshow")->pos(),
                     QPoint((size.width() - 608) / 2, (size.height() - 464) / 2));
        }
        // After the last size, 500 by 400: (500-608)/2 = -54 and (400-464)/2 = -32.
        QCOMPARE(named<QWidget>(Fmenu, "panshow")->pos(), QPoint(-54, -32)); // halves rounded toward zero
    }
};

MVDJ_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
