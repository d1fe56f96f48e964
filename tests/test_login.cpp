/*
 * Exercises the login dialog (TFlogin) and the screen lock (TFstop) by finding their widgets by
 * object name, driving them with QTest clicks and keys, and checking what the program recorded.
 * Each test calls start(), which builds a fresh program folder, seeds users and optionally
 * projects, creates the hidden main window and opens the dialog. The cleanup slot tears these down
 * after every test, in a fixed order, and drops any forced system language so no state reaches the
 * next test. The checks read the prompts Prompt recorded, the login fields on Fdata, the main
 * window's status panels and the keys in cntdj.ini. Table-driven cases pair a _data slot holding
 * rows with a test slot that fetches each row's columns.
 */
#include "AppTestMain.h"
#include "Database.h"
#include "Password.h"
#include "Prompt.h"
#include "Seed.h"
#include "Sql.h"
#include "SystemLanguage.h"
#include "TestSupport.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Updata.h"
#include "Ustop.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The parameter order differs from Seed::user, which takes dj and jk before stop, so this wrapper
// reorders them. By default a user is not stopped and has both dj and jk set; the U1 seed (stop
// false, dj true, jk false) is what loginState later reads back as flagdj true and flagjk false.
void addUser(const QString& no, const QString& name, const QString& pw, bool stop = false, bool dj = true,
             bool jk = true) {
    Seed::user(no, name, pw, dj, jk, stop);
}

// Seeds a project row under key with its name, current flag and remark. The expectations in
// showingFillsTheLists show how the dialog builds each list item from these: the key, then '+' if
// the flag is set or '-' if not, then the name and the remark, for example 2023001+Oldr1.
void addProject(const QString& key, const QString& name, bool flag, const QString& remark = QString()) {
    Seed::project(key, {{"lt_name", name}, {"lt_currflag", flag}, {"lt_remark", remark}});
}

// Reads a key back through Fdata's settings file, so the checks see exactly what the login wrote
// to cntdj.ini or left untouched there.
QString ini(const QString& section, const QString& key) {
    return Fdata->cntdj().readString(section, key);
}

// Also accepts a focused child of w, or a widget whose focus proxy is w. Composite widgets such as
// an editable combo box may hand the real focus to an inner editor, and a plain equality check
// would then fail.
bool hasFocus(QWidget* window, QWidget* w) {
    QWidget* f = window->focusWidget();
    return f && (f == w || w->isAncestorOf(f) || f->focusProxy() == w);
}

// Texts of every prompt recorded since the last Prompt::clearAsked(), in the order they were
// shown. Tests compare this list against GetMsg of the codes they expect.
QStringList codesAsked() {
    QStringList out;
    for (const Prompt::Asked& a : Prompt::asked())
        out << a.text;
    return out;
}

} // namespace

// folder owns the temporary program folder and is replaced by each start(). dlg is owned by the
// test: openDialog and cleanup delete it before a new dialog is made or the test ends.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;
    TFlogin* dlg = nullptr;

    // A fresh program folder with users and, when asked, projects; the main window exists
    // hidden, as at the program's start.
    void start(bool projects = true, const QByteArray& cntdj = QByteArray()) {
        // Assigning a new folder destroys the one from an earlier start() in this test.
        folder = std::make_unique<TestProgramFolder>();
        // Written before folder->start() so the program reads these settings when it starts. With
        // no bytes given, the folder's own settings are used; the refusal checks in login() show
        // they hold User=ADMIN and Account=1 before any login.
        if (!cntdj.isEmpty())
            folder->writeFile(QStringLiteral("cntdj.ini"), cntdj);
        folder->start();
        // Each user covers a case. U1 lacks jk and has a mixed-case password. U2 is stopped. A-1
        // and A share the part before the dash. O'NEIL holds a quote. E has an empty password.
        // ADMIN is not seeded here, yet it appears in the list and logs in with an empty password.
        addUser(QStringLiteral("U1"), QStringLiteral("張三"), QStringLiteral("Secret"), false, true, false);
        addUser(QStringLiteral("U2"), QStringLiteral("李四"), QStringLiteral("x"), true);
        addUser(QStringLiteral("A-1"), QStringLiteral("Dash"), QStringLiteral("d"));
        addUser(QStringLiteral("A"), QStringLiteral("Short"), QStringLiteral("a"));
        addUser(QStringLiteral("O'NEIL"), QStringLiteral("Quote"), QStringLiteral("q"));
        addUser(QStringLiteral("E"), QStringLiteral("Empty"), QString());
        if (projects) {
            // The list shows these newest key first (2024002, 2024001, 2023001). Only 2024001 has
            // its flag cleared, so only choosing it brings the 0014 hint in account().
            addProject(QStringLiteral("2023001"), QStringLiteral("Old"), true, QStringLiteral("r1"));
            addProject(QStringLiteral("2024001"), QStringLiteral("Mid"), false);
            addProject(QStringLiteral("2024002"), QStringLiteral("New"), true);
        }
        // Made before the dialog, because a successful login writes its status panels. A cancel or
        // a version switch deletes it and sets the pointer to null, as cancel() checks.
        Fmain = new TFmain;
        openDialog();
    }

    // Used again after changing projects or window texts, because a new dialog reads them again
    // when it is created. Activating the window makes focus checks and key clicks reach it.
    // Clearing the prompts leaves only what this dialog asks.
    void openDialog() {
        delete dlg;
        dlg = new TFlogin;
        dlg->show();
        QApplication::setActiveWindow(dlg);
        Prompt::clearAsked();
    }

    // The user text is set directly rather than typed, so no completion from the list happens. The
    // OK button is then clicked.
    void logIn(const QString& user, const QString& password) {
        named<QComboBox>(dlg, "ckbuser")->setEditText(user);
        named<QLineEdit>(dlg, "ctepw")->setText(password);
        QTest::mouseClick(named<QPushButton>(dlg, "btnok"), Qt::LeftButton);
    }

    // A successful login must both accept the dialog and hide it, while a refused login keeps the
    // dialog visible.
    bool loggedIn() const { return dlg->result() == QDialog::Accepted && !dlg->isVisible(); }

