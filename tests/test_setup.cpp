/*
 * Drives the setup dialog through its named controls and checks what it writes to djstp.ini by
 * reading the file's bytes and lines back. The dialog is either made directly by open() or opened
 * by the main window's at_file_setup action, with the steps run through whenShown. Prompt answers,
 * sound playback and text-effect dialogs are scripted or recorded, and each slot starts from a
 * fresh ProjectFixture made in init. Helpers build the expected lines through IniFile, count
 * writes of the file with inotify, and rebuild the notice from the file. Run with --save-loop and
 * a folder, the same binary becomes a child that confirms the dialog endlessly, so that one test
 * can kill it in the middle of a write.
 */
#include "AppTestMain.h"
#include "Core.h"
#include "Djstp.h"
#include "ListWindowSupport.h"
#include "MainWindowSupport.h"
#include "NoticeLayout.h"
#include "Prompt.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sound.h"
#include "Sql.h"
#include "TextEffectDialog.h"
#include "Umain.h"
#include "Updata.h"
#include "Usetup.h"
#include "Uwdws.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

// The setup dialog driven as the administrator uses it: opened by the main window's
// action or made directly, edited through its controls, confirmed or cancelled; what
// reaches djstp.ini is read back from the file itself.

namespace {

// Follows whichever Fdata is current: the path Djstp::path derives from its program folder, so it
// changes when a test replaces the fixture.
QString iniPath() {
    return Djstp::path(Fdata->apppath);
}

// A file that cannot be opened reads as an empty array, the same as an empty file, and iniLines
// then yields no lines for it.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are made first, so a test can place files such as sound/tune.mp3 in a fresh
// program folder. A failed open fails the current test through QVERIFY, but that returns only from
// this helper.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The lines of an INI file in order, blank lines left out: "[section]" and "key=value".
QStringList iniLines(const QString& path) {
    QStringList out;
    for (const QString& line : QString::fromUtf8(readBytes(path)).split(QLatin1Char('\n'))) {
        // Trimming also removes the CR of CRLF files, so files written with \r\n compare line by
        // line with files written with \n.
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// What a section of the given values looks like in a file: "[name]" then its lines.
QStringList sectionLines(const QString& name, std::function<void(IniFile&)> write) {
    // The section is written through IniFile into a scratch file in a temporary folder. The inner
    // scope destroys the IniFile before the file is read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scratch.ini"));
    {
        IniFile ini(path);
        write(ini);
    }
    const QStringList lines = iniLines(path);
    // An empty list comes back whenever the first line is not "[name]". For example, writing
    // nothing leaves no lines, so the result adds nothing to the expected file.
    return lines.isEmpty() || lines.first() != QLatin1Char('[') + name + QLatin1Char(']') ? QStringList()
                                                                                          : lines;
}

// The expected key lines of one font row, in the order name, charset, style, color, size; for
// example, prefix "note" starts with note_name=. The colour is written as its raw integer.
QStringList fontLines(const char* prefix, const IniFont& f) {
    const QString p = QLatin1String(prefix);
    return {p + QStringLiteral("_name=") + f.name,
            p + QStringLiteral("_charset=") + QString::number(f.charset),
            p + QStringLiteral("_style=") + QString::number(f.style),
            p + QStringLiteral("_color=") + QString::number(f.color.raw()),
            p + QStringLiteral("_size=") + QString::number(f.size)};
}

// Counts how often the file `name` of `folder` is written: closed after a write in place,
// or renamed into place.
class WriteCounter {
public:
    // The whole folder is watched, without blocking, for closes after writing and for entries
    // moved into it. This also sees a file replaced by rename. The name is kept encoded so it
    // compares with the bytes inotify reports. If the watch cannot be set, qFatal ends the whole
    // run.
    WriteCounter(const QString& folder, const QString& name) : name_(QFile::encodeName(name)) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0 ||
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
            qFatal("inotify cannot watch %s", qPrintable(folder));
    }
    ~WriteCounter() { ::close(fd_); }
    // Drains every event queued since the last call and adds the matching ones to a running total.
    // A second call with nothing written in between returns the same number. The drain ends when
    // the non-blocking read returns 0 or -1 because no events are left.
    int count() {
        // The alignment lets the event records be read in place from the buffer.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return count_;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events for other files in the folder, and events that carry no name, are
                // skipped.
                if (event->len > 0 && name_ == event->name) {
                    // A writer that closes its file after renaming it into place reports the
                    // close under the new name too: one write.
                    if (!(event->mask & IN_CLOSE_WRITE) || !lastWasMove_)
                        ++count_;
                    // This flag is kept across reads, so a rename and the close that follows it
                    // count once even when they arrive in different batches. For example,
                    // IN_MOVED_TO then IN_CLOSE_WRITE gives 1, while two plain IN_CLOSE_WRITE
                    // events give 2.
                    lastWasMove_ = (event->mask & IN_MOVED_TO) != 0;
                }
                // Each record is the fixed header followed by len bytes of name, so the next
                // record starts that many bytes further on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QByteArray name_;
    int fd_ = -1;
    int count_ = 0;
    bool lastWasMove_ = false;
};

// The files in `folder` whose names hold "djstp.ini", hidden ones too.
QStringList settingsFiles(const QString& folder) {
    // The pattern also matches temporary names such as .djstp.ini.mvdjtmp-Ab12Cd. QDir::Hidden is
    // needed because such names begin with a dot.
    return QDir(folder).entryList({QStringLiteral("*djstp.ini*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Two complete settings that differ in a key of the first, a middle and the last section.
struct SettingsSet {
    // The value for the speed_sub spin box, which reaches speed_sub in [speed].
    int speedSub;
    // The text for edtverify, which reaches value in [verify].
    const char* verify;
    // The value for the win_distance spin box in [win].
    int distance;
};
// Every field differs between A and B, so a file holding some keys of each set is reported by the
// kill test.
constexpr SettingsSet kSetA{100, "A", 10};
constexpr SettingsSet kSetB{300, "B", 30};

// The writer of the kill test: the setup dialog in the program folder `folder`, confirmed
// again and again with set A and set B in turn.
int runSaveLoop(const QString& folder) {
    // Runs in the child process, with its own data module on the shared folder. Any return ends
    // the loop with a normal exit, which the parent counts as a failure because it expects a kill:
    // 2 for a failed data module, 3 for a failed write.
    TFdata data(folder);
    Fdata = &data;
    if (!data.DataModuleCreate())
        return 2;
    // Prompts are scripted so that no message box waits for an answer. After each OK, any recorded
    // prompt means the write failed.
    Prompt::setScripted(true);
    TFsetup dialog(nullptr);
    auto* speedSub = dialog.findChild<QSpinBox*>(QStringLiteral("speed_sub"));
    auto* verify = dialog.findChild<QLineEdit*>(QStringLiteral("edtverify"));
    auto* distance = dialog.findChild<QSpinBox*>(QStringLiteral("win_distance"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnok"));
    // The parent waits for this line before its random delay, so the kill falls among the OK
    // clicks and not during start-up.
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        // Alternating sets makes each OK change all three keys: round 0 writes 100, A, 10 and
        // round 1 writes 300, B, 30.
        const SettingsSet& set = round % 2 == 0 ? kSetA : kSetB;
        speedSub->setValue(set.speedSub);
        verify->setText(QLatin1String(set.verify));
        distance->setValue(set.distance);
        ok->click();
        if (!Prompt::asked().isEmpty())
            return 3; // a failed write
    }
}

// What the notice builds from djstp.ini of the program folder: its look (title, fonts,
// effects, colours, masking) and the layout of two levels' winners on a 1366-pixel screen.
QStringList noticeAsBuilt() {
    // The file is read the same way on every call, so results taken before and after an OK compare
    // the notice's look and layout as strings. Called before the file exists, it records the
    // notice built from absent keys.
    const IniFile ini(Djstp::path(Fdata->apppath));
    const NoticeSettings n = NoticeSettings::read(ini, Fdata->language);
    QStringList out;
    for (const IniFont& f : {n.note, n.level, n.num})
        out << QStringLiteral("font %1 %2 %3 %4 %5")
                   .arg(f.name)
                   .arg(f.charset)
                   .arg(f.style)
                   .arg(f.color.raw())
                   .arg(f.size);
    // Each effect row adds only 1 or 0, telling whether it equals a default TextEffectSettings,
    // not its contents.
    for (const TextEffectSettings* e : {&n.noteEffect, &n.levelEffect, &n.numEffect})
        out << QString::number(*e == TextEffectSettings());
    // (The masking text shows through the numbers' texts below.)
    out << n.note_title << QString::number(n.height_note) << n.num_prefix
        << QStringLiteral("%1 %2 %3 %4")
               .arg(n.bg_level.raw())
               .arg(n.bg_nums.raw())
               .arg(n.bg_numd.raw())
               .arg(n.bg_trant)
        << QStringLiteral("%1 %2 %3").arg(n.num_result_open).arg(n.num_result_start).arg(n.num_result_sum);
    // Seven winners, three of level A and four of level B, so both prize levels have numbers to
    // place.
    QVector<NoticeWinner> winners;
    for (int k = 0; k < 7; ++k) {
        NoticeWinner w;
        w.jw_num = QStringLiteral("N%1").arg(k);
        w.jw_lvidx = k < 3 ? QStringLiteral("A") : QStringLiteral("B");
        winners << w;
    }
    NoticePrize gold;
    gold.jx_index = QStringLiteral("A");
    gold.jx_level = s("一等獎");
    gold.jx_caption = QStringLiteral("TV");
    gold.jx_qty = 3;
    gold.jx_per = 1;
    // Silver copies gold and changes only its index and jx_per, so the two levels differ just
    // there.
    NoticePrize silver = gold;
    silver.jx_index = QStringLiteral("B");
    silver.jx_per = 10;
    // The layout is built twice, with photo false and then true. Each build adds its headers, its
    // numbers with their rectangles, and its total height.
    for (bool photo : {false, true}) {
        const NoticeLayout layout = layoutNotice(winners, {gold, silver}, n, 1366, photo, QString());
        for (const NoticeHeader& h : layout.headers)
            out << h.text + QStringLiteral(" %1,%2,%3,%4")
                                .arg(h.rect.x())
                                .arg(h.rect.y())
                                .arg(h.rect.width())
                                .arg(h.rect.height());
        for (const NoticeNumber& l : layout.numbers)
            out << l.text + QStringLiteral(" %1,%2,%3,%4")
                                .arg(l.rect.x())
                                .arg(l.rect.y())
                                .arg(l.rect.width())
                                .arg(l.rect.height());
        out << QString::number(layout.height);
    }
    return out;
}

// Contents for the sound files the tests create. soundTests expects files with these contents to
// play, unlike fake.mp3 and the empty .wav.
const QByteArray kMp3 = QByteArray("ID3\x03") + QByteArray(60, '\0');
// The length 16 is passed explicitly because the literal holds zero bytes that would otherwise end
// it early.
const QByteArray kWav = QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0');

} // namespace

// Steps find controls by object name through `dialog`. It points either at a dialog the test owns,
// from open(), or at Fsetup, the one the main window's action shows. cleanup requires Fsetup to be
// null, so steps must close every dialog the action opens.
class TestSetup : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;
    std::unique_ptr<TFsetup> owned; // a dialog made by the test itself
    TFsetup* dialog = nullptr;      // the dialog the steps act on

    template <typename T>
    T* w(const char* name) const {
        // Searches all descendants of the current dialog. A missing name ends the whole run with
        // qFatal rather than failing one test.
        T* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QSpinBox* spin(const char* name) const { return w<QSpinBox>(name); }
    QComboBox* combo(const char* name) const { return w<QComboBox>(name); }
    QLineEdit* edit(const char* name) const { return w<QLineEdit>(name); }
    QCheckBox* check(const char* name) const { return w<QCheckBox>(name); }
    // Goes through mouse press and release events, as a user's click does, rather than a direct
    // call on the button.
    void click(const char* name) const { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }

    // Each call replaces the test's previous dialog, which destroys it. The new dialog is parented
    // to the main window and made the active window so focus and key handling act as for a shown
    // dialog.
    TFsetup* open() {
        owned = std::make_unique<TFsetup>(Fmain);
        dialog = owned.get();
        dialog->show();
        QApplication::setActiveWindow(dialog);
        return dialog;
    }

    // Picks the item `index` of a list as the user does, by the keyboard.
    static void choose(QComboBox* list, int index) {
        // The item is reached by a key press, not by setCurrentIndex alone. For index 2: set to 1,
        // then Down gives 2. For index 0: set to 1, then Up gives 0. The list needs at least two
        // items, or the final compare fails.
        list->setFocus();
        if (index > 0) {
            list->setCurrentIndex(index - 1);
            QTest::keyClick(list, Qt::Key_Down);
        } else {
            list->setCurrentIndex(1);
            QTest::keyClick(list, Qt::Key_Up);
        }
        QCOMPARE(list->currentIndex(), index);
    }

    // Returns all item texts in list order, empty items included.
    static QStringList items(const QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }

    // Builds a path by plain concatenation, so it works only if apppath ends with a separator. The
    // checks on file paths and on app("sound/") rely on that.
    QString app(const QString& relative) const { return Fdata->apppath + relative; }

    // Runs `steps` once the dialog that the action opens is shown; a dialog the steps
    // leave open is cancelled and the test failed.
    static void whenShown(std::function<void()> steps) {
        // The timer fires only when the event loop runs, which after trigger() is the loop of the
        // shown dialog, so the steps run before trigger() returns. Rejecting a dialog left open
        // lets trigger() return, so the test fails instead of hanging.
        QTimer::singleShot(0, [steps] {
            if (!Fsetup || !Fsetup->isVisible()) {
                QFAIL("the setup dialog is not shown");
                return;
            }
            steps();
            if (Fsetup && Fsetup->isVisible()) {
                Fsetup->reject();
                QFAIL("the setup dialog was left open");
            }
        });
    }

private slots:
    void init() {
        // Each test begins as user ADMIN in a new fixture. Recorded sounds, asked prompts and
        // scripted text-effect answers are emptied, so each test's checks see only its own.
        fx = std::make_unique<ProjectFixture>(QStringLiteral("ADMIN"));
        Core::registerWindows();
        Sound::clearRecorded();
        Prompt::clearAsked();
        clearTextEffectScript();
    }
    void cleanup() {
        // The owned dialog goes first. The fixture goes last, after the check that no dialog
        // opened by the action outlived its test.
        owned.reset();
        dialog = nullptr;
        QCOMPARE(Fsetup, nullptr);
        fx.reset();
    }

    // Without djstp.ini the dialog shows, for every key, what the notice uses while the key is
    // absent; OK writes every key, in the file's order of sections and keys.
    void absentKeysShowTheNoticesDefaultsAndTheCompleteFile() {
        open();
        QCOMPARE(dialog->windowTitle(), s("參數設置"));
        QCOMPARE(dialog->size(), QSize(629, 389));
        QVERIFY(!w<QLabel>("imgwintmp")->pixmap().isNull());
        QCOMPARE(w<QLabel>("imgwintmp")->geometry(), dialog->rect());
        auto* pct = w<QTabWidget>("pct");
        QCOMPARE(pct->currentWidget()->objectName(), QStringLiteral("cts1"));
        QCOMPARE(pct->tabText(0), s("基本參數(B)"));
        QCOMPARE(pct->tabText(1), s("中獎通告(&W)"));

        // Each tuple gives the name, minimum, maximum and shown value. For speed_sub the range is
        // 3 to 1000, and 200 shows when the file has no key.
        const QList<std::tuple<const char*, int, int, int>> spins{
            {"speed_sub", 3, 1000, 200},      {"speed_notice", 5, 10000, 200},
            {"num_result_start", 1, 100, 1},  {"num_result_sum", 1, 100, 3},
            {"win_num_qty", 2, 180, 2},       {"win_height_note", 30, 150, 65},
            {"win_height_level", 3, 180, 50}, {"win_height_num", 3, 180, 50},
            {"win_height_img", 3, 180, 50},   {"win_gauge", 0, 200, 5},
            {"win_distance", 1, 100, 1},
        };
        for (const auto& [name, lo, hi, value] : spins) {
            QVERIFY2(spin(name)->minimum() == lo && spin(name)->maximum() == hi, name);
            QVERIFY2(spin(name)->value() == value, name);
        }
        for (const char* size : {"win_note_size", "win_lvl_size", "win_num_size"})
            QVERIFY2(spin(size)->minimum() == 3 && spin(size)->maximum() == 180, size);
        QCOMPARE(spin("win_note_size")->value(), 35);
        QCOMPARE(spin("win_lvl_size")->value(), 11);
        QCOMPARE(spin("win_num_size")->value(), 11);
        QCOMPARE(dialog->notefont, Djstp::plainTitleFont());
        QCOMPARE(dialog->levelfont, Djstp::noticeFont());
        QCOMPARE(dialog->numfont, Djstp::noticeFont());
        QCOMPARE(edit("num_replace_value")->text(), QStringLiteral("*"));
        QCOMPARE(edit("num_replace_value")->maxLength(), 1);
        QCOMPARE(edit("win_note_title")->text(), s("中 獎 通 告"));
        QVERIFY(edit("edtverify")->text().isEmpty());
        QVERIFY(!edit("edtverify")->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(edit("sound_edt_nt")->isReadOnly() && edit("sound_edt_dj")->isReadOnly());
        QVERIFY(check("verify_multi")->isChecked());
        QVERIFY(!check("num_result_open")->isChecked());
        QVERIFY(check("win_lvl_lv")->isChecked() && check("win_lvl_qty")->isChecked());
        QVERIFY(check("win_lvl_jp")->isChecked() && check("win_bg_trant")->isChecked());
        QVERIFY(w<QRadioButton>("win_time1")->isChecked());
        QCOMPARE(items(combo("win_num_prefix")),
                 QStringList({QString(), Fdata->GetMsg(QStringLiteral("0052")),
                              Fdata->GetMsg(QStringLiteral("0053"))}));
        QCOMPARE(combo("win_num_prefix")->currentIndex(), 0);
        QCOMPARE(combo("sound_cbbnt")->maxVisibleItems(), 12);
        QVERIFY(!combo("sound_cbbnt")->isEditable() && !combo("sound_cbbdj")->isEditable());
        // The file is still absent, so opening the dialog alone does not create it.
        QVERIFY(!QFile::exists(iniPath()));

        click("btnok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Comparing the whole list checks order as well as content: [speed], [number], [sound],
        // [verify], the language's window section, the three effect sections, then [win].
        QStringList expected{s("[speed]"),
                             s("speed_sub=200"),
                             s("speed_notice=200"),
                             s("[number]"),
                             s("num_replace_value=*"),
                             s("num_replace_str3=***"),
                             s("num_result_open=0"),
                             s("num_result_start=1"),
                             s("num_result_sum=3"),
                             s("[sound]"),
                             s("sound_dj="),
                             s("sound_nt="),
                             s("[verify]"),
                             s("value="),
                             s("multi=1"),
                             QLatin1Char('[') + Djstp::winLanguageSection(Fdata->language) + QLatin1Char(']'),
                             s("note_title=中 獎 通 告")};
        expected << fontLines("note", Djstp::plainTitleFont()) << fontLines("level", Djstp::noticeFont())
                 << fontLines("num", Djstp::noticeFont());
        // The effect sections' expected lines come from saving default effects through IniFile, so
        // the effect keys are not listed here by hand.
        for (const QLatin1String section :
             {Djstp::eftNoteSection, Djstp::eftLevelSection, Djstp::eftNumSection})
            expected << sectionLines(section,
                                     [section](IniFile& ini) { TextEffectSettings().save(ini, section); });
        expected << s("[win]") << s("lvl_lv=1") << s("lvl_jp=1") << s("lvl_qty=1") << s("num_qty=2")
                 << s("num_prefix=0") << s("bg_level=0") << s("bg_nums=0") << s("bg_numd=0")
                 << s("bg_trant=1") << s("height_note=65") << s("height_level=50") << s("height_num=50")
                 << s("height_img=50") << s("time=1") << s("win_gauge=5") << s("win_distance=1");
        QCOMPARE(iniLines(iniPath()), expected);
    }

    // A first setup only to choose a sound: its OK writes every key, and the notice built
    // afterwards looks exactly as it did while the file did not exist (not with rows 3
    // pixels high).
    void okWithoutChangesLeavesTheNoticeAsItWas() {
        QVERIFY(!QFile::exists(iniPath()));
        // The reference is taken while the file does not exist. After OK writes every key, the
        // same strings must come back.
        const QStringList before = noticeAsBuilt();
        whenShown([] {
            // Fsetup is used directly because this test never sets `dialog`.
            QTest::mouseClick(Fsetup->findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        });
        Fmain->action(QStringLiteral("at_file_setup"))->trigger();
        QVERIFY(QFile::exists(iniPath()));
        QCOMPARE(noticeAsBuilt(), before);
    }

    // The window texts written at the first opening give the second the same captions.
    void windowTextsOfASecondOpening() {
        // Collects the captions of one opening, with labels in findChildren order, so two openings
        // compare item by item.
        auto captions = [this] {
            QStringList texts{dialog->windowTitle(),
                              w<QTabWidget>("pct")->tabText(0),
                              w<QTabWidget>("pct")->tabText(1),
                              w<QPushButton>("btnok")->text(),
                              w<QPushButton>("btnsave")->text(),
                              check("verify_multi")->text(),
                              w<QRadioButton>("win_time2")->text(),
                              w<QPushButton>("win_num_eft")->text()};
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            return texts;
        };
        open();
        const QStringList first = captions();
        QCOMPARE(first.mid(0, 5), QStringList({s("參數設置"), s("基本參數(B)"), s("中獎通告(&W)"),
                                               s("確定(&S)"), s("取消(&C)")}));
        // The second dialog is made only after the first is destroyed and the captions are found
        // stored under Fsetup.
        owned.reset();
        QVERIFY(Fdata->HasFormCaptions(QStringLiteral("Fsetup")));
        open();
        QCOMPARE(captions(), first);
    }

    // A hand-edited file: every key shown in its control, values outside a control's
    // range brought to the nearest end, and OK writes what was shown.
    void loadShowsTheFileAndClampsOutOfRange() {
        const QString lang = Djstp::winLanguageSection(Fdata->language);
        // Values below, above and inside each range, plus a two-character masking text. speed_sub
        // 0 becomes 3, speed_notice 99999 becomes 10000, num_result_sum -4 becomes 1, note_size
        // 500 becomes 180, level_size 1 becomes 3 and win_gauge -1 becomes 0.
        writeFile(iniPath(),
                  (QStringLiteral("[speed]\nspeed_sub=0\nspeed_notice=99999\n"
                                  "[number]\nnum_replace_value=#@\nnum_result_open=1\n"
                                  "num_result_start=250\nnum_result_sum=-4\n"
                                  "[sound]\nsound_dj=sound\\bell.wav\nsound_nt=/elsewhere/tune.mp3\n"
                                  "[verify]\nvalue=88; 99\nmulti=0\n[") +
                   lang +
                   QStringLiteral("]\nnote_title=Lucky\nnote_name=Serif\nnote_charset=136\n"
                                  "note_style=3\nnote_color=255\nnote_size=500\nlevel_size=1\n"
                                  "[win_eft_level]\nShadow=1\nShadowColor=65280\n"
                                  "[win]\nlvl_lv=0\nlvl_jp=1\nnum_prefix=7\nbg_level=123456\n"
                                  "time=2\nwin_gauge=-1\nwin_distance=20\n"))
                      .toUtf8());
        open();
        QCOMPARE(spin("speed_sub")->value(), 3);
        QCOMPARE(spin("speed_notice")->value(), 10000);
        // "#@" keeps only its first character, which agrees with the edit's maxLength of 1.
        QCOMPARE(edit("num_replace_value")->text(), QStringLiteral("#"));
        QVERIFY(check("num_result_open")->isChecked());
        QCOMPARE(spin("num_result_start")->value(), 100);
        QCOMPARE(spin("num_result_sum")->value(), 1);
        QCOMPARE(edit("sound_edt_dj")->text(), QStringLiteral("sound\\bell.wav"));
        QCOMPARE(edit("sound_edt_nt")->text(), QStringLiteral("/elsewhere/tune.mp3"));
        QCOMPARE(edit("edtverify")->text(), QStringLiteral("88; 99"));
        QVERIFY(!check("verify_multi")->isChecked());
        QCOMPARE(edit("win_note_title")->text(), QStringLiteral("Lucky"));
        QCOMPARE(dialog->notefont.name, QStringLiteral("Serif"));
        QCOMPARE(dialog->notefont.charset, 136);
        QCOMPARE(dialog->notefont.style, 3);
        QCOMPARE(dialog->notefont.color, IniColor(255));
        QCOMPARE(dialog->notefont.size, 180);
        QCOMPARE(spin("win_note_size")->value(), 180);
        QCOMPARE(combo("win_note_color")->currentData().toInt(), 255);
        QCOMPARE(dialog->levelfont.size, 3);
        QCOMPARE(spin("win_lvl_size")->value(), 3);
        QVERIFY(dialog->leveleffect.shadow);
        QCOMPARE(dialog->leveleffect.shadowColor, IniColor(65280));
        // The file has no note effect section, so the note row keeps default effects while the
        // level row takes the file's shadow.
        QCOMPARE(dialog->noteeffect, TextEffectSettings());
        QVERIFY(!check("win_lvl_lv")->isChecked() && check("win_lvl_jp")->isChecked());
        // num_prefix 7 lies past the three items and shows as the last one, index 2, which is also
        // what OK saves.
        QCOMPARE(combo("win_num_prefix")->currentIndex(), 2);
        // A colour outside the combo's list is added to it and kept.
        QCOMPARE(combo("win_bg_level")->currentData().toInt(), 123456);
        QVERIFY(w<QRadioButton>("win_time2")->isChecked());
        QCOMPARE(spin("win_gauge")->value(), 0);

        click("btnok");
        IniFile ini(iniPath());
        // The file read back after OK holds the clamped values, not the hand-edited ones.
        // num_replace_str3 follows num_result_sum 1 and becomes a single #.
        const QList<std::tuple<QString, const char*, QString>> saved{
            {Djstp::speedSection, "speed_sub", s("3")},
            {Djstp::speedSection, "speed_notice", s("10000")},
            {Djstp::numberSection, "num_replace_value", s("#")},
            {Djstp::numberSection, "num_replace_str3", s("#")},
            {Djstp::numberSection, "num_result_start", s("100")},
            {Djstp::verifySection, "value", s("88; 99")},
            {lang, "note_size", s("180")},
            {lang, "note_style", s("3")},
            {lang, "note_charset", s("136")},
            {lang, "level_size", s("3")},
            {Djstp::eftLevelSection, "ShadowColor", s("65280")},
            {Djstp::winSection, "num_prefix", s("2")},
            {Djstp::winSection, "bg_level", s("123456")},
            {Djstp::winSection, "time", s("2")},
            {Djstp::winSection, "win_gauge", s("0")},
        };
        for (const auto& [section, key, value] : saved)
            QVERIFY2(ini.readString(section, QLatin1String(key)) == value, key);
    }

    // num_replace_str3 is the masking character repeated num_result_sum times.
    void maskingText_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("saved");
        // An empty character gives an empty num_replace_str3. The "?" defaults show that both keys
        // are present even when empty.
        QTest::newRow("empty character") << QString() << 3 << QString();
        QTest::newRow("* x 3") << s("*") << 3 << s("***");
        QTest::newRow("# x 5") << s("#") << 5 << s("#####");
    }
    void maskingText() {
        QFETCH(QString, character);
        QFETCH(int, count);
        QFETCH(QString, saved);
        open();
        edit("num_replace_value")->clear();
        // The character is typed rather than set, so the edit's length limit and input handling
        // apply to it.
        QTest::keyClicks(edit("num_replace_value"), character);
        spin("num_result_sum")->setValue(count);
        click("btnok");
        IniFile ini(iniPath());
        QCOMPARE(ini.readString(Djstp::numberSection, QStringLiteral("num_replace_value"), s("?")),
                 character);
        QCOMPARE(ini.readString(Djstp::numberSection, QStringLiteral("num_replace_str3"), s("?")), saved);
    }

    // Cancel, Esc and the close box write nothing, also after sound tests and font and
    // effect changes, and the main window keeps its settings.
    void cancelWritesNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelWritesNothing() {
        QFETCH(int, how);
        // Hand-written with CRLF, spaces around = and a comment line, so any rewrite would change
        // these bytes, even one with the same values.
        const QByteArray before("[speed]\r\nspeed_sub = 150\r\n; by hand\r\n[verify]\r\nvalue=77\r\n");
        writeFile(iniPath(), before);
        writeFile(app(QStringLiteral("sound/tune.mp3")), kMp3);
        Fmain->LoadMainSettings();
        // The sound switched off: a reload would switch it on again.
        Fmain->setSoundOn(false);
        // Kept to show, after the dialog closes, that no reload replaced the verify value or
        // switched the sound on.
        const MainSettings settings = Fmain->settings();
        QVERIFY(!settings.soundopen);

        whenShown([&] {
            // Pointing `dialog` at Fsetup lets the helpers find controls in the dialog the action
            // opened.
            dialog = Fsetup; // the action owns it
            spin("speed_sub")->setValue(999);
            QTest::keyClicks(edit("edtverify"), QStringLiteral("*"));
            // With the tune chosen, btn4test starts a loop, which the cancel must end.
            choose(combo("sound_cbbnt"), 1);
            click("btn4test");
            Prompt::setNextFont(QFont(QStringLiteral("Serif"), 30));
            click("win_note_font");
            TextEffectSettings shadow;
            shadow.shadow = true;
            setNextTextEffect(shadow);
            click("win_num_eft");
            QCOMPARE(dialog->numeffect, shadow);
            // The row named "cancel button" clicks btnsave, the Esc row sends Escape to the
            // focused edit, and the third row closes the window.
            if (how == 0)
                click("btnsave");
            else if (how == 1)
                QTest::keyClick(edit("edtverify"), Qt::Key_Escape);
            else
                dialog->close();
        });
        Fmain->action(QStringLiteral("at_file_setup"))->trigger();
        QCOMPARE(Fsetup, nullptr);
        // Equal bytes prove that nothing was written at all, not just that the same values were.
        QCOMPARE(readBytes(iniPath()), before);
        QCOMPARE(Fmain->settings().verifyvalue, settings.verifyvalue);
        QCOMPARE(Fmain->settings().soundopen, false);
        // The looping test ended with the dialog.
        QCOMPARE(Sound::recorded(), QStringList({s("loop:") + app(s("sound/tune.mp3")), s("stop")}));
        QVERIFY(!Sound::isLooping());
    }

    // OK through the main window's action: the main window reloads its settings (and the
    // sound is on again); the redemption window then works with what the dialog saved.
    void okReloadsTheMainWindowAndTheRedemptionWindowUsesIt() {
        writeFile(app(QStringLiteral("sound/bell.wav")), kWav);
        Fmain->LoadMainSettings();
        Fmain->setSoundOn(false);
        whenShown([&] {
            dialog = Fsetup;
            spin("speed_notice")->setValue(450);
            QTest::keyClicks(edit("edtverify"), QStringLiteral("A0"));
            check("verify_multi")->setChecked(false);
            // Index 1 is bell, the only file in the sound folder after the empty item at 0. The
            // stored path is the sound folder, a backslash, then the file name.
            choose(combo("sound_cbbdj"), 1);
            QCOMPARE(edit("sound_edt_dj")->text(), QStringLiteral("sound\\bell.wav"));
            click("btnok");
        });
        Fmain->action(QStringLiteral("at_file_setup"))->trigger();
        QCOMPARE(Fsetup, nullptr);
        QCOMPARE(Fmain->settings().noticespeed, 450);
        QCOMPARE(Fmain->settings().verifyvalue, QStringLiteral("A0"));
        QCOMPARE(Fmain->settings().verifymulti, false);
        QCOMPARE(Fmain->settings().sounddj, QStringLiteral("sound\\bell.wav"));
        QVERIFY(Fmain->settings().soundopen);
        QVERIFY(Fmain->dbbsoundopen()->isChecked());

        // The redemption window asks for a verify code under the rule "A0", refuses a
        // code used before (multi off) and plays the chosen sound.
        const QString item = ProjectFixture::item;
        // Both winners have the same level, so the same verify code can be tried on each.
        Seed::prize(item, QStringLiteral("01"), {{"jx_level", "Gold"}, {"jx_caption", "Car"}, {"jx_qty", 5}});
        for (const char* number : {"A001", "A002"})
            Seed::winner(item, QString::fromLatin1(number),
                         {{"jw_lvidx", "01"}, {"jw_level", "Gold"}, {"jw_invalid", ""}});
        Fdata->OpenProjectQueries();
        Redemption::registerWindows();
        TFmain::runOpener(QStringLiteral("at_wdows"));
        QVERIFY(Fwdws);
        QApplication::setActiveWindow(Fmain);
        // Types the number and presses Return; the focus check fails the test unless the number
        // was accepted. Then it types the code and presses Return.
        auto redeem = [](const char* number, const char* code) {
            named<QLineEdit>(Fwdws, "cteno")->setFocus();
            QTest::keyClicks(named<QLineEdit>(Fwdws, "cteno"), QLatin1String(number));
            QTest::keyClick(named<QLineEdit>(Fwdws, "cteno"), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), named<QLineEdit>(Fwdws, "cteverify"));
            QTest::keyClicks(named<QLineEdit>(Fwdws, "cteverify"), QLatin1String(code));
            QTest::keyClick(named<QLineEdit>(Fwdws, "cteverify"), Qt::Key_Return);
        };
        Sound::clearRecorded();
        redeem("A001", "K1");
        QCOMPARE(Sound::recorded(), QStringList{s("once:") + app(s("sound/bell.wav"))});
        // The second use of K1 is refused, and the hint is message 0076 filled with K1 and A001,
        // the number that used it first.
        redeem("A002", "K1");
        QCOMPARE(named<QLabel>(Fwdws, "lblhint")->text(),
                 Fdata->FormatMsg(QStringLiteral("0076"), {QStringLiteral("K1"), QStringLiteral("A001")}));
        Fwdws->close();
        // Pending deferred deletions are delivered, so anything deleted later by the close goes
        // before cleanup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void otherUsersAreRefused() {
        // The ADMIN fixture is released before the U1 one is made. Prompts recorded while the new
        // fixture was set up are cleared, so only the action's prompts remain.
        fx.reset();
        fx = std::make_unique<ProjectFixture>(QStringLiteral("U1"));
        Prompt::clearAsked();
        Fmain->action(QStringLiteral("at_file_setup"))->trigger();
        QCOMPARE(Fsetup, nullptr);
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0008"))});
        // The action shows only message 0008 as a WarningOk prompt; no dialog opens and no file is
        // written.
        QCOMPARE(Prompt::asked().first().flags, int(Prompt::WarningOk));
        QVERIFY(!QFile::exists(iniPath()));
    }

    // The lists hold the sound folder's files by base name, whatever the case of their
    // extension; a choice stores the name as spelt on disk; each list selects the item
    // of its row's path and leaves the path as it is.
    void soundLists() {
        writeFile(app(QStringLiteral("sound/bell.wav")), kWav);
        writeFile(app(QStringLiteral("sound/Gong.WAV")), kWav);
        writeFile(app(QStringLiteral("sound/tune.mp3")), kMp3);
        writeFile(app(QStringLiteral("sound/March.Mp3")), kMp3);
        writeFile(app(QStringLiteral("sound/readme.txt")), "x");
        // Neither a folder named like a sound file nor readme.txt may appear in the lists.
        QDir().mkpath(app(QStringLiteral("sound/folder.wav")));
        // sound_nt names march.mp3 in lower case while the file is March.Mp3, so matching ignores
        // case. sound_dj lies outside the sound folder and matches no item.
        writeFile(iniPath(), "[sound]\nsound_dj=D:\\other\\ring.wav\nsound_nt=sound\\march.mp3\n");
        open();
        auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        QCOMPARE(sorted(items(combo("sound_cbbdj"))), QStringList({QString(), s("Gong"), s("bell")}));
        QCOMPARE(sorted(items(combo("sound_cbbnt"))), QStringList({QString(), s("March"), s("tune")}));
        QCOMPARE(combo("sound_cbbdj")->itemText(0), QString());
        QCOMPARE(combo("sound_cbbnt")->currentText(), s("March")); // names compare as on Windows
        QCOMPARE(edit("sound_edt_nt")->text(), s("sound\\march.mp3"));
        // A path with no matching item leaves the list unselected at -1 while the edit keeps the
        // path.
        QCOMPARE(combo("sound_cbbdj")->currentIndex(), -1);
        QCOMPARE(edit("sound_edt_dj")->text(), s("D:\\other\\ring.wav"));

        choose(combo("sound_cbbdj"), combo("sound_cbbdj")->findText(s("Gong")));
        // The stored name keeps the file's own spelling and extension case, Gong.WAV, after the
        // sound folder and a backslash.
        QCOMPARE(edit("sound_edt_dj")->text(), s("sound\\Gong.WAV"));
        choose(combo("sound_cbbnt"), combo("sound_cbbnt")->findText(s("tune")));
        QCOMPARE(edit("sound_edt_nt")->text(), s("sound\\tune.mp3"));
        choose(combo("sound_cbbnt"), 0);
        QCOMPARE(edit("sound_edt_nt")->text(), QString());

        // Shown again: an empty path selects the empty item.
        dialog->hide();
        dialog->show();
        QCOMPARE(combo("sound_cbbnt")->currentIndex(), 0);
        QCOMPARE(combo("sound_cbbdj")->currentText(), s("Gong"));
    }

    void soundListsWithoutTheFolder() {
        open();
        // Without a sound folder, each list holds only the empty item. The redemption list selects
        // it because its path is empty.
        QCOMPARE(items(combo("sound_cbbnt")), QStringList{QString()});
        QCOMPARE(items(combo("sound_cbbdj")), QStringList{QString()});
        QCOMPARE(combo("sound_cbbdj")->currentIndex(), 0);
    }

    // "其他": a file inside the program folder is stored relative to it, one outside it
    // absolute; cancelling keeps the path; the list's selection stays.
    void otherFileChoosers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("editName");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QString>("relative");
        // Inside rows give a path relative to the program folder, one with a space and an
        // upper-case extension. Outside rows put the file in a temporary folder.
        QTest::newRow("notice, inside") << s("btn4select") << s("sound_edt_nt") << true << s("music/a b.MP3");
        QTest::newRow("notice, outside") << s("btn4select") << s("sound_edt_nt") << false << s("x.mp3");
        QTest::newRow("redemption, inside")
            << s("btn2select") << s("sound_edt_dj") << true << s("sound/ding.wav");
        QTest::newRow("redemption, outside")
            << s("btn2select") << s("sound_edt_dj") << false << s("ding.wav");
    }
    void otherFileChoosers() {
        QFETCH(QString, button);
        QFETCH(QString, editName);
        QFETCH(bool, inside);
        QFETCH(QString, relative);
        QTemporaryDir outside;
        // The file is never created, because the scripted file dialog simply answers with this
        // name.
        const QString file = inside ? app(relative) : outside.filePath(relative);
        open();
        QLineEdit* e = dialog->findChild<QLineEdit*>(editName);
        auto* b = dialog->findChild<QPushButton*>(button);
        // Recorded to show that choosing through the file dialog leaves the list's selection
        // alone.
        const int selected = combo(button == s("btn4select") ? "sound_cbbnt" : "sound_cbbdj")->currentIndex();

        Prompt::setNextFileName(file);
        QTest::mouseClick(b, Qt::LeftButton);
        // Inside, music/a b.MP3 is stored as music\a b.MP3. Outside, the absolute path is stored
        // unchanged.
        QCOMPARE(e->text(), inside ? QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')) : file);
        QCOMPARE(Prompt::asked().last().kind, s("open"));
        // The file dialog starts in the program's sound folder.
        QCOMPARE(Prompt::asked().last().text, app(s("sound/")));
        QCOMPARE(combo(button == s("btn4select") ? "sound_cbbnt" : "sound_cbbdj")->currentIndex(), selected);

        // An empty answer, as from cancelling, keeps the path already shown.
        Prompt::setNextFileName(QString());
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(e->text(), inside ? QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')) : file);
    }

    // The notice sound loops until Stop, the next test or the close; the redemption
    // sound plays once. A file that cannot be played is named in a message and nothing
    // plays; Stop with nothing playing does nothing.
    void soundTests() {
        writeFile(app(QStringLiteral("sound/tune.mp3")), kMp3);
        writeFile(app(QStringLiteral("sound/fake.mp3")), "not a sound at all");
        writeFile(app(QStringLiteral("sound/bell.wav")), kWav);
        writeFile(app(QStringLiteral("sound/empty.wav")), QByteArray());
        open();
        const QString tune = s("loop:") + app(s("sound/tune.mp3"));

        // Stop before any test records nothing. Test with an empty path shows message 0145 instead
        // of playing.
        click("btn4stop");
        QVERIFY(Sound::recorded().isEmpty());
        click("btn4test");
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0145"))});

        edit("sound_edt_nt")->setText(s("sound\\tune.mp3"));
        // Test twice, then Stop twice. The second Test stops the first loop before looping again,
        // and the second Stop has nothing to stop, giving loop, stop, loop, stop.
        click("btn4test");
        click("btn4test");
        click("btn4stop");
        click("btn4stop");
        QCOMPARE(Sound::recorded(), QStringList({tune, s("stop"), tune, s("stop")}));

        // Each path fails differently: bad content, no such file, zero length, and a folder that
        // does not exist. Each gives message 0146 with the path from Fdata->GetAbsPath in native
        // separators.
        const QList<std::pair<const char*, QString>> bad{
            {"sound_edt_nt", s("sound\\fake.mp3")},
            {"sound_edt_nt", s("sound\\missing.mp3")},
            {"sound_edt_dj", s("sound\\empty.wav")},
            {"sound_edt_dj", s("/nowhere/ring.wav")},
        };
        for (const auto& [name, path] : bad) {
            Prompt::clearAsked();
            Sound::clearRecorded();
            edit(name)->setText(path);
            click(QLatin1String(name) == QLatin1String("sound_edt_nt") ? "btn4test" : "btn2test");
            QCOMPARE(Prompt::askedTexts(),
                     QStringList{Fdata->FormatMsg(
                         QStringLiteral("0146"),
                         {QDir::toNativeSeparators(Fdata->GetAbsPath(QLatin1Char('1'), path))})});
            QVERIFY(Sound::recorded().isEmpty());
            // A failed test leaves the dialog open.
            QVERIFY(dialog->isVisible());
        }

        Sound::clearRecorded();
        edit("sound_edt_dj")->setText(s("sound\\bell.wav"));
        click("btn2test");
        QCOMPARE(Sound::recorded(), QStringList{s("once:") + app(s("sound/bell.wav"))});

        // A test that fails after one that plays ends the playing one.
        Sound::clearRecorded();
        edit("sound_edt_nt")->setText(s("sound\\tune.mp3"));
        click("btn4test");
        edit("sound_edt_nt")->setText(s("sound\\fake.mp3"));
        click("btn4test");
        QCOMPARE(Sound::recorded(), QStringList({tune, s("stop")}));
        // testing() is false: once the failed test stopped the loop, the dialog no longer counts a
        // sound as playing.
        QVERIFY(!dialog->testing());
    }

    // The size and colour editors and the font and effect dialogs work on the row's
    // working values: a dialog gets a copy, a confirmed choice comes back as values,
    // a cancelled one changes nothing, and OK saves them.
    void fontsAndEffects() {
        open();
        const QString lang = Djstp::winLanguageSection(Fdata->language);
        spin("win_note_size")->setValue(24);
        QComboBox* color = combo("win_lvl_color");
        // The colour list must hold 0x0000FF. The size spin and colour list write straight into
        // the working fonts, as the next two checks show.
        color->setCurrentIndex(color->findData(0x0000FF));
        QCOMPARE(dialog->notefont.size, 24);
        QCOMPARE(dialog->levelfont.color, IniColor(0x0000FF));

        QFont chosen(QStringLiteral("Serif"), 40);
        chosen.setBold(true);
        chosen.setItalic(true);
        Prompt::setNextFont(chosen);
        click("win_lvl_font");
        QCOMPARE(Prompt::asked().last().kind, s("font"));
        QCOMPARE(dialog->levelfont.name, QStringLiteral("Serif"));
        QCOMPARE(dialog->levelfont.size, 40);
        // Bold and italic together set both style flags, which OK later saves as level_style 3.
        QCOMPARE(dialog->levelfont.style, FontStyle::Bold | FontStyle::Italic);
        QCOMPARE(dialog->levelfont.color, IniColor(0x0000FF)); // the dialog has no colour
        QCOMPARE(spin("win_lvl_size")->value(), 40);
        // A size above the range is brought to 180 in both the working font and the spin box.
        Prompt::setNextFont(QFont(QStringLiteral("Serif"), 400));
        click("win_num_font");
        QCOMPARE(dialog->numfont.size, 180);
        QCOMPARE(spin("win_num_size")->value(), 180);
        const IniFont before = dialog->notefont;
        // A cancelled font dialog leaves every field of the working font as it was.
        Prompt::setNextFontCancel();
        click("win_note_font");
        QCOMPARE(dialog->notefont, before);

        TextEffectSettings glow;
        glow.outline = true;
        glow.gradual = true;
        glow.gradualEndColor = IniColor(0x00FF00);
        setNextTextEffect(glow);
        click("win_note_eft");
        setNextTextEffectCancel();
        click("win_lvl_eft");
        // A confirmed dialog changed the effect it was given, not the row's other effects;
        // a later change of the dialog's answer does not reach the working effect.
        QCOMPARE(textEffectsAsked().size(), 2);
        QCOMPARE(textEffectsAsked().at(0), TextEffectSettings());
        QCOMPARE(dialog->noteeffect, glow);
        QCOMPARE(dialog->leveleffect, TextEffectSettings());
        QCOMPARE(dialog->numeffect, TextEffectSettings());
        // The local glow is changed after being given as the note's answer. The num dialog then
        // answers with glow without outline.
        glow.outline = false;
        setNextTextEffect(glow);
        click("win_num_eft");
        QCOMPARE(textEffectsAsked().at(2), TextEffectSettings());
        // The note effect keeps its outline, so the earlier answer was copied in, not shared.
        QVERIFY(dialog->noteeffect.outline);

        click("btnok");
        IniFile ini(iniPath());
        QCOMPARE(ini.readInteger(lang, QStringLiteral("note_size"), 0), 24);
        QCOMPARE(ini.readInteger(lang, QStringLiteral("level_color"), 0), 0x0000FF);
        QCOMPARE(ini.readInteger(lang, QStringLiteral("level_style"), 0), 3);
        QCOMPARE(ini.readString(lang, QStringLiteral("level_name")), QStringLiteral("Serif"));
        QCOMPARE(ini.readInteger(lang, QStringLiteral("num_size"), 0), 180);
        TextEffectSettings note, num;
        note.load(ini, Djstp::eftNoteSection);
        num.load(ini, Djstp::eftNumSection);
        QVERIFY(note.outline && note.gradual && note.gradualEndColor == IniColor(0x00FF00));
        // num was saved from the third answer: gradual kept, outline cleared.
        QVERIFY(!num.outline && num.gradual);
    }

    // OK replaces djstp.ini in one write, keeping the keys the dialog does not hold; a
    // temporary file that an ended write left beside it is removed.
    void okWritesTheFileOnce() {
        // Sections the dialog has no controls for; OK must keep their keys.
        writeFile(iniPath(), "[hint]\r\nhint_help_add=0\r\n[area]\r\narea_picwin=0\r\n");
        const QString ended = app(QStringLiteral(".djstp.ini.mvdjtmp-Ab12Cd"));
        writeFile(ended, "[speed]\r\nspeed_s");
        // The watcher starts after the test's own writes, so only writes made by OK are counted.
        WriteCounter writes(Fdata->apppath, QStringLiteral("djstp.ini"));
        qint64 elapsed = 0;
        whenShown([&] {
            dialog = Fsetup;
            QTest::keyClicks(edit("edtverify"), QStringLiteral("88"));
            QElapsedTimer timer;
            timer.start();
            click("btnok");
            elapsed = timer.elapsed();
        });
        Fmain->action(QStringLiteral("at_file_setup"))->trigger();
        // count() is called twice. The second call drains any events that arrived since the first
        // and returns the same total.
        qInfo("the setup dialog's OK: %d write(s) of djstp.ini in %lld ms", writes.count(), elapsed);
        QCOMPARE(writes.count(), 1);
        // Only djstp.ini is left: the leftover temporary file is gone and no new one remains.
        QCOMPARE(settingsFiles(Fdata->apppath), QStringList{QStringLiteral("djstp.ini")});
        const QStringList lines = iniLines(iniPath());
        QVERIFY(lines.contains(s("value=88")));
        QVERIFY(lines.contains(s("hint_help_add=0")) && lines.contains(s("area_picwin=0")));
        QCOMPARE(Fmain->settings().verifyvalue, QStringLiteral("88"));
    }

    // The program killed while it confirms the dialog leaves the old file or the new one,
    // never some keys of each; the next OK removes what the killed writes left.
    void killedOkLeavesTheOldFileOrTheNew() {
        const QString folder = Fdata->apppath;
        // A new seed on every run, quoted in each failure note, so a failing sequence of delays
        // can be run again.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QString note = QStringLiteral("seed %1").arg(seed);
        int complete = 0;
        int killedMidway = 0;
        for (int round = 0; round < 12; ++round) {
            QProcess writer;
            // The child is this binary in --save-loop mode, writing into the same program folder
            // the parent reads.
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), folder});
            QVERIFY(writer.waitForStarted());
            // The ready line means the child has made its dialog and is about to start clicking
            // OK.
            QVERIFY2(writer.waitForReadyRead(60000), qPrintable(note));
            // A delay of 0 to 399 ms puts the kill at a random point among the writes.
            QTest::qWait(static_cast<int>(random.bounded(0, 400)));
            // A child that ended on its own is not counted as killed, and the crash check below
            // then fails.
            if (writer.state() != QProcess::NotRunning) {
                ++killedMidway;
                writer.kill();
            }
            QVERIFY(writer.waitForFinished(10000));
            // Only a kill gives a crash exit. A child that returned, after a failed data module, a
            // failed write or an exception, exits normally and fails here with its error output
            // shown.
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit, writer.readAllStandardError().constData());
            if (!QFile::exists(iniPath()))
                continue; // killed before the first OK was written: the old state
            const IniFile ini(iniPath());
            const int speedSub = ini.readInteger(QStringLiteral("speed"), QStringLiteral("speed_sub"), 0);
            const QString verify = ini.readString(QStringLiteral("verify"), QStringLiteral("value"));
            const int distance = ini.readInteger(QStringLiteral("win"), QStringLiteral("win_distance"), 0);
            // The file is whole only when all three keys match one set. For example, speed_sub
            // 100, value A and win_distance 30 match neither set and are reported as a mix.
            bool whole = false;
            for (const SettingsSet& set : {kSetA, kSetB})
                whole = whole || (speedSub == set.speedSub && verify == QLatin1String(set.verify) &&
                                  distance == set.distance);
            QVERIFY2(whole, qPrintable(QStringLiteral("a mix after round %1: speed_sub=%2 value=%3 "
                                                      "win_distance=%4, %5")
                                           .arg(round)
                                           .arg(speedSub)
                                           .arg(verify)
                                           .arg(distance)
                                           .arg(note)));
            ++complete;
        }
        // Both kinds of round must have happened: at least one file read back, and at least one
        // kill of a running child.
        QVERIFY2(complete > 0 && killedMidway > 0, qPrintable(note));

        // One ordinary OK afterwards must leave djstp.ini as the only settings file, removing any
        // temporary files the killed children left.
        whenShown([&] {
            dialog = Fsetup;
            click("btnok");
        });
        Fmain->action(QStringLiteral("at_file_setup"))->trigger();
        QCOMPARE(settingsFiles(folder), QStringList{QStringLiteral("djstp.ini")});
    }

    // A file that cannot be read is said at the opening; it cannot be written either: the
    // error box names it, the dialog stays open and the main window does not reload.
    void failedWrite() {
        QDir().mkpath(iniPath()); // a folder where the file should be
        // The main window holds a value the file does not. Had the failed OK reloaded the
        // settings, the final check would see it replaced.
        changeMainSettings([&](MainSettings& s) { s.verifyvalue = QStringLiteral("kept"); });
        whenShown([&] {
            dialog = Fsetup;
            QTest::keyClicks(edit("edtverify"), QStringLiteral("*"));
            click("btnok");
            QVERIFY(dialog->isVisible());
            const QStringList said = Prompt::askedTexts();
            // Two messages. The first, at opening, starts with message 0371's text up to its %s
            // and names the path. The second, at OK, is message 0147 with the path.
            QCOMPARE(said.size(), 2);
            QVERIFY2(said.first().startsWith(
                         Fdata->GetMsg(QStringLiteral("0371")).section(QStringLiteral("%s"), 0, 0)) &&
                         said.first().contains(QDir::toNativeSeparators(iniPath())),
                     qPrintable(said.first()));
            QCOMPARE(said.last(),
                     Fdata->FormatMsg(QStringLiteral("0147"), {QDir::toNativeSeparators(iniPath())}));
            QCOMPARE(Prompt::asked().last().kind, s("error"));
            // Closing with btnsave, the cancel button, lets trigger() return with the dialog gone.
            click("btnsave");
        });
        Fmain->action(QStringLiteral("at_file_setup"))->trigger();
        QCOMPARE(Fsetup, nullptr);
        QCOMPARE(Fmain->settings().verifyvalue, QStringLiteral("kept"));
    }
};

int main(int argc, char** argv) {
    // With exactly two arguments, --save-loop and a folder, the binary runs as the kill test's
    // child writer instead of the test runner.
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0) {
        QApplication app(argc, argv);
        // An exception ends the child with exit code 4 after its message goes to stderr. The
        // parent shows that message when the exit is not a crash.
        try {
            return runSaveLoop(QString::fromLocal8Bit(argv[2]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 4;
        }
    }
    // Otherwise it runs the TestSetup slots in the usual way.
    return AppTest::run<TestSetup>(argc, argv, AppTest::Kind::Windows, __FILE__);
}
#include "test_setup.moc"
