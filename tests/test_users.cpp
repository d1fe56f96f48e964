#include "AppTestMain.h"
#include "Core.h"
#include "Djstp.h"
#include "IniFile.h"
#include "MainWindowSupport.h"
#include "Password.h"
#include "Prompt.h"
#include "Query.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Ucjhelp.h"
#include "Ulanguage.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Updata.h"
#include "Usysabout.h"
#include "Uuser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QVariant scalar(const QString& sql, const QVariantList& params = {}) {
    return Sql::scalar(TFdata::ado, sql, params);
}

// Runs `fn` once the modal dialog `*instance` is shown; `close` ends it afterwards when
// `fn` left it open.
template <class Dialog>
void whenShown(Dialog** instance, std::function<void(Dialog*)> fn, std::function<void(Dialog*)> close) {
    QTimer::singleShot(0, [=] {
        if (*instance)
            fn(*instance);
        if (*instance && (*instance)->isVisible())
            close(*instance);
    });
}

// The open cell editor of the grid.
QWidget* cellEditor(QTableView* grid) {
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())) ||
            qobject_cast<QComboBox*>(w))
            if (w->isVisible())
                return w;
    return nullptr;
}

// Opens the cell editor at (row, column), types `text` (nothing when null) and presses Enter.
void typeInCell(QTableView* grid, int row, int column, const char* text) {
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    if (!cellEditor(grid))
        grid->edit(index);
    QWidget* editor = cellEditor(grid);
    QVERIFY2(editor, "no cell editor");
    if (text) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
    }
    QTest::keyClick(editor, Qt::Key_Return);
}

int rowOf(QTableView* grid, const QString& number) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == number)
            return r;
    return -1;
}