private slots:
    // Qt Test runs this after every test function and after every row of a table-driven one. The
    // dialog is deleted before the main window, then the folder. setForTests(-1) drops a system
    // language forced by versionRadios or by the version tests.
    void cleanup() {
        delete dlg;
        dlg = nullptr;
        delete Fmain;
        Fmain = nullptr;
        folder.reset();
        SystemLanguage::setForTests(-1);
    }

    // Each Chinese region maps to its own id. A hyphen in place of the underscore, and an encoding
    // suffix after the dot, still match. Any other locale, including C, maps to 0.
    void systemLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        QTest::newRow("zh_TW") << QStringLiteral("zh_TW") << 1028;
        QTest::newRow("zh_HK") << QStringLiteral("zh_HK.UTF-8") << 3076;
        QTest::newRow("zh_CN") << QStringLiteral("zh_CN.UTF-8") << 2052;
        QTest::newRow("zh_SG") << QStringLiteral("zh_SG") << 4100;
        QTest::newRow("zh-MO") << QStringLiteral("zh-MO") << 5124;
        QTest::newRow("en_US") << QStringLiteral("en_US.UTF-8") << 0;
        QTest::newRow("C") << QStringLiteral("C") << 0;
    }
    // A pure lookup, so no program folder is started.
    void systemLanguage() {
        QFETCH(QString, locale);
        QFETCH(int, id);
        QCOMPARE(SystemLanguage::idOfLocale(locale), id);
    }

    // The lists and the last choices.
    void showingFillsTheLists() {
        // Account=3 is a 1-based position in the project list, so it selects index 2, 2023001.
        // Because the stored user is restored, the focus starts in the password box.
        start(true, QByteArray("[Login]\nUser=U1--張三\nAccount=3\n"));
        QStringList users;
        for (int i = 0; i < named<QComboBox>(dlg, "ckbuser")->count(); ++i)
            users << named<QComboBox>(dlg, "ckbuser")->itemText(i);
        // Every user is listed as number--name in ascending order. ADMIN is included, and so is
        // the stopped U2.
        QCOMPARE(users, (QStringList{QStringLiteral("A--Short"), QStringLiteral("A-1--Dash"),
                                     QStringLiteral("ADMIN--ADMIN"), QStringLiteral("E--Empty"),
                                     QStringLiteral("O'NEIL--Quote"), QStringLiteral("U1--張三"),
                                     QStringLiteral("U2--李四")}));
        QStringList items;
        for (int i = 0; i < named<QComboBox>(dlg, "cbcbzt")->count(); ++i)
            items << named<QComboBox>(dlg, "cbcbzt")->itemText(i) + QLatin1Char('=') +
                         named<QComboBox>(dlg, "cbcbzt")->itemData(i).toString();
        // The data of each item is the bare key, which the login stores as Fdata->itemfile.
        QCOMPARE(items,
                 (QStringList{QStringLiteral("2024002+New=2024002"), QStringLiteral("2024001-Mid=2024001"),
                              QStringLiteral("2023001+Oldr1=2023001")}));
        QCOMPARE(named<QComboBox>(dlg, "ckbuser")->currentText(), QStringLiteral("U1--張三"));
        QCOMPARE(named<QComboBox>(dlg, "cbcbzt")->currentIndex(), 2);
        QVERIFY(hasFocus(dlg, named<QLineEdit>(dlg, "ctepw")));
        QVERIFY(named<QLineEdit>(dlg, "ctepw")->echoMode() == QLineEdit::Password);
        // With no forced system language the version radios stay hidden; versionRadios covers the
        // cases where they show.
        QVERIFY(!named<QRadioButton>(dlg, "rbl1")->isVisible());
    }

    void userBoxIsUpperCase() {
        start();
        named<QComboBox>(dlg, "ckbuser")->clearEditText();
        named<QComboBox>(dlg, "ckbuser")->setFocus();
        // Keys are typed here, unlike in logIn, so completion from the list applies.
        QTest::keyClicks(named<QComboBox>(dlg, "ckbuser"), QStringLiteral("u1"));
        // Typing completes from the list, in upper case too.
        QCOMPARE(named<QComboBox>(dlg, "ckbuser")->currentText(), QStringLiteral("U1--張三"));
        named<QComboBox>(dlg, "ckbuser")->clearEditText();
        // The completed text is "E--EMPTY" although the list item reads "E--Empty", so the
        // upper-casing applies to the completed text as well.
        QTest::keyClicks(named<QComboBox>(dlg, "ckbuser"), QStringLiteral("e--e"));
        QCOMPARE(named<QComboBox>(dlg, "ckbuser")->currentText(), QStringLiteral("E--EMPTY"));
        // Setting the text directly is upper-cased too but does not complete, giving "U1" alone.
        named<QComboBox>(dlg, "ckbuser")->setEditText(QStringLiteral("u1"));
        QCOMPARE(named<QComboBox>(dlg, "ckbuser")->currentText(), QStringLiteral("U1"));
        named<QLineEdit>(dlg, "ctepw")->setText(QStringLiteral("Secret"));
        QTest::mouseClick(named<QPushButton>(dlg, "btnok"), Qt::LeftButton);
        QVERIFY(loggedIn());
        // The user number is taken from the text, with no name part needed.
        QCOMPARE(Fdata->userno, QStringLiteral("U1"));
    }

    void login_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Refusal codes used below: 0010 means nothing before the dash, 0011 an unknown number,
        // 0012 a stopped user, 0013 a wrong password.
        QTest::addColumn<QString>("refusal"); // empty: the login succeeds
        QTest::addColumn<QString>("userno");
        QTest::newRow("empty user") << QString() << QString() << QStringLiteral("0010") << QString();
        QTest::newRow("nothing before the dash")
            << QStringLiteral(" --X") << QString() << QStringLiteral("0010") << QString();
        QTest::newRow("unknown user")
            << QStringLiteral("NOBODY") << QString() << QStringLiteral("0011") << QString();
        QTest::newRow("stopped user")
            << QStringLiteral("U2--李四") << QStringLiteral("x") << QStringLiteral("0012") << QString();
        QTest::newRow("wrong password")
            << QStringLiteral("U1--張三") << QStringLiteral("secret") << QStringLiteral("0013") << QString();
        QTest::newRow("empty password")
            << QStringLiteral("U1--張三") << QString() << QStringLiteral("0013") << QString();
        // The password is compared as typed, so a trailing blank makes "Secret " differ from
        // "Secret".
        QTest::newRow("trailing blank counts")
            << QStringLiteral("U1") << QStringLiteral("Secret ") << QStringLiteral("0013") << QString();
        QTest::newRow("list item") << QStringLiteral("U1--張三") << QStringLiteral("Secret") << QString()
                                   << QStringLiteral("U1");
        QTest::newRow("typed number")
            << QStringLiteral("U1") << QStringLiteral("Secret") << QString() << QStringLiteral("U1");
        // The part before "--" is trimmed, so " U1 --x" logs in as U1, and the name after the dash
        // is ignored.
        QTest::newRow("blanks round the number")
            << QStringLiteral(" U1 --x") << QStringLiteral("Secret") << QString() << QStringLiteral("U1");
        // A number holding "-" is looked up under the part before it.
        QTest::newRow("dash number, its password")
            << QStringLiteral("A-1--Dash") << QStringLiteral("d") << QStringLiteral("0013") << QString();
        // With the password "a", A-1--Dash logs in as user A, because only A's password is
        // checked.
        QTest::newRow("dash number, the shorter one's")
            << QStringLiteral("A-1--Dash") << QStringLiteral("a") << QString() << QStringLiteral("A");
        // The quote is kept as part of the number, both in the lookup and in the stored login.
        QTest::newRow("a quote is a character") << QStringLiteral("O'NEIL--Quote") << QStringLiteral("q")
                                                << QString() << QStringLiteral("O'NEIL");
        QTest::newRow("empty stored password")
            << QStringLiteral("E--Empty") << QString() << QString() << QStringLiteral("E");
        QTest::newRow("ADMIN, empty password")
            << QStringLiteral("ADMIN") << QString() << QString() << QStringLiteral("ADMIN");
    }
    void login() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        QFETCH(QString, userno);
        start();
        logIn(user, password);
        if (!refusal.isEmpty()) {
            // Exactly one prompt is shown: the refusal message, under caption 010, as a warning
            // with an OK button.
            QCOMPARE(codesAsked(), QStringList{Fdata->GetMsg(refusal)});
            QCOMPARE(Prompt::asked().at(0).caption, Fdata->GetMsg(QStringLiteral("010")));
            QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningOk));
            QVERIFY(dlg->isVisible());
            // This is a string comparison between codes of equal length: 0010 and 0011 return the
            // focus to the user box, while 0012 and 0013 return it to the password box.
            QVERIFY(hasFocus(dlg, refusal <= QStringLiteral("0011")
                                      ? static_cast<QWidget*>(named<QComboBox>(dlg, "ckbuser"))
                                      : named<QLineEdit>(dlg, "ctepw")));
            // Nothing is written before every check has passed.
            QCOMPARE(Fdata->userno, QString());
            // A refused login also leaves the project choice, both status panels and both settings
            // keys as they were.
            QCOMPARE(Fdata->itemfile, QString());
            QCOMPARE(Fmain->panelText(2), QString());
            QCOMPARE(Fmain->panelText(3), QString());
            QCOMPARE(ini(QStringLiteral("Login"), QStringLiteral("User")), QStringLiteral("ADMIN"));
            QCOMPARE(ini(QStringLiteral("Login"), QStringLiteral("Account")), QStringLiteral("1"));
            return;
        }
        QVERIFY(loggedIn());
        QCOMPARE(Fdata->userno, userno);
        // The box's text as shown, in upper case (the file keeps no surrounding blanks).
        QCOMPARE(ini(QStringLiteral("Login"), QStringLiteral("User")), user.toUpper().trimmed());
    }

    void loginState() {
        start();
        logIn(QStringLiteral("U1--張三"), QStringLiteral("Secret"));
        QVERIFY(loggedIn());
        QCOMPARE(Fdata->username, QStringLiteral("張三"));
        QVERIFY(Fdata->flagdj);
        QVERIFY(!Fdata->flagjk);
        // The settings keep Account=1, so the first list item, the newest key 2024002, is chosen.
        // The project query is positioned on that same row.
        QCOMPARE(Fdata->itemfile, QStringLiteral("2024002"));
        QCOMPARE(Fdata->qy_itemmana->field(QStringLiteral("lt_file"))->asString(), QStringLiteral("2024002"));
        // Panel 2 shows the text of message 0022, a colon and the user's name. Panel 3 shows
        // message 0023, today's date and the system's long day name.
        QCOMPARE(Fmain->panelText(2), Fdata->GetMsg(QStringLiteral("0022")) + QStringLiteral(":張三"));
        const QDate today = QDate::currentDate();
        QCOMPARE(Fmain->panelText(3), Fdata->GetMsg(QStringLiteral("0023")) + QLatin1Char(':') +
                                          today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                                          QLocale::system().dayName(today.dayOfWeek(), QLocale::LongFormat));
        // Also checks the shape independently of the locale: a four-digit year date, one blank,
        // then a non-empty word at the end.
        QVERIFY(
            Fmain->panelText(3).contains(QRegularExpression(QStringLiteral(":\\d{4}-\\d\\d-\\d\\d \\S+$"))));
        QVERIFY(Prompt::asked().isEmpty());
    }

    // A password an older database kept in the clear: a wrong one changes nothing, the right
    // one logs in and leaves its hash in place of the clear text.
    void clearPasswordHashedAtLogin() {
        start();
        // Written with raw SQL so the row holds clear text, bypassing the hashing Seed uses.
        Sql::exec(TFdata::ado, QStringLiteral("update sys_user set ur_pw = 'Old pw' where ur_no = 'U1'"));
        const auto stored = [] {
            return Sql::scalar(TFdata::ado, QStringLiteral("select ur_pw from sys_user where ur_no = 'U1'"))
                .toString();
        };
        // The case differs from the stored text, so the login is refused and the stored value must
        // stay unchanged.
        logIn(QStringLiteral("U1"), QStringLiteral("old pw"));
        QVERIFY(!loggedIn());
        QCOMPARE(stored(), QStringLiteral("Old pw"));
        logIn(QStringLiteral("U1"), QStringLiteral("Old pw"));
        QVERIFY(loggedIn());
        // The stored value must now be an Argon2id hash string. It is printed if the check fails.
        QVERIFY2(stored().startsWith(QStringLiteral("$argon2id$")), qPrintable(stored()));
        // The hash keeps the case of the password: the exact text matches and the lower-case text
        // does not.
        QVERIFY(Password::matches(stored(), QStringLiteral("Old pw")));
        QVERIFY(!Password::matches(stored(), QStringLiteral("old pw")));
    }

    // A damaged database is refused at the login, before anything is written.
    void damagedDatabaseEndsTheLogin() {
        start();
        const QString db = folder->file(QStringLiteral("mvdj.db"));
        // Another check found damage: the answer the login waits for.
        Fdata->database().setIntegrityForTests(
            QStringLiteral("Tree 2 page 9: btreeInitPage() returns error code 11"));
        logIn(QStringLiteral("U1"), QStringLiteral("Secret"));
        // The login ends the program instead of returning to the dialog. Its one prompt carries
        // the reported error and the database path in its detail, and no user or settings are
        // written.
        QVERIFY(dlg->endedProgram());
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).text, QStringLiteral("Open the basic database failure!"));
        QVERIFY(Prompt::asked().at(0).detail.contains(QStringLiteral("btreeInitPage")));
        QVERIFY(Prompt::asked().at(0).detail.contains(db));
        QCOMPARE(Fdata->userno, QString());
        QCOMPARE(ini(QStringLiteral("Login"), QStringLiteral("User")), QStringLiteral("ADMIN"));
    }

    void stoppedAdminLogsIn() {
        start();
        // Even with the stop flag set on ADMIN, the login succeeds and no 0012 refusal appears.
        Sql::exec(TFdata::ado, QStringLiteral("update sys_user set ur_stop = 1 where ur_no = 'ADMIN'"));
        logIn(QStringLiteral("ADMIN--ADMIN"), QString());
        QVERIFY(loggedIn());
        QCOMPARE(Fdata->userno, QStringLiteral("ADMIN"));
    }

    // The project chosen from the stored position, and the flag check after the login.
    void account_data() {
        // account is the stored Account position, where an empty value leaves the key out. written
        // is what the login stores back. flagHint marks rows where the chosen project's flag is
        // cleared and 0014 should appear.
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("projects");
        QTest::addColumn<QString>("itemfile");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("flagHint");
        // Position 0 chooses no project and is kept as 0.
        QTest::newRow("0: none") << QStringLiteral("0") << true << QString() << QStringLiteral("0") << false;
        QTest::newRow("in range, flag -")
            << QStringLiteral("2") << true << QStringLiteral("2024001") << QStringLiteral("2") << true;
        QTest::newRow("last") << QStringLiteral("3") << true << QStringLiteral("2023001")
                              << QStringLiteral("3") << false;
        // Position 9 is past the three projects, so the first one is chosen and 1 is written back.
        QTest::newRow("past the end: the first")
            << QStringLiteral("9") << true << QStringLiteral("2024002") << QStringLiteral("1") << false;
        QTest::newRow("missing: the first")
            << QString() << true << QStringLiteral("2024002") << QStringLiteral("1") << false;
        // With no projects there is nothing to choose, and 0 is written back even though 1 was
        // stored.
        QTest::newRow("no projects") << QStringLiteral("1") << false << QString() << QStringLiteral("0")
                                     << false;
    }
    void account() {
        QFETCH(QString, account);
        QFETCH(bool, projects);
        QFETCH(QString, itemfile);
        QFETCH(QString, written);
        QFETCH(bool, flagHint);
        QByteArray cntdj("[Setup]\nLanguage=gb\nUDLDJ=mvdj.udl\n[Login]\nUser=ADMIN\n");
        // Appending the key only when the row has one lets the "missing" row test an absent
        // Account key.
        if (!account.isEmpty())
            cntdj += "Account=" + account.toLatin1() + "\n";
        start(projects, cntdj);
        logIn(QStringLiteral("ADMIN"), QString());
        QVERIFY(loggedIn());
        QCOMPARE(Fdata->itemfile, itemfile);
        QCOMPARE(ini(QStringLiteral("Login"), QStringLiteral("Account")), written);
        if (flagHint) {
            // 0014 is shown as information with an OK button, and only after the login has already
            // succeeded.
            QCOMPARE(codesAsked(), QStringList{Fdata->GetMsg(QStringLiteral("0014"))});
            QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::InfoOk));
        } else {
            QVERIFY(Prompt::asked().isEmpty());
        }
    }

    // The flag check reads the project's flag, whatever the length of its key.
    void flagOfKeysOfAnyLength_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("flag");
        // With key 202401 and name -x, the item text reads 202401+-x. With key 2024-001, the key
        // itself holds a dash. The expected prompt in each row follows the stored flag.
        QTest::newRow("short key, set, name with -")
            << QStringLiteral("202401") << QStringLiteral("-x") << true;
        QTest::newRow("long key, not set") << QStringLiteral("20240001") << QStringLiteral("y") << false;
        QTest::newRow("long key, set") << QStringLiteral("2024-001") << QStringLiteral("z") << true;
    }
    void flagOfKeysOfAnyLength() {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(bool, flag);
        // Starts with no projects so the one added next is the only item. The dialog is then
        // reopened so that its list includes it.
        start(false);
        addProject(key, name, flag);
        openDialog();
        logIn(QStringLiteral("ADMIN"), QString());
        QVERIFY(loggedIn());
        QCOMPARE(Fdata->itemfile, key);
        // A prompt appears exactly when the flag is cleared.
        QCOMPARE(Prompt::asked().isEmpty(), flag);
    }

    // Cancelling by the button, Esc or the close box ends the program before anything is shown.
    void cancel_data() {
        // 0 clicks the Cancel button, 1 presses Esc in the password box, 2 closes the window.
        QTest::addColumn<int>("how");
        QTest::newRow("button") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancel() {
        QFETCH(int, how);
        start();
        named<QComboBox>(dlg, "ckbuser")->setEditText(QStringLiteral("U1"));
        if (how == 0)
            QTest::mouseClick(named<QPushButton>(dlg, "BtnCancel"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(named<QLineEdit>(dlg, "ctepw"), Qt::Key_Escape);
        else
            dlg->close();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(dlg->endedProgram());
        // The cancel deletes the main window and sets its global pointer to null, so the delete in
        // cleanup acts on null.
        QCOMPARE(Fmain, nullptr);
        QCOMPARE(Fdata->userno, QString());
        // The stored user is still the one from before the dialog opened.
        QCOMPARE(ini(QStringLiteral("Login"), QStringLiteral("User")), QStringLiteral("ADMIN"));
    }

    void keys() {
        start();
        // Down in the user box goes on to the password; Page Down opens the list.
        named<QComboBox>(dlg, "ckbuser")->setFocus();
        QTest::keyClick(named<QComboBox>(dlg, "ckbuser"), Qt::Key_Down);
        QVERIFY(hasFocus(dlg, named<QLineEdit>(dlg, "ctepw")));
        // Moving on with Down does not step through the list: the text stays on the restored
        // ADMIN.
        QCOMPARE(named<QComboBox>(dlg, "ckbuser")->currentText(), QStringLiteral("ADMIN"));
        named<QComboBox>(dlg, "ckbuser")->setFocus();
        QTest::keyClick(named<QComboBox>(dlg, "ckbuser"), Qt::Key_PageDown);
        QVERIFY(named<QComboBox>(dlg, "ckbuser")->view()->isVisible());
        named<QComboBox>(dlg, "ckbuser")->hidePopup();
        named<QComboBox>(dlg, "ckbuser")->setFocus();
        // Return in the user box only moves the focus to the password box and does not submit.
        QTest::keyClick(named<QComboBox>(dlg, "ckbuser"), Qt::Key_Return);
        QVERIFY(hasFocus(dlg, named<QLineEdit>(dlg, "ctepw")));
        QVERIFY(dlg->isVisible());
        // Enter elsewhere does not log in; Enter in the password box does.
        named<QComboBox>(dlg, "cbcbzt")->setFocus();
        QTest::keyClick(named<QComboBox>(dlg, "cbcbzt"), Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        named<QLineEdit>(dlg, "ctepw")->setFocus();
        // ADMIN's empty password is accepted, so this Return completes the login.
        QTest::keyClick(named<QLineEdit>(dlg, "ctepw"), Qt::Key_Return);
        QVERIFY(loggedIn());
    }

    void versionRadios_data() {
        // system is the forced system language id and language is the stored Language setting.
        // shown tells whether both radios are visible, and gbChecked whether rbl1 (gb) is checked
        // rather than rbl2.
        QTest::addColumn<int>("system");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("gbChecked");
        // The radios show only for 1028 with gb and for 2052 with big5. The other pairs, and the
        // ids 3076 and 4100 with either setting, hide them; even when hidden, the checked radio
        // follows the setting.
        QTest::newRow("1028, gb") << 1028 << QStringLiteral("gb") << true << true;
        QTest::newRow("2052, big5") << 2052 << QStringLiteral("big5") << true << false;
        QTest::newRow("2052, gb") << 2052 << QStringLiteral("gb") << false << true;
        QTest::newRow("1028, big5") << 1028 << QStringLiteral("big5") << false << false;
        QTest::newRow("3076, gb") << 3076 << QStringLiteral("gb") << false << true;
        QTest::newRow("4100, big5") << 4100 << QStringLiteral("big5") << false << false;
    }
    void versionRadios() {
        QFETCH(int, system);
        QFETCH(QString, language);
        QFETCH(bool, shown);
        QFETCH(bool, gbChecked);
        SystemLanguage::setForTests(system);
        start(true, "[Setup]\nLanguage=" + language.toLatin1() + "\nUDLDJ=mvdj.udl\n");
        QCOMPARE(named<QRadioButton>(dlg, "rbl1")->isVisible(), shown);
        QCOMPARE(named<QRadioButton>(dlg, "rbl2")->isVisible(), shown);
        QCOMPARE(named<QRadioButton>(dlg, "rbl1")->isChecked(), gbChecked);
        QCOMPARE(named<QRadioButton>(dlg, "rbl2")->isChecked(), !gbChecked);
    }

    void versionSwitchYesEndsTheProgram() {
        SystemLanguage::setForTests(1028);
        start();
        // Choosing rbl2 picks big5 while the stored setting is gb, so the login first asks about
        // switching the version.
        named<QRadioButton>(dlg, "rbl2")->click();
        Prompt::setNextAnswer(Prompt::IdYes);
        logIn(QStringLiteral("ADMIN"), QString());
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).text,
                 QStringLiteral("Different language versions, whether to login again?"));
        // The question, its caption and its yes/no buttons are fixed English texts, not taken from
        // the message catalogue.
        QCOMPARE(Prompt::asked().at(0).caption, QStringLiteral("information"));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNo));
        // Answering Yes writes the new language and ends the program. No login happens, and the
        // main window is deleted.
        QCOMPARE(ini(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("big5"));
        QVERIFY(dlg->endedProgram());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(Fmain, nullptr);
        QCOMPARE(Fdata->userno, QString());
    }

    void versionSwitchNoGoesOnAndAsksAgain() {
        SystemLanguage::setForTests(1028);
        start();
        named<QRadioButton>(dlg, "rbl2")->click();
        Prompt::setNextAnswer(Prompt::IdNo);
        logIn(QStringLiteral("U1"), QStringLiteral("wrong"));
        // The version question comes before the password check: after No, the wrong password is
        // still refused with 0013.
        QCOMPARE(codesAsked(),
                 (QStringList{QStringLiteral("Different language versions, whether to login again?"),
                              Fdata->GetMsg(QStringLiteral("0013"))}));
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdNo);
        logIn(QStringLiteral("U1"), QStringLiteral("Secret"));
        // The radio stays on big5, so the question is asked again and is the only prompt of the
        // successful attempt. The Language setting stays gb.
        QCOMPARE(Prompt::asked().size(), 1);
        QVERIFY(loggedIn());
        QCOMPARE(ini(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("gb"));
    }

    // On a full disk cntdj.ini cannot be written: that is said and the login goes on, the
    // choices of the last login kept. Asked to switch the version, the login goes on in this one,
    // since a start would find the old setting again.
    void unwritableSettingsLeaveTheLoginGoingOn_data() {
        QTest::addColumn<bool>("switchVersion");
        QTest::newRow("choices") << false;
        QTest::newRow("version switch") << true;
    }
    void unwritableSettingsLeaveTheLoginGoingOn() {
        QFETCH(bool, switchVersion);
        SystemLanguage::setForTests(1028);
        start();
        const QString cntdj = folder->file(QStringLiteral("cntdj.ini"));
        if (switchVersion) {
            named<QRadioButton>(dlg, "rbl2")->click();
            Prompt::setNextAnswer(Prompt::IdYes);
        }
        {
            // The limit is held only inside this block, for the duration of logIn, so the reads
            // further down run without it.
            const FileSizeLimit full(QFileInfo(cntdj).size());
            logIn(QStringLiteral("U1--張三"), QStringLiteral("Secret"));
        }
        QVERIFY(loggedIn());
        QVERIFY(!dlg->endedProgram());
        QVERIFY(Fmain);
        QCOMPARE(Fdata->userno, QStringLiteral("U1"));
        // 0372 reports the settings file that could not be written. With a version switch, 0374
        // comes before it, and the yes/no question before both, which accounts for the extra +1 in
        // the count.
        QStringList said{Fdata->GetMsg(QStringLiteral("0372"))};
        if (switchVersion)
            said.prepend(Fdata->GetMsg(QStringLiteral("0374")));
        QCOMPARE(Prompt::asked().size(), said.size() + (switchVersion ? 1 : 0));
        for (int k = 0; k < said.size(); ++k) {
            // Lines the expected messages up with the last prompts. For a switch there are three
            // prompts and two messages, so k=0 checks index 1 and k=1 checks index 2.
            const Prompt::Asked& box = Prompt::asked().at(Prompt::asked().size() - said.size() + k);
            // Only the part of each template before %s is compared, and the full path of cntdj.ini
            // must appear somewhere in the prompt.
            QVERIFY2(box.text.startsWith(said.at(k).section(QStringLiteral("%s"), 0, 0)) &&
                         box.text.contains(cntdj),
                     qPrintable(box.text));
            QCOMPARE(box.flags, int(Prompt::WarningOk));
        }
        // Neither the user nor the language was written, so the old values remain.
        QCOMPARE(ini(QStringLiteral("Login"), QStringLiteral("User")), QStringLiteral("ADMIN"));
        QCOMPARE(ini(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("gb"));
    }

    // A language setting that names no version of the program (a path, a typing error)
    // starts the gb version: its catalogue and window texts, not raw message codes.
    void unknownLanguageStartsAsGb_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("a path") << QByteArray("../../etc/passwd") << QStringLiteral("gb");
        QTest::newRow("unknown") << QByteArray("fr") << QStringLiteral("gb");
        // The known name is matched ignoring case, so BIG5 is taken as big5.
        QTest::newRow("big5 in capitals") << QByteArray("BIG5") << QStringLiteral("big5");
    }
    void unknownLanguageStartsAsGb() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, language);
        start(true, "[Setup]\nLanguage=" + stored + "\nUDLDJ=mvdj.udl\n");
        QCOMPARE(Fdata->language, language);
        // GetMsg returning something other than the code itself shows that a message catalogue was
        // loaded.
        QVERIFY(Fdata->GetMsg(QStringLiteral("0110")) != QStringLiteral("0110"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("軟件登錄"));
        // The per-language file djpk_ followed by the chosen language and .ini exists in the
        // folder.
        QVERIFY(QFile::exists(folder->file(QStringLiteral("djpk_") + language + QStringLiteral(".ini"))));
    }

    // The first creation writes the dialog's texts; an edited text shows at the next creation.
    void windowTexts() {
        start();
        IniFile& texts = *Fdata->inilang;
        // Formname entries map each form's name to itself, and Caption holds each form's title.
        QCOMPARE(texts.readString(QStringLiteral("Formname"), QStringLiteral("Fdata")),
                 QStringLiteral("Fdata"));
        QCOMPARE(texts.readString(QStringLiteral("Formname"), QStringLiteral("Fmain")),
                 QStringLiteral("Fmain"));
        QCOMPARE(texts.readString(QStringLiteral("Formname"), QStringLiteral("Flogin")),
                 QStringLiteral("Flogin"));
        QCOMPARE(texts.readString(QStringLiteral("Caption"), QStringLiteral("Flogin")),
                 QStringLiteral("軟件登錄"));
        // Widget texts use keys made of the widget's name and _cap, and hints use _hint; an empty
        // hint is stored as empty.
        QCOMPARE(texts.readString(QStringLiteral("Flogin"), QStringLiteral("btnok_cap")),
                 QStringLiteral("確定"));
        QCOMPARE(texts.readString(QStringLiteral("Flogin"), QStringLiteral("lbluser_cap")),
                 QStringLiteral("用戶:"));
        QCOMPARE(texts.readString(QStringLiteral("Fmain"), QStringLiteral("at_wdows_cap")),
                 QStringLiteral("兌獎窗口"));
        QCOMPARE(texts.readString(QStringLiteral("Fmain"), QStringLiteral("at_list1_hint")), QString());
        // Parts Qt makes for itself carry no texts.
        QVERIFY(!texts.valueExists(QStringLiteral("Fmain"), QStringLiteral("ScrollLeftButton_cap")));
        // lbltitle2_cap is written here, and both edits must show on the next creation of the
        // dialog.
        texts.writeString(QStringLiteral("Flogin"), QStringLiteral("btnok_cap"), QStringLiteral("登入"));
        texts.writeString(QStringLiteral("Flogin"), QStringLiteral("lbltitle2_cap"), QStringLiteral("兌獎"));
        openDialog();
        QCOMPARE(named<QPushButton>(dlg, "btnok")->text(), QStringLiteral("登入"));
        QCOMPARE(dlg->findChild<QLabel*>(QStringLiteral("lbltitle2"))->text(), QStringLiteral("兌獎"));
    }

    // --- the screen lock ---

    void lockHasNoWayOutButThePassword() {
        start();
        // Logs U1 in, so the lock must accept U1's password and not ADMIN's.
        folder->login(QStringLiteral("U1"));
        TFstop lock;
        // Neither a close button nor a system menu is offered.
        QVERIFY(!(lock.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(lock.windowFlags() & Qt::WindowSystemMenuHint));
        QCOMPARE(lock.windowTitle(), QStringLiteral("屏幕鎖定"));
        lock.show();
        QApplication::setActiveWindow(&lock);
        // The close request is refused and the lock stays open.
        lock.close(); // the close box or Alt+F4
        QVERIFY(lock.isVisible());
        QTest::keyClick(named<QLineEdit>(&lock, "edtpw"), Qt::Key_Escape);
        QVERIFY(lock.isVisible());
        // Another user's password (ADMIN's is empty) does not open it.
        QTest::mouseClick(named<QPushButton>(&lock, "btnok"), Qt::LeftButton);
        // The empty password field is refused with 0013, and the focus returns to the password
        // box.
        QCOMPARE(codesAsked(), QStringList{Fdata->GetMsg(QStringLiteral("0013"))});
        QVERIFY(lock.isVisible());
        QVERIFY(hasFocus(&lock, named<QLineEdit>(&lock, "edtpw")));
        // Enter in the password box checks the password as the button does: a wrong one
        // (case counts) is refused and the focus stays in the box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret"));
        // Return and Enter each check "secret" and are each refused, which brings the prompt count
        // to three.
        for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(QApplication::focusWidget(), enter);
            QVERIFY(lock.isVisible());
            QVERIFY(hasFocus(&lock, named<QLineEdit>(&lock, "edtpw")));
        }
        QCOMPARE(Prompt::asked().size(), 3);
        // The focused button acts on Enter too.
        named<QPushButton>(&lock, "btnok")->setFocus();
        // The refused password remains in the box, so this is the fourth refusal.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Prompt::asked().size(), 4);
        QVERIFY(lock.isVisible());
        QVERIFY(hasFocus(&lock, named<QLineEdit>(&lock, "edtpw")));
        named<QLineEdit>(&lock, "edtpw")->clear();
        // The box is cleared first so the correct password is not appended to the wrong one. It is
        // accepted with no new prompt.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Secret"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QCOMPARE(Prompt::asked().size(), 4);
    }
};

// Q_OBJECT is used in a class defined in this .cpp file, so the moc output for the file must be
// included for the class's meta-object code to be compiled.
MVDJ_TEST_MAIN(TestLogin)
#include "test_login.moc"
