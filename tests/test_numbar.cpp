/*
 * Drives the number-bar print dialog TFnumbar and the report designer TFrptdesign through their
 * widgets, with a fresh ProjectFixture for each test. The Prompt stubs queue answers for input
 * boxes, confirmations and file choosers, and record every box that is shown. Helpers build the
 * template folder on disk, seed person rows and capture what the dialog hands to its preview hook.
 * Tests then compare the dialog's list and its currenttemplate, the files on disk and the recorded
 * prompts. Answers must be queued before the click that uses them, and preview or design hooks are
 * set before a call and cleared after it.
 */
#include "AppTestMain.h"
#include "CouponTemplates.h"
#include "IniFile.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "Query.h"
#include "ReportDesignerView.h"
#include "ReportPreview.h"
#include "Seed.h"
#include "Sql.h"
#include "Umain.h"
#include "Unumbar.h"
#include "Updata.h"
#include "Urptdesign.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <sys/stat.h>

namespace {

// Sentinel input. listOperations turns an input equal to this into Prompt::setNextCancel instead
// of typed text, so no test can type this exact string as a name.
const QString kCancel = QStringLiteral("<cancel>");
// A template file to import.
const QByteArray kImported =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport ReportOptions.Name=\"imported\"/>";

// Recomputed on every call from Fdata's apppath and language rather than cached, so it follows a
// fixture that is rebuilt in the middle of a test, as in openedFromTheMainWindow.
QString folder() {
    return CouponTemplates::folderOf(Fdata->apppath, Fdata->language);
}

// WriteOnly truncates an existing file, so rewriting a template here replaces its whole content,
// as printReachesTheEngine does for default.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // QVERIFY inside a void helper returns only from the helper. The failure is recorded, but the
    // calling test goes on with the file unwritten.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Returns the marker "<missing>" when the file cannot be opened, so the data tables can state
// "this file must not exist" as an expected content. A real file holding that exact text could not
// be told apart.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The template folder of the fixture: the blank template and three templates whose
// contents are their names.
void makeTemplates(const QStringList& names = {QStringLiteral("default"), QStringLiteral("shortcut"),
                                               QStringLiteral("a")}) {
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(folder());
    // The blank template holds "blank", so a template made by "new" can be recognised as a copy of
    // it.
    writeFile(CouponTemplates::blankFile(folder()), "blank");
    // Each file's content is its own name, so a copy or rename can be traced: a copy of "a" named
    // "c" must read "a".
    for (const QString& name : names)
        writeFile(CouponTemplates::fileOf(folder(), name), name.toUtf8());
}

// Takes the list by value and sorts the copy, so comparisons do not depend on the order listNames
// or the combo box return.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Reads the folder directly, independent of the dialog, so tests can check that the dialog's list
// and the disk agree.
QStringList namesOnDisk() {
    return sorted(CouponTemplates::listNames(folder()));
}

// The item defaults to the fixture's project. Passing another item, such as "other", seeds rows
// that printing and designing must leave out.
void addPerson(const QString& num, const QString& team, const QString& item = ProjectFixture::item) {
    Seed::name(item, num, {{"pn_team", team}});
}

// The numbers of the rows the dialog hands to the preview, in order.
QStringList previewed(TFnumbar* dialog, QString* file = nullptr) {
    // Filled by reference from the hook. The lambda must not outlive this call, which is why the
    // hook is reset below.
    QStringList numbers;
    // Replaces the real preview. The hook receives the template path, the report title and the
    // rows the dialog selected.
    TFnumbar::setPreviewCall([&](const QString& path, const QString& title, Query* rows) {
        if (file)
            *file = path;
        // A QCOMPARE in the lambda returns only from the lambda. A title mismatch is recorded as a
        // failure while collection stops for that call.
        QCOMPARE(title, dialog->windowTitle());
        // Reads pn_num row by row in the order the query returns, so the result reflects the
        // dialog's sort as well as its filter.
        for (int i = 0; i < rows->recordCount(); ++i)
            numbers << rows->value(i, rows->columnIndex(QStringLiteral("pn_num"))).toString();
    });
    // The test relies on the hook running during this click; numbers is read straight after it
    // returns.
    dialog->btnfindokClick();
    // Cleared so later calls and tests reach the real preview path, which printReachesTheEngine
    // observes through reportPreviewCalls.
    TFnumbar::setPreviewCall(nullptr);
    return numbers;
}

} // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it. A slot ending
// in _data supplies the rows for the slot of the same name.
class TestNumbar : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