QString cell(QTableView* grid, int row, int column, int role = Qt::DisplayRole) {
    return grid->model()->index(row, column).data(role).toString();
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;
    QString bobHash;

    void runUsers(std::function<void(TFuser*)> fn) {
        whenShown<TFuser>(&Fuser, fn, [](TFuser* d) { named<QPushButton>(d, "btnno")->click(); });
        Fmain->action(QStringLiteral("at_file_user"))->trigger();
        QCOMPARE(Fuser, nullptr);
    }

private slots:
    void initTestCase() { Core::registerWindows(); }
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        bobHash = Password::hash(QStringLiteral("secret"));
        Seed::row(QStringLiteral("sys_user"), {{"ur_no", "BOB"},
                                               {"ur_name", "Bob"},
                                               {"ur_pw", bobHash},
                                               {"ur_flagdj", 1},
                                               {"ur_flagjk", 1},
                                               {"ur_stop", 0}});
        folder->login();
        Fmain = new TFmain;
        Fdata->qy_user->open();
        Prompt::clearAsked();
    }
    void cleanup() {
        delete Fmain;
        folder.reset();
    }

    // A new user: redemption right on, import right off; its number in upper case, its
    // password masked in the grid and stored as a hash; Enter moves to the next cell.
    void newUserIsSavedWithHashedPassword() {
        QString shownPassword, editPassword;
        QList<QString> rights;
        int columnAfterEnter = -1;
        runUsers([&](TFuser* d) {
            named<QPushButton>(d, "btnadd")->click();
            const int row = named<QTableView>(d, "cguser")->currentIndex().row();
            rights = {cell(named<QTableView>(d, "cguser"), row, 3),
                      cell(named<QTableView>(d, "cguser"), row, 4),
                      cell(named<QTableView>(d, "cguser"), row, 6)};
            typeInCell(named<QTableView>(d, "cguser"), row, 0, "carol");
            columnAfterEnter = named<QTableView>(d, "cguser")->currentIndex().column();
            typeInCell(named<QTableView>(d, "cguser"), row, 1, "Carol");
            typeInCell(named<QTableView>(d, "cguser"), row, 2, "pw 1");
            shownPassword = cell(named<QTableView>(d, "cguser"), row, 2);
            editPassword = cell(named<QTableView>(d, "cguser"), row, 2, Qt::EditRole);
            named<QPushButton>(d, "btnok")->click();
        });
        QCOMPARE(rights, (QList<QString>{QStringLiteral("Y"), QString(), QString()}));
        QCOMPARE(columnAfterEnter, 1);
        QCOMPARE(shownPassword, TFuser::passwordMask);
        QCOMPARE(editPassword, QString());
        const QString stored =
            scalar(QStringLiteral("select ur_pw from sys_user where ur_no = 'CAROL'")).toString();
        QVERIFY(stored.startsWith(QLatin1String("$argon2")));
        QVERIFY(Password::matches(stored, QStringLiteral("pw 1")));
        QCOMPARE(scalar(QStringLiteral("select ur_name || ur_flagdj || ur_flagjk from sys_user "
                                       "where ur_no = 'CAROL'"))
                     .toString(),
                 QStringLiteral("Carol10"));
        QVERIFY(Prompt::asked().isEmpty());
    }

    // Passing through a password cell without typing keeps the stored hash; the grid never
    // shows it; clearing it by typing stores the empty password.
    void untouchedPasswordKeepsItsHash() {
        runUsers([&](TFuser* d) {
            const int row = rowOf(named<QTableView>(d, "cguser"), QStringLiteral("BOB"));
            QCOMPARE(cell(named<QTableView>(d, "cguser"), row, 2), TFuser::passwordMask);
            for (int role : {Qt::EditRole, Qt::ToolTipRole, Qt::StatusTipRole, Qt::WhatsThisRole})
                QVERIFY(!cell(named<QTableView>(d, "cguser"), row, 2, role).contains(QLatin1String("argon")));
            typeInCell(named<QTableView>(d, "cguser"), row, 1, "Robert");
            typeInCell(named<QTableView>(d, "cguser"), row, 2, nullptr);
            named<QPushButton>(d, "btnok")->click();
        });
        QCOMPARE(scalar(QStringLiteral("select ur_pw from sys_user where ur_no = 'BOB'")).toString(),
                 bobHash);
        QCOMPARE(scalar(QStringLiteral("select ur_name from sys_user where ur_no = 'BOB'")).toString(),
                 QStringLiteral("Robert"));

        runUsers([&](TFuser* d) {
            const int row = rowOf(named<QTableView>(d, "cguser"), QStringLiteral("BOB"));
            named<QTableView>(d, "cguser")
                ->setCurrentIndex(named<QTableView>(d, "cguser")->model()->index(row, 2));
            auto* edit = qobject_cast<QLineEdit*>(cellEditor(named<QTableView>(d, "cguser")));
            QVERIFY(edit);
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QTest::keyClick(edit, Qt::Key_A);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClick(edit, Qt::Key_Return);
            named<QPushButton>(d, "btnok")->click();
        });
        QCOMPARE(scalar(QStringLiteral("select ur_pw from sys_user where ur_no = 'BOB'")).toString(),
                 QString());
    }

    // Deleting needs a Yes and reaches the database only with the save; any other end of
    // the dialog brings every change back. ADMIN is never deleted and keeps its number.
    void deletionTakesEffectOnlyWithSave() {
        runUsers([&](TFuser* d) {
            named<QTableView>(d, "cguser")
                ->setCurrentIndex(
                    named<QTableView>(d, "cguser")
                        ->model()
                        ->index(rowOf(named<QTableView>(d, "cguser"), QStringLiteral("BOB")), 0));
            Prompt::setNextAnswer(Prompt::IdYes);
            named<QPushButton>(d, "btndel")->click();
            QCOMPARE(rowOf(named<QTableView>(d, "cguser"), QStringLiteral("BOB")), -1);
            typeInCell(named<QTableView>(d, "cguser"),
                       rowOf(named<QTableView>(d, "cguser"), QStringLiteral("ADMIN")), 1, "Boss");
        });
        QCOMPARE(Prompt::askedTexts(),
                 QStringList{Fdata->FormatMsg(QStringLiteral("0038"), {QStringLiteral("BOB")})});
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNo));
        QCOMPARE(scalar(QStringLiteral("select count(*) from sys_user where ur_no = 'BOB'")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select ur_name from sys_user where ur_no = 'ADMIN'")).toString(),
                 QStringLiteral("ADMIN"));
        // The cache shows the stored users again.
        QVERIFY(!Fdata->qy_user->hasPendingChanges());
        QCOMPARE(Fdata->qy_user->recordCount(), 2);

        Prompt::clearAsked();
        runUsers([&](TFuser* d) {
            const int admin = rowOf(named<QTableView>(d, "cguser"), QStringLiteral("ADMIN"));
            named<QTableView>(d, "cguser")
                ->setCurrentIndex(named<QTableView>(d, "cguser")->model()->index(admin, 0));
            named<QPushButton>(d, "btndel")->click();
            typeInCell(named<QTableView>(d, "cguser"), admin, 0, "ROOT");
            QCOMPARE(cell(named<QTableView>(d, "cguser"), admin, 0), QStringLiteral("ADMIN"));
            named<QTableView>(d, "cguser")
                ->setCurrentIndex(
                    named<QTableView>(d, "cguser")
                        ->model()
                        ->index(rowOf(named<QTableView>(d, "cguser"), QStringLiteral("BOB")), 0));
            Prompt::setNextAnswer(Prompt::IdNo);
            named<QPushButton>(d, "btndel")->click();
            QVERIFY(rowOf(named<QTableView>(d, "cguser"), QStringLiteral("BOB")) >= 0);
            Prompt::setNextAnswer(Prompt::IdYes);
            named<QPushButton>(d, "btndel")->click();
            named<QPushButton>(d, "btnok")->click();
        });
        QCOMPARE(Prompt::asked().at(0).text, Fdata->GetMsg(QStringLiteral("0037")));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningOk));
        QCOMPARE(scalar(QStringLiteral("select group_concat(ur_no) from sys_user")).toString(),
                 QStringLiteral("ADMIN"));
    }

    // An empty or repeated number is refused before saving; the dialog stays open with
    // the entries, and nothing is written.
    void unusableNumbersAreRefused_data() {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("0160");
        QTest::newRow("blank") << QByteArray("  ") << QStringLiteral("0160");
        QTest::newRow("repeated") << QByteArray("bob") << QStringLiteral("0161");
    }
    void unusableNumbersAreRefused() {
        QFETCH(QByteArray, number);
        QFETCH(QString, code);
        bool stayedOpen = false;
        runUsers([&](TFuser* d) {
            named<QPushButton>(d, "btnadd")->click();
            const int row = named<QTableView>(d, "cguser")->currentIndex().row();
            if (!number.isEmpty())
                typeInCell(named<QTableView>(d, "cguser"), row, 0, number.constData());
            named<QPushButton>(d, "btnok")->click();
            stayedOpen = d->isVisible();
            QCOMPARE(named<QTableView>(d, "cguser")->currentIndex().row(), row);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(Prompt::asked().size(), 1);
        QVERIFY(Prompt::asked().at(0).text.startsWith(Fdata->GetMsg(code).section(QLatin1Char('%'), 0, 0)));
        QCOMPARE(scalar(QStringLiteral("select count(*) from sys_user")).toInt(), 2);
    }

    // A password is kept whole (it is stored as a hash): 100 characters typed into the grid
    // log in.
    void longPasswordLogsIn() {
        const QByteArray password = QByteArray("Aa1 bB2-cC3_").repeated(9).left(100);
        QCOMPARE(password.size(), 100);
        runUsers([&](TFuser* d) {
            named<QPushButton>(d, "btnadd")->click();
            const int row = named<QTableView>(d, "cguser")->currentIndex().row();
            typeInCell(named<QTableView>(d, "cguser"), row, 0, "long");
            typeInCell(named<QTableView>(d, "cguser"), row, 2, password.constData());
            named<QPushButton>(d, "btnok")->click();
        });
        QVERIFY(Prompt::asked().isEmpty());
        TFlogin login;
        login.show();
        QApplication::setActiveWindow(&login);
        named<QComboBox>(&login, "ckbuser")->setEditText(QStringLiteral("LONG"));
        named<QLineEdit>(&login, "ctepw")->setFocus();
        QTest::keyClicks(named<QLineEdit>(&login, "ctepw"), QString::fromLatin1(password));
        QTest::mouseClick(named<QPushButton>(&login, "btnok"), Qt::LeftButton);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(Fdata->userno, QStringLiteral("LONG"));
    }

    // Esc with typed users asks "0065" with the dialog's caption (Yes, No, Cancel): Cancel
    // stays with the rows, No leaves without them, Yes saves them. Without changes Esc leaves
    // at once.
    void escAsksBeforeDroppingTypedUsers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stayed");
        QTest::addColumn<int>("stored");
        QTest::newRow("Cancel") << int(Prompt::IdCancel) << true << 2;
        QTest::newRow("No") << int(Prompt::IdNo) << false << 2;
        QTest::newRow("Yes") << int(Prompt::IdYes) << false << 3;
    }
    void escAsksBeforeDroppingTypedUsers() {
        QFETCH(int, answer);
        QFETCH(bool, stayed);
        QFETCH(int, stored);
        bool open = false;
        int rows = 0;
        Prompt::setNextAnswer(answer);
        runUsers([&](TFuser* d) {
            QApplication::setActiveWindow(d);
            named<QPushButton>(d, "btnadd")->click();
            typeInCell(named<QTableView>(d, "cguser"), named<QTableView>(d, "cguser")->currentIndex().row(),
                       0, "dave");
            // The first Esc may only close the open cell editor.
            for (int i = 0; i < 2 && d->isVisible() && Prompt::asked().isEmpty(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            open = d->isVisible();
            rows = named<QTableView>(d, "cguser")->model()->rowCount();
        });
        QCOMPARE(Prompt::askedTexts(),
                 QStringList{Fdata->FormatMsg(QStringLiteral("0065"), {QStringLiteral("用戶管理")})});
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNoCancel));
        QCOMPARE(open, stayed);
        if (stayed)
            QCOMPARE(rows, 3);
        QCOMPARE(scalar(QStringLiteral("select count(*) from sys_user")).toInt(), stored);

        Prompt::clearAsked();
        bool closed = false;
        runUsers([&](TFuser* d) {
            QApplication::setActiveWindow(d);
            named<QTableView>(d, "cguser")->setFocus();
            for (int i = 0; i < 2 && d->isVisible(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            closed = !d->isVisible();
        });
        QVERIFY(closed);
        QVERIFY(Prompt::asked().isEmpty());
    }

    // Tab moves from cell to cell and leaves the grid after its last cell for the buttons;
    // Shift+Tab leaves it before its first cell.
    void tabLeavesTheGrid() {
        QString afterLast, afterFirst;
        int columnAfterTab = -1;
        runUsers([&](TFuser* d) {
            QApplication::setActiveWindow(d);
            QAbstractItemModel* m = named<QTableView>(d, "cguser")->model();
            named<QTableView>(d, "cguser")->setFocus();
            named<QTableView>(d, "cguser")->setCurrentIndex(m->index(0, 0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            columnAfterTab = named<QTableView>(d, "cguser")->currentIndex().column();
            named<QTableView>(d, "cguser")
                ->setCurrentIndex(m->index(m->rowCount() - 1, m->columnCount() - 1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            afterLast = QApplication::focusWidget()->objectName();
            named<QTableView>(d, "cguser")->setFocus();
            named<QTableView>(d, "cguser")->setCurrentIndex(m->index(0, 0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            afterFirst = QApplication::focusWidget()->objectName();
        });
        QCOMPARE(columnAfterTab, 1);
        QCOMPARE(afterLast, QStringLiteral("btnadd"));
        QCOMPARE(afterFirst, QStringLiteral("btnno"));
    }

    // The language: the stored value preset, OK writes the choice and says "0002",
    // Cancel writes nothing; the running program keeps its language.
    void languageChoice_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("preset");
        QTest::newRow("gb") << QStringLiteral("gb") << 0;
        QTest::newRow("big5") << QStringLiteral("big5") << 1;
        QTest::newRow("other") << QStringLiteral("utf8") << 0;
    }
    void languageChoice() {
        QFETCH(QString, stored);
        QFETCH(int, preset);
        Fdata->cntdj().writeString(QStringLiteral("Setup"), QStringLiteral("Language"), stored);
        int shown = -1;
        QStringList items;
        whenShown<TFlanguage>(
            &Flanguage,
            [&](TFlanguage* d) {
                shown = named<QComboBox>(d, "cicbtype")->currentIndex();
                for (int i = 0; i < named<QComboBox>(d, "cicbtype")->count(); ++i)
                    items << named<QComboBox>(d, "cicbtype")->itemText(i) + QLatin1Char('=') +
                                 named<QComboBox>(d, "cicbtype")->itemData(i).toString();
                named<QPushButton>(d, "BtnCancel")->click();
            },
            [](TFlanguage* d) { d->reject(); });
        Fmain->action(QStringLiteral("at_file_language"))->trigger();
        QCOMPARE(shown, preset);
        QCOMPARE(items, (QStringList{Fdata->GetMsg(QStringLiteral("0003")) + QStringLiteral("=gb"),
                                     Fdata->GetMsg(QStringLiteral("0004")) + QStringLiteral("=big5")}));
        QCOMPARE(Fdata->cntdj().readString(QStringLiteral("Setup"), QStringLiteral("Language")), stored);
        QVERIFY(Prompt::asked().isEmpty());

        whenShown<TFlanguage>(
            &Flanguage,
            [&](TFlanguage* d) {
                named<QComboBox>(d, "cicbtype")->setCurrentIndex(1);
                named<QPushButton>(d, "btnOk")->click();
            },
            [](TFlanguage* d) { d->reject(); });
        Fmain->action(QStringLiteral("at_file_language"))->trigger();
        QCOMPARE(Flanguage, nullptr);
        QCOMPARE(Fdata->cntdj().readString(QStringLiteral("Setup"), QStringLiteral("Language")),
                 QStringLiteral("big5"));
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0002"))});
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::InfoOk));
        QCOMPARE(Fdata->language, QStringLiteral("gb"));
    }

    // The help window's switch: shown from hinthelpadd; a change goes to the field and to
    // [hint] hint_help_add, an unchanged switch writes nothing.
    void helpSwitchIsWrittenOnlyWhenChanged() {
        const QString ini = Djstp::path(Fdata->apppath);
        changeMainSettings([&](MainSettings& s) { s.hinthelpadd = true; });
        bool checkedAtShow = false;
        auto run = [&](std::function<void(TFcjhelp*)> fn) {
            whenShown<TFcjhelp>(
                &Fcjhelp,
                [&, fn](TFcjhelp* d) {
                    checkedAtShow = named<QCheckBox>(d, "ckbhint")->isChecked();
                    fn(d);
                },
                [](TFcjhelp* d) { named<QPushButton>(d, "btnno")->click(); });
            Fmain->action(QStringLiteral("at_help_use"))->trigger();
            QCOMPARE(Fcjhelp, nullptr);
        };
        run([](TFcjhelp*) {});
        QVERIFY(checkedAtShow);
        QVERIFY(!QFile::exists(ini));

        run([](TFcjhelp* d) { named<QCheckBox>(d, "ckbhint")->setChecked(false); });
        QCOMPARE(Fmain->settings().hinthelpadd, false);
        QVERIFY(!Fmain->settings().hinthelpadd); // the next new project shows no help
        QCOMPARE(IniFile(ini).readBool(Djstp::hintSection, QStringLiteral("hint_help_add"), true), false);

        run([](TFcjhelp* d) { QVERIFY(!named<QCheckBox>(d, "ckbhint")->isChecked()); });
        QVERIFY(!checkedAtShow);
        QFile::remove(ini);
        run([](TFcjhelp* d) { named<QCheckBox>(d, "ckbhint")->setChecked(true); });
        QCOMPARE(Fmain->settings().hinthelpadd, true);
        QCOMPARE(IniFile(ini).readBool(Djstp::hintSection, QStringLiteral("hint_help_add"), false), true);
    }

    // Each action of these windows opens its window, titled by its caption, and frees it.
    void actionsOpenTheirWindows_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("user") << QStringLiteral("at_file_user") << QStringLiteral("用戶管理");
        QTest::newRow("language") << QStringLiteral("at_file_language") << QStringLiteral("語言切換");
        QTest::newRow("help") << QStringLiteral("at_help_use") << QStringLiteral("抽獎幫助");
        QTest::newRow("about") << QStringLiteral("at_help_about") << QStringLiteral("關於軟件");
    }
    void actionsOpenTheirWindows() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = d->windowTitle();
                d->reject();
            }
        });
        Fmain->action(action)->trigger();
        QCOMPARE(shown, title);
        QCOMPARE(Fuser, nullptr);
        QCOMPARE(Flanguage, nullptr);
        QCOMPARE(Fcjhelp, nullptr);
        QCOMPARE(Fsysabout, nullptr);
    }
};

MVDJ_TEST_MAIN(TestUsers)
#include "test_users.moc"