private slots:
    // A new fixture for every test, so templates, seeded rows and settings never carry over from
    // one test to the next.
    void init() {
        fx = std::make_unique<ProjectFixture>();
        // Starts each test with an empty record of shown boxes, so checks such as value(0) see
        // only this test's prompts.
        Prompt::clearAsked();
    }
    // Drops the fixture before the next init creates one, and clears the prompt record again.
    void cleanup() {
        fx.reset();
        Prompt::clearAsked();
    }

    // Every list operation with its prompts, the reserved names and the refusals. `inputs`
    // answers the input boxes (kCancel cancels), `yes` the confirmation; `asked` lists the
    // catalogue codes of the boxes shown ("open" for the file chooser).
    void listOperations_data() {
        // Selects which button listOperations clicks: new, copy, rename, delete, or anything else
        // for import.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("asked");
        // Expected names are given sorted, because they are compared after sorted().
        QTest::addColumn<QStringList>("names");    // the list afterwards, sorted
        QTest::addColumn<QString>("current");      // currenttemplate afterwards
        QTest::addColumn<QString>("checkName");    // a template whose file is checked
        QTest::addColumn<QByteArray>("checkData"); // its content ("<missing>": no file)

        // The fixture's three template names in sorted order: the expected list for every row that
        // must change nothing.
        const QStringList base{s("a"), s("default"), s("shortcut")};
        // For rows where only the name box is shown and nothing else follows.
        const QStringList codesNew{s("0047")};
        // The answer "b" creates b from the blank template, so its file reads "blank" and b
        // becomes current.
        QTest::newRow("new from the blank template")
            << s("new") << s("a") << QStringList{s("b")} << false << codesNew
            << QStringList{s("a"), s("b"), s("default"), s("shortcut")} << s("b") << s("b")
            << QByteArray("blank");
        // "DEFAULT" differs from the listed "default" only in case, so a second box follows and
        // nothing is created. checkData "<missing>" requires that no DEFAULT file appears.
        QTest::newRow("new: a listed name in other case")
            << s("new") << s("a") << QStringList{s("DEFAULT")} << false << QStringList{s("0047"), s("0048")}
            << base << s("a") << s("DEFAULT") << QByteArray("<missing>");
        // An empty answer to "new" shows no further box. checkName is empty, so no file is checked
        // for this row.
        QTest::newRow("new: empty answer") << s("new") << s("a") << QStringList{QString()} << false
                                           << codesNew << base << s("a") << QString() << QByteArray();
        QTest::newRow("new: cancelled") << s("new") << s("a") << QStringList{kCancel} << false << codesNew
                                        << base << s("a") << QString() << QByteArray();
        // 60 'x' typed become a 50-'x' template. The expected list is sorted() because that name
        // sorts after the others.
        QTest::newRow("new: the name is cut to 50 bytes")
            << s("new") << s("a") << QStringList{QString(60, QLatin1Char('x'))} << false << codesNew
            << sorted(base + QStringList{QString(50, QLatin1Char('x'))}) << QString(50, QLatin1Char('x'))
            << QString(50, QLatin1Char('x')) << QByteArray("blank");
        // The copy reads "a", which proves it came from the selected template and not from the
        // blank one.
        QTest::newRow("copy of the selected template")
            << s("copy") << s("a") << QStringList{s("c")} << false << QStringList{s("0061")}
            << QStringList{s("a"), s("c"), s("default"), s("shortcut")} << s("c") << s("c")
            << QByteArray("a");
        // After the rename, "a" is gone from the list and "d" holds the old content "a".
        QTest::newRow("rename") << s("rename") << s("a") << QStringList{s("d")} << false
                                << QStringList{s("0050")} << QStringList{s("d"), s("default"), s("shortcut")}
                                << s("d") << s("d") << QByteArray("a");
        // Renaming "a" to "A" is treated as a clash: a second box is shown and both the name and
        // the file stay as they were.
        QTest::newRow("rename: to its own name in other case")
            << s("rename") << s("a") << QStringList{s("A")} << false << QStringList{s("0050"), s("0048")}
            << base << s("a") << s("a") << QByteArray("a");
        // Answering with the current name ends the rename silently: no second box is shown and
        // nothing moves.
        QTest::newRow("rename: unchanged answer")
            << s("rename") << s("a") << QStringList{s("a")} << false << QStringList{s("0050")} << base
            << s("a") << s("a") << QByteArray("a");
        QTest::newRow("rename: cancelled")
            << s("rename") << s("a") << QStringList{kCancel} << false << QStringList{s("0050")} << base
            << s("a") << s("a") << QByteArray("a");
        // Unlike "new", an empty answer to rename is refused with a second box. The empty
        // checkName skips the file check.
        QTest::newRow("rename: empty answer refused")
            << s("rename") << s("a") << QStringList{QString()} << false << QStringList{s("0050"), s("0209")}
            << base << s("a") << QString() << QByteArray("<missing>");
        // Names that would make a blank list entry or a hidden file are refused, for every
        // way of naming a template.
        QTest::newRow("new: only spaces refused")
            << s("new") << s("a") << QStringList{s("   ")} << false << QStringList{s("0047"), s("0209")}
            << base << s("a") << s("   ") << QByteArray("<missing>");
        // ".." is refused with its own code, separate from the blank-name refusal.
        QTest::newRow("new: two dots refused")
            << s("new") << s("a") << QStringList{s("..")} << false << QStringList{s("0047"), s("0402")}
            << base << s("a") << s("..") << QByteArray("<missing>");
        // A leading dot would make the file hidden. The copy named ".b" must not exist afterwards.
        QTest::newRow("copy: a leading dot refused")
            << s("copy") << s("a") << QStringList{s(".b")} << false << QStringList{s("0061"), s("0402")}
            << base << s("a") << s(".b") << QByteArray("<missing>");
        // U+3000, the full-width space, counts as blank as well, so this answer is refused like
        // ASCII spaces.
        QTest::newRow("rename: only spaces, full width too, refused")
            << s("rename") << s("a") << QStringList{s(" \u3000 ")} << false
            << QStringList{s("0050"), s("0209")} << base << s("a") << s("a") << QByteArray("a");
        QTest::newRow("rename: a leading dot refused")
            << s("rename") << s("a") << QStringList{s(".a")} << false << QStringList{s("0050"), s("0402")}
            << base << s("a") << s(".a") << QByteArray("<missing>");
        // An empty asked list means no box is shown at all: the rename stops before asking for a
        // name.
        QTest::newRow("rename: default is reserved")
            << s("rename") << s("default") << QStringList{s("z")} << false << QStringList() << base
            << s("default") << s("default") << QByteArray("default");
        QTest::newRow("rename: shortcut is reserved")
            << s("rename") << s("shortcut") << QStringList{s("z")} << false << QStringList() << base
            << s("shortcut") << s("shortcut") << QByteArray("shortcut");
        // The empty current makes the check expect the first listed name to become current after
        // the delete.
        QTest::newRow("delete, confirmed")
            << s("delete") << s("a") << QStringList() << true << QStringList{s("0049")}
            << QStringList{s("default"), s("shortcut")} << QString() << s("a") << QByteArray("<missing>");
        // The confirmation is still shown, but No keeps the list and the file.
        QTest::newRow("delete, declined")
            << s("delete") << s("a") << QStringList() << false << QStringList{s("0049")} << base << s("a")
            << s("a") << QByteArray("a");
        // Reserved even though Yes is queued: no confirmation is shown and the file remains.
        QTest::newRow("delete: default is reserved")
            << s("delete") << s("default") << QStringList() << true << QStringList() << base << s("default")
            << s("default") << QByteArray("default");
        QTest::newRow("delete: shortcut is reserved")
            << s("delete") << s("shortcut") << QStringList() << true << QStringList() << base << s("shortcut")
            << s("shortcut") << QByteArray("shortcut");
        // default can be overwritten by import, unlike shortcut. The chooser entry "open" comes
        // first, then the confirmation, and the file ends up holding kImported.
        QTest::newRow("import over default")
            << s("import") << s("default") << QStringList() << true << QStringList{s("open"), s("0062")}
            << base << s("default") << s("default") << kImported;
        // Declining the confirmation after a file was chosen leaves "a" with its old content.
        QTest::newRow("import, declined")
            << s("import") << s("a") << QStringList() << false << QStringList{s("open"), s("0062")} << base
            << s("a") << s("a") << QByteArray("a");
        // An import over shortcut shows nothing, not even the file chooser.
        QTest::newRow("import: shortcut is reserved")
            << s("import") << s("shortcut") << QStringList() << true << QStringList() << base << s("shortcut")
            << s("shortcut") << QByteArray("shortcut");
    }
    // Sets up the standard folder, selects a template, queues the row's answers, clicks one
    // button, then checks the prompts, the list, the disk and the current name.
    void listOperations() {
        QFETCH(QString, op);
        QFETCH(QString, selected);
        QFETCH(QStringList, inputs);
        QFETCH(bool, yes);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, names);
        QFETCH(QString, current);
        QFETCH(QString, checkName);
        QFETCH(QByteArray, checkData);

        makeTemplates();
        // The file offered to the import chooser. It sits in the fixture's folder, under a name
        // that is not a template name.
        const QString imported = fx->folder.file(QStringLiteral("other.fr3"));
        writeFile(imported, kImported);
        // Constructing the dialog loads the template list from the folder.
        TFnumbar dialog(Fmain);
        // indexIn maps the name to its position in the dialog's list, and selecting it there makes
        // it currenttemplate, as the next line checks.
        named<QComboBox>(&dialog, "ccbcjmodel")
            ->setCurrentIndex(CouponTemplates::indexIn(dialog.names(), selected));
        QCOMPARE(dialog.currenttemplate, selected);
        // Clears the prompts shown during setup, so only those caused by the click below are
        // compared.
        Prompt::clearAsked();
        // Queued in the order the boxes will ask. A cancel entry takes the place of a text.
        for (const QString& input : inputs) {
            if (input == kCancel)
                Prompt::setNextCancel();
            else
                Prompt::setNextText(input);
        }
        // The answer and the file name are queued for every row. Rows whose operation never asks
        // for them leave them unused.
        Prompt::setNextAnswer(yes ? Prompt::IdYes : Prompt::IdNo);
        Prompt::setNextFileName(imported);

        if (op == QLatin1String("new"))
            named<QPushButton>(&dialog, "btncjins")->click();
        else if (op == QLatin1String("copy"))
            named<QPushButton>(&dialog, "btnnewcopy")->click();
        else if (op == QLatin1String("rename"))
            named<QPushButton>(&dialog, "btnmbrename")->click();
        else if (op == QLatin1String("delete"))
            named<QPushButton>(&dialog, "btncjdel")->click();
        else
            named<QPushButton>(&dialog, "btnleadin")->click();

        // The texts of every box shown, in order. The file chooser records an empty text.
        QStringList shown;
        for (const Prompt::Asked& a : Prompt::asked())
            shown << a.text;
        QStringList expected;
        // Turns codes into texts: "open" becomes the chooser's empty text, 0049 is formatted with
        // the selected name, and any other code is the catalogue text as it stands.
        for (const QString& code : asked) {
            if (code == QLatin1String("open"))
                expected << QString();
            else if (code == QLatin1String("0049"))
                expected << Fdata->FormatMsg(code, {selected});
            else
                expected << Fdata->GetMsg(code);
        }
        QCOMPARE(shown, expected);
        // The dialog's list and the folder must agree after every operation, including refused
        // ones.
        QCOMPARE(sorted(dialog.names()), names);
        QCOMPARE(namesOnDisk(), names);
        if (current.isEmpty()) // after a delete the first listed name is current
            QCOMPARE(dialog.currenttemplate, dialog.names().value(0));
        else
            QCOMPARE(dialog.currenttemplate, current);
        // The combo box must show the same name the dialog holds as current.
        QCOMPARE(named<QComboBox>(&dialog, "ccbcjmodel")->currentText(), dialog.currenttemplate);
        if (!checkName.isEmpty())
            QCOMPARE(readFile(CouponTemplates::fileOf(folder(), checkName)), checkData);
        // In no row may a file for an empty name be created.
        QVERIFY(!QFile::exists(CouponTemplates::fileOf(folder(), QString())));
    }

    // A file operation the file system refuses is shown naming the file, and the list stays
    // as the folder is.
    void refusedFileOperations() {
        // Selecting "a" first, so that "a" is the template of the later rename.
        makeTemplates();
        TFnumbar dialog(Fmain);
        named<QComboBox>(&dialog, "ccbcjmodel")->setCurrentIndex(dialog.names().indexOf(s("a")));
        const QStringList before = sorted(dialog.names());

        // No blank template to copy.
        QFile::remove(CouponTemplates::blankFile(folder()));
        // "new" has to copy the blank file, which is gone, so the failure message names the target
        // file b in native separators.
        Prompt::setNextText(s("b"));
        named<QPushButton>(&dialog, "btncjins")->click();
        QCOMPARE(Prompt::askedTexts().last(),
                 Fdata->FormatMsg(s("0205"),
                                  {QDir::toNativeSeparators(CouponTemplates::fileOf(folder(), s("b")))}));
        // A failed create adds nothing to the list.
        QCOMPARE(sorted(dialog.names()), before);

        // A name holding a character a file name cannot have (which would put the file
        // elsewhere) is refused as such, for a copy and for a rename.
        Prompt::clearAsked();
        // The slash makes the name an illegal file name. The copy is refused with the name quoted,
        // and the two places such a path could have landed are checked to stay empty.
        Prompt::setNextText(s("../escaped"));
        named<QPushButton>(&dialog, "btnnewcopy")->click();
        QCOMPARE(Prompt::askedTexts(),
                 QStringList({Fdata->GetMsg(s("0061")), Fdata->FormatMsg(s("0303"), {s("../escaped")})}));
        QVERIFY(!QFile::exists(fx->folder.file(s("escaped.fr3"))));
        QVERIFY(!QFile::exists(fx->folder.path() + s("rpt_escaped.fr3")));
        QCOMPARE(sorted(dialog.names()), before);
        Prompt::clearAsked();
        // The same refusal applies to rename, and a slash inside the name is enough to trigger it.
        Prompt::setNextText(s("a/b"));
        named<QPushButton>(&dialog, "btnmbrename")->click();
        QCOMPARE(Prompt::askedTexts(),
                 QStringList({Fdata->GetMsg(s("0050")), Fdata->FormatMsg(s("0303"), {s("a/b")})}));
        // The refusal is shown as a warning with only an OK button.
        QCOMPARE(Prompt::asked().last().flags, int(Prompt::WarningOk));
        QCOMPARE(sorted(dialog.names()), before);
        // A refused rename keeps "a" selected.
        QCOMPARE(dialog.currenttemplate, s("a"));

        // Rename and delete of a file that went missing behind the dialog's back: the list
        // follows the folder, and the current name falls back to the first one left.
        QFile::remove(CouponTemplates::fileOf(folder(), s("a")));
        // "a" was deleted on disk while still listed, so the rename fails. The two boxes are the
        // name prompt and an error naming a.fr3.
        Prompt::clearAsked();
        Prompt::setNextText(s("d"));
        named<QPushButton>(&dialog, "btnmbrename")->click();
        QCOMPARE(Prompt::askedTexts().size(), 2);
        QVERIFY(Prompt::askedTexts().last().contains(s("a.fr3")));
        // After the failure the list is reread from the folder, so "a" disappears and the current
        // name falls back to the first one left.
        QCOMPARE(sorted(dialog.names()), QStringList({s("default"), s("shortcut")}));
        QCOMPARE(dialog.currenttemplate, dialog.names().first());

        // Delete on a read-only folder.
        writeFile(CouponTemplates::fileOf(folder(), s("e")), "e");
        {
            // Blocks the combo box's signals while the list is reloaded, so the rebuild cannot
            // change currenttemplate through a selection change. The block ends with the scope.
            const QSignalBlocker block(named<QComboBox>(&dialog, "ccbcjmodel"));
            // Rereads the folder so that the file "e", written behind the dialog's back, appears
            // in the list.
            dialog.LoadTemplateList();
        }
        named<QComboBox>(&dialog, "ccbcjmodel")->setCurrentIndex(dialog.names().indexOf(s("e")));
        // Without write permission on the folder, POSIX refuses to unlink a file in it, so this
        // delete fails even though the user confirms.
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdYes);
        named<QPushButton>(&dialog, "btncjdel")->click();
        // Permissions are restored before any check, so a failing check cannot leave a folder the
        // fixture is unable to remove.
        QFile::setPermissions(folder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Root ignores the permission and the delete succeeds. The checks then do not apply.
        if (QFile::exists(CouponTemplates::fileOf(folder(), s("e")))) { // not when run as root
            QVERIFY(Prompt::askedTexts().last().contains(s("e.fr3")));
            QVERIFY(dialog.names().contains(s("e")));
            QCOMPARE(dialog.currenttemplate, s("e"));
        }
    }

    // Names are cut to 50 bytes of the language's code page; a Chinese character counts two,
    // one the code page lacks counts one, and a character that would be split is dropped.
    void nameCut_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Each character takes two bytes here, so 25 of them fill exactly 50 bytes.
        const QString han25 = QString(25, QChar(0x734E)); // 獎, in both code pages
        const QString a49 = QString(49, QLatin1Char('a'));
        // 51 ASCII characters are one byte each, so the 51st is dropped.
        QTest::newRow("ascii") << s("gb") << QString(51, QLatin1Char('a')) << QString(50, QLatin1Char('a'));
        // The trailing "a" would be byte 51 and is dropped.
        QTest::newRow("25 double-byte characters fill it") << s("gb") << han25 + s("a") << han25;
        // 49 bytes plus a two-byte character would reach 51, so the whole character goes instead
        // of half of it.
        QTest::newRow("a split character is dropped") << s("big5") << a49 + s("獎") << a49;
        // Counted as one byte, 奖 makes exactly 50 bytes, so only the "b" after it is dropped.
        QTest::newRow("simplified in big5 counts one") << s("big5") << a49 + s("奖b") << a49 + s("奖");
        // Counted as two bytes, 奖 would make 51, so it is dropped along with the "b".
        QTest::newRow("simplified in gb counts two") << s("gb") << a49 + s("奖b") << a49;
        // Leading, inner and trailing blanks survive: the cut only shortens and never trims.
        QTest::newRow("short names stay") << s("gb") << s(" 獎券 1 ") << s(" 獎券 1 ");
    }
    void nameCut() {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // legacyOf supplies the language's code page, in which byte lengths are counted.
        QCOMPARE(CouponTemplates::cutName(typed, TextCodec::legacyOf(language)), kept);
    }

    // Importing reads and parses the chosen file first: what is no readable template (text,
    // a template nested too deep, a pipe, the program's own database) is named with the reason
    // from the catalogue, nothing is asked, and the selected template stays as it was. The
    // chooser's title is the button's caption without its "(&L)".
    void importRefusesWhatIsNoTemplate() {
        makeTemplates();
        // 100000 nested elements. The expected message is formatted with the arguments "1" and
        // "32".
        QByteArray deep = "<TfrxReport>";
        for (int i = 0; i < 100000; ++i)
            deep += "<a>";
        const QString text = fx->folder.file(s("text.fr3"));
        writeFile(text, "just text");
        const QString nested = fx->folder.file(s("deep.fr3"));
        writeFile(nested, deep);
        const QString pipe = fx->folder.file(s("pipe.fr3"));
        // mkfifo creates a named pipe. A plain open for reading would wait for a writer, and the
        // test expects a refusal with its own reason instead.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        const QString database = fx->folder.file(s("mvdj.db"));
        // The fixture's database file is already in the folder and serves as a binary file that is
        // no template.
        QVERIFY(QFile::exists(database));
        const QList<QPair<QString, QString>> cases = {
            {text, Fdata->GetMsg(s("0290"))},
            {nested, Fdata->FormatMsg(s("0292"), {s("1"), s("32")})},
            {pipe, Fdata->GetMsg(s("0294"))},
            {database, Fdata->GetMsg(s("0297"))}};
        TFnumbar dialog(Fmain);
        named<QComboBox>(&dialog, "ccbcjmodel")->setCurrentIndex(dialog.names().indexOf(s("a")));
        // Each case queues the chosen file and a Yes, clicks import, and expects only the chooser
        // and one error box, so the Yes is never used.
        for (const auto& [file, reason] : cases) {
            Prompt::clearAsked();
            Prompt::setNextFileName(file);
            Prompt::setNextAnswer(Prompt::IdYes);
            named<QPushButton>(&dialog, "btnleadin")->click();
            // The chooser's caption is the first recorded box.
            QCOMPARE(Prompt::asked().at(0).caption, s("導入模板"));
            // The error box quotes the file in native separators together with the case's reason.
            QCOMPARE(Prompt::askedTexts(),
                     QStringList(
                         {QString(), Fdata->FormatMsg(s("0212"), {QDir::toNativeSeparators(file), reason})}));
            // The selected template's content must be untouched after each refusal.
            QCOMPARE(readFile(CouponTemplates::fileOf(folder(), s("a"))), QByteArray("a"));
        }
        QCOMPARE(dialog.currenttemplate, s("a"));
    }

    // The current template comes from cntdj.ini, falls back to the first listed one when the
    // named one is gone, and is written back on closing.
    void startAndClose() {
        makeTemplates({s("first")});
        // Names a template that does not exist in the settings key the dialog reads at start.
        Fdata->cntdj().writeString(s("report"), Fdata->language, s("gone"));
        {
            // Scoped so the dialog is destroyed before the settings are checked.
            TFnumbar dialog(Fmain);
            QCOMPARE(dialog.names(), QStringList{s("first")});
            QCOMPARE(dialog.currenttemplate, s("first"));
            QVERIFY(named<QRadioButton>(&dialog, "rb1")->isChecked());
            // Closing with reject still writes the current name back.
            dialog.reject();
        }
        // The fallback "first" has replaced "gone" in the settings.
        QCOMPARE(Fdata->cntdj().readString(s("report"), Fdata->language), s("first"));

        // No template at all: nothing is selected and printing falls back to "default".
        QFile::remove(CouponTemplates::fileOf(folder(), s("first")));
        // With the folder holding only the blank template, the combo box has no selection.
        TFnumbar dialog(Fmain);
        QCOMPARE(named<QComboBox>(&dialog, "ccbcjmodel")->currentIndex(), -1);
        QString file;
        // Printing with nothing selected uses the default file path, even though no such file
        // exists here, and makes default current.
        previewed(&dialog, &file);
        QCOMPARE(file, CouponTemplates::fileOf(folder(), s("default")));
        QCOMPARE(dialog.currenttemplate, s("default"));
    }

    // The three print choices: rows of the project only, ordered by team key and then by
    // number as text; the range and the list compare as text, the typed values bound.
    void printChoices_data() {
        QTest::addColumn<int>("choice"); // 1, 2, 3 = rb1..rb3
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("printed");
        // Team 01 rows first, in text order: "00999" sorts after "0050" because '5' < '9' at the
        // third character, and digits sort before letters. Team 02 follows with "0100" before "9".
        // The "0050" of item "other" is absent.
        QTest::newRow("all, by team then number as text")
            << 1 << QString() << QString() << QString()
            << QStringList{s("0001"), s("0050"), s("00999"), s("101"), s("A01"), s("A02"), s("0100"), s("9")};
        // As text, "00999" < "0100" at the second character, so it is inside the range, while
        // "101" > "0100" is outside. Team order still applies, so "0100" comes last.
        QTest::newRow("range in text order") << 2 << s("0001") << s("0100") << QString()
                                             << QStringList{s("0001"), s("0050"), s("00999"), s("0100")};
        // A blank sorts before digits, so " 0001" is a lower bound just under "0001" and the rows
        // match the untrimmed range.
        QTest::newRow("range typed with blanks is used as typed")
            << 2 << s(" 0001") << s("0100") << QString()
            << QStringList{s("0001"), s("0050"), s("00999"), s("0100")};
        // The quote is taken as data: '\'' sorts before '0', so "1'" < "101" < "2" and only "101"
        // qualifies.
        QTest::newRow("range with a quote") << 2 << s("1'") << s("2") << QString() << QStringList{s("101")};
        // The empty piece after the last ";" matches no row and adds nothing.
        QTest::newRow("list with a trailing separator")
            << 3 << QString() << QString() << s("A01;A02;") << QStringList{s("A01"), s("A02")};
        // " A02" keeps its leading blank and so matches no number.
        QTest::newRow("list piece keeps its blank")
            << 3 << QString() << QString() << s("A01; A02") << QStringList{s("A01")};
        // With the list choice and an empty list, no rows are handed over.
        QTest::newRow("empty list prints nothing")
            << 3 << QString() << QString() << QString() << QStringList();
        // "A'01" matches nothing and does not break the query. The piece "9" still matches.
        QTest::newRow("list with a quote")
            << 3 << QString() << QString() << s("A'01;9") << QStringList{s("9")};
    }
    void printChoices() {
        QFETCH(int, choice);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, filter);
        QFETCH(QStringList, printed);
        // Inserted out of order, so the printed order can only come from the query's sorting.
        for (const char* num : {"101", "0050", "A02", "00999", "0001", "A01"})
            addPerson(s(num), s("01"));
        addPerson(s("9"), s("02"));
        addPerson(s("0100"), s("02"));
        // The same number under another item: it must never be printed, which checks the project
        // filter.
        addPerson(s("0050"), s("01"), s("other"));
        makeTemplates();
        TFnumbar dialog(Fmain);
        named<QLineEdit>(&dialog, "edtbegin")->setText(begin);
        named<QLineEdit>(&dialog, "edtend")->setText(end);
        named<QLineEdit>(&dialog, "edtfilter")->setText(filter);
        (choice == 1   ? named<QRadioButton>(&dialog, "rb1")
         : choice == 2 ? named<QRadioButton>(&dialog, "rb2")
                       : named<QRadioButton>(&dialog, "rb3"))
            ->setChecked(true);
        // Runs the print through the hook and compares the numbers in the order they arrived.
        QCOMPARE(previewed(&dialog), printed);
        // The templates see exactly the five fields.
        QStringList persistent;
        // Only persistent fields are collected. The expected list also fixes their order.
        for (QueryField* f : dialog.qy_rpt->fields())
            if (f->isPersistent())
                persistent << f->fieldName();
        QCOMPARE(persistent,
                 QStringList({s("pn_num"), s("pn_verify"), s("pn_team"), s("pn_tel"), s("pn_remark")}));
    }

    // The designer opens on the current template over one row of the project.
    void designUsesOneRow() {
        // Two rows of the project and one of another item: the designer may receive only one of
        // the project's rows.
        addPerson(s("0002"), s("01"));
        addPerson(s("0001"), s("01"));
        addPerson(s("X"), s("01"), s("other"));
        makeTemplates();
        TFnumbar dialog(Fmain);
        named<QComboBox>(&dialog, "ccbcjmodel")->setCurrentIndex(dialog.names().indexOf(s("a")));
        int rows = -1;
        QString file;
        // The hook records the path and the row count in place of opening the designer.
        TFnumbar::setDesignCall([&](const QString& path, const QString&, Query* q) {
            file = path;
            rows = q->recordCount();
            // The row must not come from item "other". A failing check returns only from the
            // lambda.
            QVERIFY(q->text(s("pn_num")) != s("X"));
        });
        // Pressing the design button calls the hook, which the test expects to run before the
        // click returns.
        named<QPushButton>(&dialog, "btncjedt")->click();
        TFnumbar::setDesignCall(nullptr);
        // Exactly one row, even though the project has two.
        QCOMPARE(rows, 1);
        QCOMPARE(file, CouponTemplates::fileOf(folder(), s("a")));
    }

    // Typing into the range or list boxes ticks their choice; Enter moves the focus on.
    void typingAndEnter() {
        makeTemplates();
        TFnumbar dialog(Fmain);
        // The window must be active so that key clicks reach the line edits.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Typing in either range box checks rb2, and typing in the list box checks rb3.
        QTest::keyClicks(named<QLineEdit>(&dialog, "edtend"), s("9"));
        QVERIFY(named<QRadioButton>(&dialog, "rb2")->isChecked());
        QTest::keyClicks(named<QLineEdit>(&dialog, "edtfilter"), s("1"));
        QVERIFY(named<QRadioButton>(&dialog, "rb3")->isChecked());
        // Typing in a range box again moves the choice back from rb3 to rb2.
        QTest::keyClicks(named<QLineEdit>(&dialog, "edtbegin"), s("1"));
        QVERIFY(named<QRadioButton>(&dialog, "rb2")->isChecked());
        named<QLineEdit>(&dialog, "edtbegin")->setFocus();
        // Return in the begin box moves the focus to the end box.
        QTest::keyClick(named<QLineEdit>(&dialog, "edtbegin"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), named<QLineEdit>(&dialog, "edtend"));
        // Keypad Enter in the end box moves the focus to the print button, not on to the list box.
        QTest::keyClick(named<QLineEdit>(&dialog, "edtend"), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), named<QPushButton>(&dialog, "btnfindok"));
        named<QLineEdit>(&dialog, "edtfilter")->setFocus();
        // Return in the list box also moves the focus to the print button without pressing it, as
        // the visibility check confirms.
        QTest::keyClick(named<QLineEdit>(&dialog, "edtfilter"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), named<QPushButton>(&dialog, "btnfindok"));
        QVERIFY(dialog.isVisible()); // Enter pressed no button
        // The list box accepts at most 150 characters.
        QCOMPARE(named<QLineEdit>(&dialog, "edtfilter")->maxLength(), 150);

        // Enter on the focused print button prints; on another button it presses that one.
        int printed = 0;
        // Counts previews, so each key press on the print button shows up as one more.
        TFnumbar::setPreviewCall([&](const QString&, const QString&, Query*) { ++printed; });
        // The focus is still on the print button, so Return and then Enter each print once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(printed, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(printed, 2);
        TFnumbar::setPreviewCall(nullptr);
        // Return on the focused cancel button closes the dialog.
        named<QPushButton>(&dialog, "btnfindno")->setFocus();
        QTest::keyClick(named<QPushButton>(&dialog, "btnfindno"), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    }

    // Printing hands the report engine the template, the dialog's caption as the report's
    // name, the printer "MyPrinterName" and the five fields of the chosen rows.
    void printReachesTheEngine() {
        addPerson(s("0001"), s("01"));
        // Sets pn_tel for the check below, and pn_lock, which must not reach the engine among the
        // five fields.
        Sql::exec(TFdata::ado, s("update psnperson set pn_tel='555', pn_lock='x' where pn_num='0001'"));
        makeTemplates();
        // Empties the record of engine calls so only this test's calls are counted.
        clearReportPreviewCalls();
        TFnumbar dialog(Fmain);
        // A file that is no template is reported, and nothing is previewed.
        named<QPushButton>(&dialog, "btnfindok")->click();
        QCOMPARE(reportPreviewCalls().size(), 0);
        QVERIFY(Prompt::askedTexts().value(0).contains(s("default.fr3")));
        // A minimal template that parses, so the next print reaches the engine.
        writeFile(CouponTemplates::fileOf(folder(), s("default")),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"6.0\"/>");
        named<QPushButton>(&dialog, "btnfindok")->click();
        QCOMPARE(reportPreviewCalls().size(), 1);
        // Copied, since the record is cleared at the end of the test.
        const ReportPreviewCall call = reportPreviewCalls().first();
        QCOMPARE(call.caption, dialog.windowTitle());
        QCOMPARE(call.printerName, s("MyPrinterName"));
        QCOMPARE(call.doc.name, dialog.windowTitle());
        QCOMPARE(call.data.rows.size(), 1);
        // Exactly the five fields, with pn_lock left out.
        QCOMPARE(sorted(call.data.rows.first().keys()),
                 QStringList({s("pn_num"), s("pn_remark"), s("pn_team"), s("pn_tel"), s("pn_verify")}));
        // The value set through SQL above reaches the engine unchanged.
        QCOMPARE(call.data.rows.first().value(s("pn_tel")).toString(), s("555"));
        // Leaves the record empty for later tests.
        clearReportPreviewCalls();
    }

    // The designer window: a memo added with the mouse in the data band, its text set, the
    // template saved; leaving with unsaved changes asks first.
    void designerWindow() {
        makeTemplates();
        const QString file = CouponTemplates::fileOf(folder(), s("a"));
        // Filled only at the end, when the saved file is read back.
        ReportDocument doc;
        TFrptdesign w(Fmain);
        ReportData sample;
        sample.rows << QVariantMap{{s("pn_num"), s("0007")}};
        // Opens the template file with an empty document and one sample row.
        w.open(file, ReportDocument(), sample);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The band kinds are named by the window's texts, in the language of its other captions.
        auto* kinds = w.findChild<QComboBox*>(s("cbbbandkind"));
        // The band kind at index 2 has the same text as the language file's caption for the data
        // band action.
        QCOMPARE(kinds->itemText(2), s("名單資料"));
        QCOMPARE(kinds->itemText(2), Fdata->inilang->readString(s("Frptdesign"), s("actbanddata_cap")));
        // The band kind is chosen by its data value, not by its position.
        w.findChild<QComboBox*>(s("cbbbandkind"))
            ->setCurrentIndex(w.findChild<QComboBox*>(s("cbbbandkind"))
                                  ->findData(static_cast<int>(ReportBandKind::MasterData)));
        // Adding a band makes it the current band, which the memo is placed in.
        w.findChild<QPushButton*>(s("btnaddband"))->click();
        const int band = w.designer().currentBand();
        QVERIFY(band >= 0);
        // Arms memo placement. The next click inside the band drops Memo1 there.
        w.findChild<QPushButton*>(s("btnmemo"))->click();
        const QRectF area = w.designer().bandRect(w.designer().page(), band);
        const QPoint at = w.view()->mapFromScene(area.topLeft() + QPointF(20, 20));
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.designer().selection(), QStringList{s("Memo1")});
        // The memo's position is band-relative: it was clicked 20,20 from the band's top-left
        // corner and stores exactly that.
        QCOMPARE(w.designer().object(s("Memo1"))->rect.topLeft(), QPointF(20, 20));
        // The text only reaches the memo when btnapply is pressed.
        w.findChild<QPlainTextEdit*>(s("edttext"))->setPlainText(s("[frddesign.\"pn_num\"]"));
        w.findChild<QPushButton*>(s("btnapply"))->click();
        QCOMPARE(w.designer().object(s("Memo1"))->text, s("[frddesign.\"pn_num\"]"));

        // Dragging moves it.
        const QPoint from = w.view()->mapFromScene(area.topLeft() + QPointF(30, 25));
        // QTest::mouseMove cannot send a move with the button held, so the move event is built by
        // hand with LeftButton in its buttons.
        QTest::mousePress(w.view()->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 10),
                         w.view()->viewport()->mapToGlobal(from + QPoint(40, 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.view()->viewport(), &move);
        QTest::mouseRelease(w.view()->viewport(), Qt::LeftButton, {}, from + QPoint(40, 10));
        // Dragged by (40, 10) from (20, 20), the memo lands at (60, 30).
        QCOMPARE(w.designer().object(s("Memo1"))->rect.topLeft(), QPointF(60, 30));

        // Dragging its handle (bottom right) resizes it.
        const QRectF placed = w.designer().objectRect(w.designer().find(s("Memo1")));
        const QPoint handle = w.view()->mapFromScene(placed.bottomRight());
        // The target is topLeft plus (150, 40), so the new size is 150 × 40 while the position
        // stays (60, 30).
        const QPoint to = w.view()->mapFromScene(placed.topLeft() + QPointF(150, 40));
        QTest::mousePress(w.view()->viewport(), Qt::LeftButton, {}, handle);
        QMouseEvent stretch(QEvent::MouseMove, to, w.view()->viewport()->mapToGlobal(to), Qt::NoButton,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.view()->viewport(), &stretch);
        QTest::mouseRelease(w.view()->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(w.designer().object(s("Memo1"))->rect, QRectF(60, 30, 150, 40));

        // Unsaved changes make reject ask one question, and Yes saves before closing.
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdYes);
        w.reject();
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(s("0211"))});
        QVERIFY(!w.isVisible());
        // The saved file, loaded anew, holds the memo's text.
        QVERIFY(loadFr3(file, &doc));
        QCOMPARE(doc.findObject(s("Memo1"))->text, s("[frddesign.\"pn_num\"]"));
    }

    // The designer on a small screen: it fits, and the lowest button of its side panel can be
    // reached. The five data fields are offered for a memo's text, a memo turns, a barcode
    // whose symbology cannot hold the sample number shows the error text, and undoing every
    // change leaves nothing to save. The picture chooser's title is the button's caption
    // without "&" and dots; what is no readable picture is refused with the reason.
    void designerOnASmallScreen() {
        makeTemplates();
        const QString file = CouponTemplates::fileOf(folder(), s("a"));
        ReportDocument doc;
        // A page with a memo, an EAN-8 barcode bound to pn_num, and an empty picture.
        QVERIFY(parseFr3(
            "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"MasterData1\" Height=\"120\" "
            "DataSet=\"frddesign\"><TfrxMemoView Name=\"Memo1\" Left=\"10\" Top=\"10\" Width=\"100\" "
            "Height=\"20\" "
            "Text=\"No. \"/><TfrxBarCodeView Name=\"BarCode1\" Left=\"150\" Top=\"10\" Width=\"200\" "
            "Height=\"80\" "
            "BarType=\"bcCodeEAN8\" Expression=\"&lt;frddesign.&quot;pn_num&quot;&gt;\"/><TfrxPictureView "
            "Name=\"Picture1\" Left=\"400\" Top=\"10\" Width=\"50\" Height=\"50\"/></TfrxMasterData>"
            "</TfrxReportPage></TfrxReport>",
            &doc));
        ReportData sample;
        // A 12-digit sample number, which the barcode's symbology cannot hold.
        sample.rows << QVariantMap{{s("pn_num"), s("123456789012")}};
        TFrptdesign w(Fmain);
        w.open(file, doc, sample);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Its height fits the screen (the offscreen one is 800 high), and it can shrink to a
        // 1366 x 768 screen less a title bar.
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY(w.frameGeometry().top() >= screen.top() && w.frameGeometry().bottom() <= screen.bottom());
        // The minimum size must fit 1366 wide and 700 high.
        QVERIFY(w.minimumSizeHint().width() <= 1366 && w.minimumSizeHint().height() <= 700);
        // Scrolling the side panel to its lowest button must leave part of that button visible.
        auto* lowest = w.findChild<QPushButton*>(s("btndelband"));
        w.findChild<QScrollArea*>(s("scrollside"))->ensureWidgetVisible(lowest);
        QVERIFY(!lowest->visibleRegion().isEmpty());

        // The barcode's error text in the view (red ink).
        const QImage view = w.view()->viewport()->grab().toImage();
        int red = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                red += view.pixelColor(x, y).red() > 200 && view.pixelColor(x, y).green() < 80;
        QVERIFY(red > 20);

        // A field into the memo's text, and the memo turned.
        auto clickOn = [&](const QString& name) {
            const QRectF r = w.designer().objectRect(w.designer().find(name));
            QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, w.view()->mapFromScene(r.center()));
            QCOMPARE(w.designer().selection(), QStringList{name});
        };
        clickOn(s("Memo1"));
        auto* fields = w.findChild<QComboBox*>(s("cbbfield"));
        // Five field entries, each shown with its caption and its field name in parentheses.
        QCOMPARE(fields->count(), 5);
        QCOMPARE(fields->itemText(1), s("檢驗號碼 (pn_verify)"));
        auto* text = w.findChild<QPlainTextEdit*>(s("edttext"));
        // The cursor is put at the end so the field is appended after "No. ".
        text->moveCursor(QTextCursor::End);
        fields->setCurrentIndex(1);
        // Inserts the chosen field's placeholder at the cursor.
        w.findChild<QPushButton*>(s("btninsfield"))->click();
        QCOMPARE(text->toPlainText(), s("No. [frddesign.\"pn_verify\"]"));
        // Memos can be rotated, so the rotation box is enabled while one is selected. The angle 90
        // is chosen by its data value.
        auto* rotation = w.findChild<QComboBox*>(s("cbbrotation"));
        QVERIFY(rotation->isEnabled());
        rotation->setCurrentIndex(rotation->findData(90));
        // One apply stores both the new text and the rotation.
        w.findChild<QPushButton*>(s("btnapply"))->click();
        QCOMPARE(w.designer().object(s("Memo1"))->text, s("No. [frddesign.\"pn_verify\"]"));
        QCOMPARE(w.designer().object(s("Memo1"))->rotation, 90);

        // Pictures: the chooser's title, and files that are no readable picture.
        clickOn(s("Picture1"));
        // A named pipe and a text file stand for files that are no readable picture, each with its
        // own expected reason.
        const QString pipe = fx->folder.file(s("pipe.png"));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        const QString text2 = fx->folder.file(s("text.png"));
        writeFile(text2, "no picture");
        for (const auto& [chosen, reason] :
             {qMakePair(pipe, Fdata->GetMsg(s("0294"))), qMakePair(text2, Fdata->GetMsg(s("0312")))}) {
            Prompt::clearAsked();
            Prompt::setNextFileName(chosen);
            w.findChild<QPushButton*>(s("btnpicfile"))->click();
            // Two boxes each time: the chooser, then the refusal quoting the file and the reason.
            QCOMPARE(Prompt::asked().size(), 2);
            QCOMPARE(Prompt::asked().at(0).caption, s("選擇圖片"));
            QCOMPARE(Prompt::asked().at(1).text,
                     Fdata->FormatMsg(s("0311"), {QDir::toNativeSeparators(chosen), reason}));
        }
        // Both refusals leave the picture without image data.
        QVERIFY(w.designer().object(s("Picture1"))->imageData.isEmpty());

        // Every change undone: closing asks nothing.
        w.findChild<QPushButton*>(s("btnundo"))->click();
        w.findChild<QPushButton*>(s("btnundo"))->click();
        QVERIFY(!w.findChild<QPushButton*>(s("btnundo"))->isEnabled());
        Prompt::clearAsked();
        // With every change undone, reject asks nothing.
        w.reject();
        QVERIFY(Prompt::asked().isEmpty());
        QVERIFY(!w.isVisible());
    }

    // The wheel over the scrolling side panel scrolls it, also where a spin or combo box lies
    // under the pointer; such a box takes the wheel only once it has the focus.
    void designerPanelWheel() {
        makeTemplates();
        TFrptdesign w(Fmain);
        ReportData sample;
        sample.rows << QVariantMap{{s("pn_num"), s("0007")}};
        // Opens with one sample row and adds a band so that band boxes are enabled.
        w.open(CouponTemplates::fileOf(folder(), s("a")), ReportDocument(), sample);
        w.findChild<QPushButton*>(s("btnaddband"))->click();
        const int band = w.designer().currentBand();
        QVERIFY(band >= 0);
        // Minimum width and a height of 500 make the side panel scroll, which the maximum check
        // below confirms.
        w.resize(w.minimumSizeHint().width(), 500); // the panel scrolls
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A memo selected: its boxes are live too.
        w.findChild<QPushButton*>(s("btnmemo"))->click();
        const QRectF area = w.designer().bandRect(w.designer().page(), band);
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {},
                          w.view()->mapFromScene(area.topLeft() + QPointF(20, 20)));
        QCOMPARE(w.designer().selection(), QStringList{s("Memo1")});
        auto* side = w.findChild<QScrollArea*>(s("scrollside"));
        QScrollBar* bar = side->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        auto* height = w.findChild<QDoubleSpinBox*>(s("spnbandheight"));
        auto* left = w.findChild<QDoubleSpinBox*>(s("spnleft"));
        auto* field = w.findChild<QComboBox*>(s("cbbfield"));
        auto* rotation = w.findChild<QComboBox*>(s("cbbrotation"));
        // A snapshot of the four boxes' values, to prove the wheel changed none of them.
        auto state = [&] {
            return QVariantList{height->value(), left->value(), field->currentIndex(),
                                rotation->currentIndex()};
        };
        // The focus goes to the view, so none of the four boxes holds it.
        w.view()->setFocus();
        // Sends one wheel event at the box's centre. A delta of -120 is one notch downward and 120
        // one notch upward.
        auto wheelOver = [&](QWidget* box, int delta) {
            const QPointF at(box->width() / 2.0, box->height() / 2.0);
            QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &event);
        };
        const QVariantList before = state();
        for (QWidget* box : {static_cast<QWidget*>(height), static_cast<QWidget*>(left),
                             static_cast<QWidget*>(field), static_cast<QWidget*>(rotation)}) {
            QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
            side->ensureWidgetVisible(box);
            // Keeps the bar below its maximum so a scroll down can still move it: with a maximum
            // of 300 and a value of 300, the value becomes 299.
            bar->setValue(std::min(bar->value(), bar->maximum() - 1));
            const int scrolled = bar->value();
            // Over an unfocused box, the wheel scrolls the panel and leaves the box's value
            // unchanged.
            wheelOver(box, -120);
            QCOMPARE(state(), before);
            QVERIFY2(bar->value() > scrolled, qPrintable(box->objectName()));
        }
        // Once it has the focus, the spin box itself takes the wheel and its value rises.
        height->setFocus();
        QVERIFY(height->hasFocus());
        const double value = height->value();
        wheelOver(height, 120);
        QVERIFY(height->value() > value);
    }

    // A save whose program was killed left its hidden temporary file beside the templates:
    // the next save there removes it, and only such files.
    void saveRemovesWhatAKilledSaveLeft() {
        makeTemplates();
        // Names matching a hidden temporary file of the save: a leading dot, a template file, the
        // "mvdjtmp-" suffix and six characters.
        const QStringList left = {s(".a.fr3.mvdjtmp-Ab12Cd"), s(".other.fr3.mvdjtmp-000000")};
        // Each differs by one point: a five-character tail, another suffix, and no leading dot.
        const QStringList kept = {s(".a.fr3.mvdjtmp-short"), s(".notes.fr3.tmp"), s("a.fr3.mvdjtmp-Ab12Cd")};
        // Each is given partial template content, so content alone cannot tell the two groups
        // apart.
        for (const QString& name : left + kept)
            writeFile(folder() + name, "<TfrxReport");
        TFrptdesign w(Fmain);
        ReportData sample;
        w.open(CouponTemplates::fileOf(folder(), s("a")), ReportDocument(), sample);
        // Adding a band gives the save something to write. btnsaveClick returns true when the save
        // succeeded.
        w.findChild<QPushButton*>(s("btnaddband"))->click();
        QVERIFY(w.btnsaveClick());
        for (const QString& name : left)
            QVERIFY2(!QFile::exists(folder() + name), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(folder() + name), qPrintable(name));
        // The leftover files never appear as template names.
        QCOMPARE(namesOnDisk(), QStringList({s("a"), s("default"), s("shortcut")}));
    }

    // The main window's action shows the dialog modally and frees it, for any user.
    void openedFromTheMainWindow() {
        // The old fixture is torn down before one for user U01 is built, since only one may be in
        // place.
        fx.reset();
        fx = std::make_unique<ProjectFixture>(s("U01"));
        // The user is no administrator and has neither flag set.
        QVERIFY(!Fdata->isAdmin() && !Fdata->flagdj && !Fdata->flagjk);
        makeTemplates();
        bool shown = false;
        // A zero timer fires once the event loop runs, which is inside the modal loop the action
        // starts. It records whether the dialog is modal and visible, then cancels it to end the
        // loop.
        QTimer::singleShot(0, [&] {
            shown = Fnumbar && Fnumbar->isModal() && Fnumbar->isVisible();
            if (Fnumbar)
                named<QPushButton>(Fnumbar, "btnfindno")->click();
        });
        // The trigger returns only after the dialog has closed.
        Fmain->findChild<QAction*>(s("at_base_barcode"))->trigger();
        QVERIFY(shown);
        // After closing, the global pointer is null again, so the dialog was freed.
        QCOMPARE(Fnumbar, nullptr);
    }
};

// The .moc include below supplies the meta-object code for a Q_OBJECT class declared in a source
// file.
MVDJ_TEST_MAIN(TestNumbar)
#include "test_numbar.moc"
