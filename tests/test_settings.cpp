/*
 * A Qt Test suite for the settings layer. It covers raw INI reading and writing through IniFile,
 * the main window's LoadMainSettings, the setup's Djstp::Setup load and save, and the colour, font
 * and text-effect codecs in IniValues, IniColor, FontStyle and TextEffectSettings. It also covers
 * the verification-code prefix rule. Each test works on one djstp.ini inside a temporary directory
 * owned by the test object, and init deletes that file before every test slot. Data-driven tests
 * pair a _data slot that declares columns and rows with a same-named slot that QFETCHes them. The
 * helpers below let a test check the bytes actually stored, not only what IniFile reports.
 */
#include "AppTestMain.h"
#include "Djstp.h"
#include "IniFile.h"
#include "IniValues.h"
#include "MainSettings.h"
#include "TextEffectSettings.h"
#include "VerifyRule.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the file cannot be opened, so tests that expect no file or no content
// compare against empty instead of stopping.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// If the open fails, QVERIFY records the failure and returns from this helper only. The bytes are
// written as given, with no conversion of line endings or encoding.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The section names of an INI file, in the order they stand.
QStringList sectionsOf(const QString& path) {
    // The text is decoded as UTF-8 and scanned with a line-anchored pattern, so only headers at
    // the start of a line count, and repeated names are kept. For example,
    // "[speed]\r\nspeed_sub=3\r\n[win]\r\n" gives {"speed", "win"}; the \r is never captured
    // because the match stops at the closing bracket.
    QStringList out;
    const QString text = QString::fromUtf8(readAll(path));
    const QRegularExpression re(QStringLiteral("^\\[([^\\]]+)\\]"), QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

} // namespace

// Each slot tests one part of settings storage. The temporary directory lives as long as the test
// object, so every slot sees the same iniPath(), and only the file inside it is reset between
// slots.
class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The first test checks that this path matches what Djstp::path builds from the directory with
    // a trailing slash.
    QString iniPath() const { return dir_.filePath(QStringLiteral("djstp.ini")); }

private slots:
    // Qt Test calls init before each test function. Removing the file here means no slot reads
    // what an earlier slot wrote. Removing a file that does not exist is harmless.
    void init() { QFile::remove(iniPath()); }

    // Without the file: every default, the sound on, and no file made by reading.
    void mainSettingsWithoutFile() {
        const IniFile ini(Djstp::path(dir_.path() + QLatin1Char('/')));
        QCOMPARE(ini.path(), iniPath());
        MainSettings s;
        // A fresh MainSettings starts with the sound off; the check after the load shows that
        // loading turns it on.
        QVERIFY(!s.soundopen);
        // The stale value proves that loading replaces the field with the file's value, or with
        // the default, instead of keeping what was there.
        s.verifyvalue = QStringLiteral("stale");
        LoadMainSettings(ini, QStringLiteral("gb"), MainWindowFont{QStringLiteral("Own Font"), 134}, &s);
        QCOMPARE(s.noticespeed, 200);
        QCOMPARE(s.subtitleinterval, 200);
        QCOMPARE(s.soundnt, QString());
        QCOMPARE(s.sounddj, QString());
        QCOMPARE(s.verifyvalue, QString());
        // An empty rule never asks for a verification code, as the verifyRule rows also show.
        QVERIFY(!verifyCodeRequired(s.verifyvalue, QStringLiteral("8801")));
        QVERIFY(s.verifymulti);
        QVERIFY(s.hinthelpadd);
        // With no win_gb section, the subtitle font name and charset come from the MainWindowFont
        // passed in.
        QCOMPARE(s.subtitlefontname, QStringLiteral("Own Font"));
        QCOMPARE(s.subtitlecharset, 134);
        QVERIFY(s.soundopen);
        // Loading only reads; it must not create the file as a side effect.
        QVERIFY(!QFile::exists(iniPath()));
    }

    // Values from a file; the subtitle font comes from the current language's section only.
    void mainSettingsFromFile() {
        // The text uses CRLF line endings. speed_sub is written in hexadecimal: $20 reads as 32.
        // The backslash in sound_dj and the blank after the semicolon in value are kept exactly as
        // written.
        writeAll(iniPath(), "[speed]\r\nspeed_notice=50\r\nspeed_sub=$20\r\n"
                            "[sound]\r\nsound_dj=sound\\bell.wav\r\nsound_nt=/music/x.mp3\r\n"
                            "[verify]\r\nvalue=88; 99\r\nmulti=0\r\n"
                            "[hint]\r\nhint_help_add=0\r\n"
                            "[win_gb]\r\nnote_name=Noto Sans CJK SC\r\nnote_charset=134\r\n");
        const IniFile ini(iniPath());
        const MainWindowFont own{QStringLiteral("Own Font"), 1};
        MainSettings s;
        // Setting this false before the load shows that the load sets soundopen to true whatever
        // the struct held.
        s.soundopen = false; // switched off by the user
        LoadMainSettings(ini, QStringLiteral("gb"), own, &s);
        QCOMPARE(s.noticespeed, 50);
        QCOMPARE(s.subtitleinterval, 32);
        QCOMPARE(s.sounddj, QStringLiteral("sound\\bell.wav"));
        QCOMPARE(s.soundnt, QStringLiteral("/music/x.mp3"));
        QCOMPARE(s.verifyvalue, QStringLiteral("88; 99"));
        QVERIFY(!s.verifymulti);
        QVERIFY(!s.hinthelpadd);
        QCOMPARE(s.subtitlefontname, QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(s.subtitlecharset, 134);
        QVERIFY(s.soundopen);

        // There is no win_big5 section, so a second load over the same struct replaces the gb font
        // with the passed-in font instead of keeping the earlier values.
        LoadMainSettings(ini, QStringLiteral("big5"), own, &s);
        QCOMPARE(s.subtitlefontname, own.name);
        QCOMPARE(s.subtitlecharset, own.charset);
    }

    // A hand-edited value outside the setup dialog's range is brought into it where it is
    // read: by the main window's load and by the setup's (a speed of 0 would run a timer
    // flat out); an absent key keeps its default.
    void valuesOutsideTheSetupRanges_data() {
        // The rows fix the ranges. speed_sub is clamped to 3..1000 and speed_notice to 5..10000.
        // num_result_start, num_result_sum and win_distance have a floor of 1. num_qty and
        // height_img have a ceiling of 180, num_prefix a ceiling of 2, height_note a floor of 30,
        // and win_gauge a floor of 0. In win_gb, num_size has a floor of 3 and note_size a ceiling
        // of 180. A value already inside its range, such as win_gauge 150, is returned unchanged.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // Builds one row from Latin-1 literals, so the row table stays one line per case.
        const auto row = [](const char* name, const char* section, const char* key, const char* stored,
                            int expected) {
            QTest::newRow(name) << QString::fromLatin1(section) << QString::fromLatin1(key)
                                << QString::fromLatin1(stored) << expected;
        };
        row("speed_sub 0", "speed", "speed_sub", "0", 3);
        row("speed_sub -50", "speed", "speed_sub", "-50", 3);
        row("speed_sub huge", "speed", "speed_sub", "2147483647", 1000);
        row("speed_notice 0", "speed", "speed_notice", "0", 5);
        row("speed_notice huge", "speed", "speed_notice", "99999", 10000);
        row("num_result_start 0", "number", "num_result_start", "0", 1);
        // The most negative int, -2147483648, is still raised to the floor of 1; reading it must
        // not overflow.
        row("num_result_sum most negative", "number", "num_result_sum", "-2147483648", 1);
        row("num_qty 1000", "win", "num_qty", "1000", 180);
        row("num_prefix 7", "win", "num_prefix", "7", 2);
        row("height_note 1", "win", "height_note", "1", 30);
        // $7FFFFFFF reads as 2147483647 and is lowered to the ceiling of 180.
        row("height_img huge", "win", "height_img", "$7FFFFFFF", 180);
        row("win_gauge -1", "win", "win_gauge", "-1", 0);
        row("win_distance 0", "win", "win_distance", "0", 1);
        row("num_size 0", "win_gb", "num_size", "0", 3);
        row("note_size huge", "win_gb", "note_size", "100000", 180);
        row("in range", "win", "win_gauge", "150", 150);
    }
    void valuesOutsideTheSetupRanges() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // The IniFile starts with no file; writeString stores the single key that this row tests,
        // so every other key stays absent and keeps its default.
        IniFile ini(iniPath());
        ini.writeString(section, key, stored);
        Djstp::Setup setup;
        setup.load(ini, QStringLiteral("gb"));
        // Maps each key name to the field it loads into, so one row checks only its own key; the
        // other entries are built but not compared.
        const QMap<QString, int> got{{QStringLiteral("speed_sub"), setup.speed.speed_sub},
                                     {QStringLiteral("speed_notice"), setup.speed.speed_notice},
                                     {QStringLiteral("num_result_start"), setup.number.num_result_start},
                                     {QStringLiteral("num_result_sum"), setup.number.num_result_sum},
                                     {QStringLiteral("num_qty"), setup.win.num_qty},
                                     {QStringLiteral("num_prefix"), setup.win.num_prefix},
                                     {QStringLiteral("height_note"), setup.win.height_note},
                                     {QStringLiteral("height_img"), setup.win.height_img},
                                     {QStringLiteral("win_gauge"), setup.win.win_gauge},
                                     {QStringLiteral("win_distance"), setup.win.win_distance},
                                     {QStringLiteral("num_size"), setup.fonts.num.size},
                                     {QStringLiteral("note_size"), setup.fonts.note.size}};
        QCOMPARE(got.value(key), expected);

        // The main window reads the two speed keys on its own, so it must apply the same limits;
        // only those two keys have a MainSettings field checked here.
        MainSettings m;
        LoadMainSettings(ini, QStringLiteral("gb"), MainWindowFont{}, &m);
        if (key == QLatin1String("speed_sub"))
            QCOMPARE(m.subtitleinterval, expected);
        if (key == QLatin1String("speed_notice"))
            QCOMPARE(m.noticespeed, expected);
    }

    // A hand-kept file in Big5 bytes is read in the language's code page.
    void legacyCodePage() {
        // A font name outside Latin-1, which Big5 can encode.
        const QString title = QStringLiteral("標楷體");
        QStringEncoder big5("Big5");
        // If this Qt build has no Big5 codec, the test fails here instead of writing wrong bytes.
        QVERIFY(big5.isValid());
        const QByteArray bytes =
            QByteArray("[win_big5]\r\nnote_name=") + QByteArray(big5.encode(title)) + "\r\n";
        writeAll(iniPath(), bytes);
        // The file is opened with the big5 legacy code page, so the raw Big5 bytes must decode
        // back to the same text.
        const IniFile ini(iniPath(), TextCodec::legacyOf(QStringLiteral("big5")));
        MainSettings s;
        LoadMainSettings(ini, QStringLiteral("big5"), MainWindowFont{QStringLiteral("x"), 1}, &s);
        QCOMPARE(s.subtitlefontname, title);
    }

    void verifyRule_data() {
        // The rows define the rule. A lone "*" requires a code for any number, even an empty one,
        // and an empty rule requires none. Otherwise the rule is split at ';' into prefixes that
        // are compared case-sensitively, with blanks kept. An empty item, whether leading,
        // trailing or doubled, matches every number. A '*' inside a list is a literal prefix, and
        // a number shorter than an item does not match it. For example, "88; 99" has the items
        // "88" and " 99": "9901" fails and " 9901" matches.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("required");
        QTest::newRow("star: any number") << "*"
                                          << "123" << true;
        QTest::newRow("star: empty number") << "*"
                                            << "" << true;
        QTest::newRow("empty rule") << ""
                                    << "123" << false;
        QTest::newRow("A;B number A..") << "A;B"
                                        << "A17" << true;
        QTest::newRow("A;B number B..") << "A;B"
                                        << "B2" << true;
        QTest::newRow("A;B number C..") << "A;B"
                                        << "C17" << false;
        QTest::newRow("A;B number ends with A") << "A;B"
                                                << "CA" << false;
        QTest::newRow("88;99 number 99..") << "88;99"
                                           << "9901" << true;
        QTest::newRow("trailing ; matches all") << "88;"
                                                << "12" << true;
        QTest::newRow(";; inside matches all") << "88;;99"
                                               << "12" << true;
        QTest::newRow("leading ; matches all") << ";88"
                                               << "12" << true;
        QTest::newRow("blank counts: 99") << "88; 99"
                                          << "9901" << false;
        QTest::newRow("blank counts: ' 99'") << "88; 99"
                                             << " 9901" << true;
        QTest::newRow("star in list: 12..") << "*;12"
                                            << "1234" << true;
        QTest::newRow("star in list: other") << "*;12"
                                             << "3456" << false;
        QTest::newRow("star in list: literal *") << "*;12"
                                                 << "*56" << true;
        QTest::newRow("star not alone") << "**"
                                        << "56" << false;
        QTest::newRow("case counts") << "ab"
                                     << "AB12" << false;
        QTest::newRow("case exact") << "AB"
                                    << "AB12" << true;
        QTest::newRow("number shorter than item") << "8801"
                                                  << "88" << false;
        QTest::newRow("number equal to item") << "8801"
                                              << "8801" << true;
        QTest::newRow("single item") << "88"
                                     << "8812" << true;
        QTest::newRow("empty number, list") << "88;99"
                                            << "" << false;
        QTest::newRow("Chinese prefix") << QStringLiteral("貴賓;VIP") << QStringLiteral("貴賓01") << true;
    }
    void verifyRule() {
        QFETCH(QString, rule);
        QFETCH(QString, number);
        QFETCH(bool, required);
        QCOMPARE(verifyCodeRequired(rule, number), required);
    }

    // Integers, Booleans and colours as a reader finds them in a file.
    void readNumbers_data() {
        // Integers accept decimal, a leading minus, 0x or 0X hexadecimal, and $ hexadecimal, with
        // surrounding blanks trimmed. Text that is not wholly one number, or that exceeds the int
        // range, gives the default 7. As a Boolean, only 0 reads false. The other rows read true,
        // which for the unparsed texts is simply the default.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("integer");  // read with default 7
        QTest::addColumn<bool>("boolean"); // read with default true
        QTest::newRow("decimal") << QByteArray("42") << 42 << true;
        QTest::newRow("negative") << QByteArray("-5") << -5 << true;
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        QTest::newRow("0x") << QByteArray("0x1F") << 31 << true;
        QTest::newRow("0X upper") << QByteArray("0XfF") << 255 << true;
        QTest::newRow("$") << QByteArray("$FF") << 255 << true;
        // $ values fill all 32 bits, so $FFFFFFFF becomes -1 as a signed int.
        QTest::newRow("$ fills 32 bits") << QByteArray("$FFFFFFFF") << -1 << true;
        // $FF000008 is 0xFF000008, which is -16777208 as a signed int, the same number that
        // fontRoundTrip finds stored for IniColor::WindowText.
        QTest::newRow("$ system colour") << QByteArray("$FF000008") << IniColor::WindowText << true;
        QTest::newRow("blanks") << QByteArray("  12  ") << 12 << true;
        QTest::newRow("trailing text") << QByteArray("12abc") << 7 << true;
        QTest::newRow("empty") << QByteArray("") << 7 << true;
        QTest::newRow("word") << QByteArray("yes") << 7 << true;
        QTest::newRow("fraction") << QByteArray("1.5") << 7 << true;
        QTest::newRow("too large") << QByteArray("99999999999") << 7 << true;
    }
    void readNumbers() {
        QFETCH(QByteArray, text);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        // The file is written with LF endings and a one-key section, so the row's text is the
        // whole value.
        writeAll(iniPath(), "[s]\nk=" + text + "\n");
        const IniFile ini(iniPath());
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("k"), 7), integer);
        QCOMPARE(ini.readBool(QStringLiteral("s"), QStringLiteral("k"), true), boolean);
        // readColor uses the same integer parsing, so the raw colour must equal the integer
        // column, including the fallback to 7.
        QCOMPARE(IniValues::readColor(ini, QStringLiteral("s"), QStringLiteral("k"), IniColor(7)).raw(),
                 integer);
    }

    void colors_data() {
        // The expected system colours come from the running application's palette, so these rows
        // hold on any platform theme.
        const QPalette p = QGuiApplication::palette();
        QTest::addColumn<int>("raw");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("system");
        // Plain colours are stored as 0x00BBGGRR, with red in the low byte. Cream is 0x00F0FBFF:
        // red FF, green FB, blue F0.
        QTest::newRow("red") << 0x000000FF << QColor(255, 0, 0) << false;
        QTest::newRow("green") << 0x0000FF00 << QColor(0, 255, 0) << false;
        QTest::newRow("blue") << 0x00FF0000 << QColor(0, 0, 255) << false;
        QTest::newRow("cream") << 0x00F0FBFF << QColor(0xFF, 0xFB, 0xF0) << false;
        QTest::newRow("black") << 0 << QColor(0, 0, 0) << false;
        QTest::newRow("window text") << IniColor::WindowText << p.color(QPalette::Text) << true;
        // -16777201 is 0xFF00000F, -16777192 is 0xFF000018 and -16777211 is 0xFF000005. Each of
        // these negative values maps to the palette role its row names.
        QTest::newRow("button face") << -16777201 << p.color(QPalette::Button) << true;
        QTest::newRow("info background") << -16777192 << p.color(QPalette::ToolTipBase) << true;
        QTest::newRow("window") << -16777211 << p.color(QPalette::Base) << true;
        // None is not a system colour and converts to transparent.
        QTest::newRow("none") << IniColor::None << QColor(Qt::transparent) << false;
    }
    // Stored number -> colour; written back unchanged it keeps its number, a changed
    // colour is written as 0x00BBGGRR.
    void colors() {
        QFETCH(int, raw);
        QFETCH(QColor, color);
        QFETCH(bool, system);
        const IniColor c(raw);
        QCOMPARE(c.isSystem(), system);
        QCOMPARE(c.toColor(), color);
        // Passing the original IniColor to fromColor lets an unchanged colour keep its stored
        // number, so a system colour stays negative instead of being rewritten as RGB.
        QCOMPARE(IniColor::fromColor(color, c).raw(), raw);

        IniFile ini(iniPath());
        IniValues::writeColor(ini, QStringLiteral("win"), QStringLiteral("bg_level"),
                              IniColor::fromColor(color, c));
        // The file holds the raw value in decimal after the key, with an LF ending.
        QVERIFY(readAll(iniPath()).contains(QByteArray("bg_level=" + QByteArray::number(raw) + "\n")));
        QCOMPARE(IniValues::readColor(ini, QStringLiteral("win"), QStringLiteral("bg_level"), IniColor(1)),
                 c);

        // A colour that differs from the current one is written as plain RGB: (0x12, 0x34, 0x56)
        // becomes 0x00563412, even when the current colour is a system colour.
        const QColor changed(0x12, 0x34, 0x56);
        if (color != changed)
            QCOMPARE(IniColor::fromColor(changed, c).raw(), 0x00563412);
        if (system)
            QVERIFY(raw < 0);
    }

    void fontStyles_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        // Sixteen rows cover every combination of the four style bits: 1 bold, 2 italic, 4
        // underline and 8 strike-out.
        for (int b = 0; b < 16; ++b)
            QTest::addRow("bits %d", b)
                << b << ((b & 1) != 0) << ((b & 2) != 0) << ((b & 4) != 0) << ((b & 8) != 0);
    }
    void fontStyles() {
        QFETCH(int, bits);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QFont f;
        // OR-ing in 0x30 sets bits 4 and 5; apply ignores them and bitsOf returns only the low
        // four bits, so the result equals the row's bits.
        FontStyle::apply(bits | 0x30, &f); // higher bits mean nothing
        QCOMPARE(f.bold(), bold);
        QCOMPARE(f.italic(), italic);
        QCOMPARE(f.underline(), underline);
        QCOMPARE(f.strikeOut(), strikeOut);
        QCOMPARE(FontStyle::bitsOf(f), bits);
    }

    // A font is written in its five keys, in order, and read back as a unit; the
    // character set and colour survive a change through QFont.
    void fontRoundTrip() {
        IniFont font;
        font.name = QStringLiteral("Noto Sans CJK TC");
        font.charset = 136;
        font.style = FontStyle::Bold | FontStyle::Underline;
        font.color = IniColor(IniColor::WindowText);
        font.size = 20;

        IniFile ini(iniPath());
        // The key prefix "level" gives five keys in a fixed order within win_big5.
        IniValues::writeFont(ini, QStringLiteral("win_big5"), QStringLiteral("level"), font);
        QCOMPARE(ini.sectionKeys(QStringLiteral("win_big5")),
                 QStringList({QStringLiteral("level_name"), QStringLiteral("level_charset"),
                              QStringLiteral("level_style"), QStringLiteral("level_color"),
                              QStringLiteral("level_size")}));
        // WindowText is stored as its signed decimal number.
        QVERIFY(readAll(iniPath()).contains("level_color=-16777208\n"));
        // toolkitDefault supplies values only for absent keys; here all five are present.
        const IniFont back = IniValues::readFont(ini, QStringLiteral("win_big5"), QStringLiteral("level"),
                                                 IniFont::toolkitDefault());
        QCOMPARE(back.name, font.name);
        QCOMPARE(back.charset, 136);
        QCOMPARE(back.style, font.style);
        QCOMPARE(back.color, font.color);
        QCOMPARE(back.size, 20);

        // toFont maps the name to the family, the size to the point size, and the style bits to
        // the font's flags.
        const QFont q = back.toFont();
        QCOMPARE(q.family(), font.name);
        QCOMPARE(q.pointSize(), 20);
        QVERIFY(q.bold() && q.underline() && !q.italic() && !q.strikeOut());

        QFont edited = q;
        edited.setPointSize(36);
        edited.setBold(false);
        edited.setItalic(true);
        IniFont changed = back;
        // setFont takes the family, size and style from the QFont but keeps charset and colour,
        // which QFont does not carry. The style becomes Italic|Underline, which is 2|4 = 6.
        changed.setFont(edited);
        QCOMPARE(changed.size, 36);
        QCOMPARE(changed.style, int(FontStyle::Italic | FontStyle::Underline));
        QCOMPARE(changed.charset, 136);
        QCOMPARE(changed.color, font.color);

        // Absent keys and a character set out of range give the defaults.
        ini.writeString(QStringLiteral("win_big5"), QStringLiteral("num_charset"), QStringLiteral("300"));
        // With only num_charset present, and set to 300, every field falls back to the default, so
        // the font equals def. A section that is missing altogether, such as win_gb, gives the
        // same result.
        const IniFont def = IniFont::toolkitDefault();
        QCOMPARE(IniValues::readFont(ini, QStringLiteral("win_big5"), QStringLiteral("num"), def), def);
        QCOMPARE(IniValues::readFont(ini, QStringLiteral("win_gb"), QStringLiteral("level"), def), def);
        QCOMPARE(def.charset, 1);
        QCOMPARE(def.color.raw(), IniColor::WindowText);
        QCOMPARE(def.name, QFont().family());
    }

    // The twenty keys in order, read back as written; absent keys keep the current values.
    void effectRoundTrip() {
        // Every one of the twenty fields is set so that the comparison after the reload covers
        // them all.
        TextEffectSettings e;
        e.alpha = 80;
        e.blur = 3;
        e.noise = 10;
        e.spray = 4;
        e.angle = -45;
        e.outline = true;
        e.horzMirror = true;
        e.vertMirror = false;
        e.shadow = true;
        e.shadowAlpha = 50;
        e.shadowBlur = 2;
        e.shadowColor = IniColor(-16777201);
        e.shadowOffsetX = -3;
        e.shadowOffsetY = 4;
        e.gradual = true;
        e.gradualStartColor = IniColor(0x000000FF);
        e.gradualEndColor = IniColor(0x00FF0000);
        e.gradualStyle = TextEffectSettings::CenterToTopBottom;
        e.texture = true;
        e.textureMode = TextEffectSettings::Normal;

        IniFile ini(iniPath());
        // Saving writes exactly twenty keys, in the fixed order the check below lists.
        e.save(ini, Djstp::eftNoteSection);
        QCOMPARE(ini.sectionKeys(Djstp::eftNoteSection),
                 QString::fromLatin1(
                     "Alpha Blur Noise Spray Angle Outline HorzMirror VertMirror Shadow ShadowAlpha "
                     "ShadowBlur ShadowColor ShadowOffsetX ShadowOffsetY Gradual GradualStartColor "
                     "GradualEndColor GradualStyle Texture TextureMode")
                     .split(QLatin1Char(' ')));
        const QByteArray text = readAll(iniPath());
        // Booleans are stored as 1 and 0, and colours as their signed raw number.
        QVERIFY(text.contains("Outline=1\n"));
        QVERIFY(text.contains("VertMirror=0\n"));
        QVERIFY(text.contains("ShadowColor=-16777201\n"));

        TextEffectSettings back;
        back.load(ini, Djstp::eftNoteSection);
        QVERIFY(back == e);

        TextEffectSettings current = e;
        // Loading from a section that was never written leaves every current value as it was, so
        // the copy still equals e.
        current.load(ini, Djstp::eftLevelSection); // no such section
        QVERIFY(current == e);
        TextEffectSettings fresh;
        // The num section was not written either, so a default-constructed effect stays equal to
        // the defaults.
        fresh.load(ini, Djstp::eftNumSection);
        QVERIFY(fresh == TextEffectSettings());
    }

    void effectOutOfRange_data() {
        // Two policies show in the rows. For GradualStyle (0..5) and TextureMode (0..3), a number
        // out of range resets the field to 0. Alpha is clamped to 0..100, Angle to at most 32767,
        // and each shadow offset to -128..127. A value that is not a number, or an absent key,
        // keeps the current value.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // empty: key absent
        QTest::addColumn<int>("expected");   // loaded over a current value of 3
        QTest::newRow("GradualStyle 5") << "GradualStyle"
                                        << "5" << 5;
        QTest::newRow("GradualStyle 6") << "GradualStyle"
                                        << "6" << 0;
        QTest::newRow("GradualStyle 100") << "GradualStyle"
                                          << "100" << 0;
        QTest::newRow("GradualStyle -1") << "GradualStyle"
                                         << "-1" << 0;
        QTest::newRow("GradualStyle no number") << "GradualStyle"
                                                << "x" << 3;
        QTest::newRow("GradualStyle absent") << "GradualStyle"
                                             << "" << 3;
        QTest::newRow("TextureMode 3") << "TextureMode"
                                       << "3" << 3;
        QTest::newRow("TextureMode 4") << "TextureMode"
                                       << "4" << 0;
        QTest::newRow("TextureMode absent") << "TextureMode"
                                            << "" << 3;
        QTest::newRow("Alpha 300") << "Alpha"
                                   << "300" << 100;
        QTest::newRow("Alpha -1") << "Alpha"
                                  << "-1" << 0;
        QTest::newRow("Angle 40000") << "Angle"
                                     << "40000" << 32767;
        QTest::newRow("ShadowOffsetX -200") << "ShadowOffsetX"
                                            << "-200" << -128;
        QTest::newRow("ShadowOffsetY 200") << "ShadowOffsetY"
                                           << "200" << 127;
    }
    void effectOutOfRange() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        IniFile ini(iniPath());
        // Writing Blur makes section e exist even in the absent-key rows, and the final check on
        // blur proves the load really read this section.
        ini.writeString(QStringLiteral("e"), QStringLiteral("Blur"), QStringLiteral("1"));
        if (!stored.isEmpty())
            ini.writeString(QStringLiteral("e"), key, stored);
        TextEffectSettings e;
        // The chained assignment sets all six fields to 3, so a kept value can be told apart from
        // a reset to 0.
        e.gradualStyle = e.textureMode = e.alpha = e.angle = e.shadowOffsetX = e.shadowOffsetY = 3;
        e.load(ini, QStringLiteral("e"));
        const QMap<QString, int> got{{QStringLiteral("GradualStyle"), e.gradualStyle},
                                     {QStringLiteral("TextureMode"), e.textureMode},
                                     {QStringLiteral("Alpha"), e.alpha},
                                     {QStringLiteral("Angle"), e.angle},
                                     {QStringLiteral("ShadowOffsetX"), e.shadowOffsetX},
                                     {QStringLiteral("ShadowOffsetY"), e.shadowOffsetY}};
        QCOMPARE(got.value(key), expected);
        QCOMPARE(e.blur, 1);
    }

    // The setup's whole save: sections in their order, the masking text, and what the
    // main window then loads; fonts of one language are not found under the other.
    void setupSaveAndReload() {
        Djstp::Setup s;
        s.speed.speed_sub = 100;
        s.speed.speed_notice = 300;
        // A replacement value of "#" with num_result_sum 3 produces the stored num_replace_str3
        // "###".
        s.number.num_replace_value = QStringLiteral("#");
        s.number.num_result_sum = 3;
        s.sound.sound_dj = QStringLiteral("sound\\bell.wav");
        s.verify.value = QStringLiteral("88;99");
        s.verify.multi = false;
        s.fonts.note_title = QStringLiteral("中奖通告");
        s.fonts.note.name = QStringLiteral("Noto Serif CJK SC");
        s.fonts.note.charset = 134;
        s.fonts.level.style = FontStyle::Bold;
        s.levelEffect.shadow = true;
        s.win.num_prefix = 2;
        s.win.time = 2;
        s.win.bg_numd = IniColor(IniColor::WindowText);

        IniFile ini(iniPath());
        // The save puts the language's own font section, win_gb, between verify and the effect
        // sections, and writes the shared win section last.
        s.save(ini, QStringLiteral("gb"));
        QCOMPARE(
            sectionsOf(iniPath()),
            QString::fromLatin1("speed number sound verify win_gb win_eft_note win_eft_level win_eft_num win")
                .split(QLatin1Char(' ')));
        QCOMPARE(ini.sectionKeys(Djstp::speedSection),
                 QStringList({QStringLiteral("speed_sub"), QStringLiteral("speed_notice")}));
        QCOMPARE(ini.readString(Djstp::numberSection, QStringLiteral("num_replace_str3")),
                 QStringLiteral("###"));
        // Both the shared win section and the language section hold sixteen keys each.
        QCOMPARE(ini.sectionKeys(Djstp::winSection).size(), 16);
        QCOMPARE(ini.sectionKeys(QStringLiteral("win_gb")).size(), 16);

        Djstp::Setup back;
        back.load(ini, QStringLiteral("gb"));
        QCOMPARE(back.speed.speed_sub, 100);
        QCOMPARE(back.speed.speed_notice, 300);
        QCOMPARE(back.number.num_replace_str3, QStringLiteral("###"));
        QCOMPARE(back.sound.sound_dj, s.sound.sound_dj);
        QCOMPARE(back.verify.value, s.verify.value);
        QVERIFY(!back.verify.multi);
        QCOMPARE(back.fonts.note_title, s.fonts.note_title);
        QCOMPARE(back.fonts.note, s.fonts.note);
        QCOMPARE(back.fonts.level, s.fonts.level);
        QCOMPARE(back.fonts.num, s.fonts.num);
        QVERIFY(back.levelEffect == s.levelEffect);
        QCOMPARE(back.win.num_prefix, 2);
        QCOMPARE(back.win.time, 2);
        QCOMPARE(back.win.bg_numd, s.win.bg_numd);
        // Reads num_prefix back through its own text reader with the fallback "0"; it finds the
        // stored 2.
        QCOMPARE(Djstp::Win::readPrefixText(ini, QStringLiteral("0")), QStringLiteral("2"));

        MainSettings m;
        // The main window reads the same file. speed_notice becomes noticespeed, speed_sub becomes
        // subtitleinterval, and the win_gb note font becomes the subtitle font.
        LoadMainSettings(ini, QStringLiteral("gb"), MainWindowFont{QStringLiteral("Own"), 1}, &m);
        QCOMPARE(m.noticespeed, 300);
        QCOMPARE(m.subtitleinterval, 100);
        QCOMPARE(m.subtitlefontname, QStringLiteral("Noto Serif CJK SC"));
        QCOMPARE(m.subtitlecharset, 134);
        // Under the saved rule "88;99", the number "9912" needs a verification code.
        QVERIFY(verifyCodeRequired(m.verifyvalue, QStringLiteral("9912")));

        Djstp::Setup big5;
        // Nothing was saved under win_big5, so the note font equals a fresh Setup's, and
        // note_title falls back to Djstp::noticeTitle().
        big5.load(ini, QStringLiteral("big5"));
        QCOMPARE(big5.fonts.note, Djstp::Setup().fonts.note);
        QCOMPARE(big5.fonts.note_title, Djstp::noticeTitle());
        QVERIFY(big5.levelEffect == s.levelEffect); // effects serve both languages
    }

    // The masking text follows value and count; an empty value or a count of 0 gives "".
    void maskText_data() {
        // The value is repeated num_result_sum times. An empty value or a count of 0 or less gives
        // "". For example, "#" with 3 gives "###".
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("sum");
        QTest::addColumn<QString>("text");
        QTest::newRow("# x3") << "#" << 3 << "###";
        QTest::newRow("* x1") << "*" << 1 << "*";
        QTest::newRow("empty value") << "" << 3 << "";
        QTest::newRow("count 0") << "*" << 0 << "";
        QTest::newRow("count -2") << "*" << -2 << "";
    }
    void maskText() {
        QFETCH(QString, value);
        QFETCH(int, sum);
        QFETCH(QString, text);
        Djstp::Number n;
        n.num_replace_value = value;
        n.num_result_sum = sum;
        QCOMPARE(n.maskText(), text);
    }

    // The style keys default to 0 whatever the current font's style; the others to the current font.
    void winFontsStyleDefault() {
        // Only note_size is present in win_gb, so the name must keep the current value while the
        // style falls back to 0.
        writeAll(iniPath(), "[win_gb]\nnote_size=40\n");
        const IniFile ini(iniPath());
        Djstp::WinFonts f;
        f.note.style = FontStyle::Bold;
        f.note.name = QStringLiteral("Title Font");
        f.load(ini, QStringLiteral("gb"));
        QCOMPARE(f.note.style, 0);
        QCOMPARE(f.note.name, QStringLiteral("Title Font"));
        QCOMPARE(f.note.size, 40);
    }

    // The help window's switch reaches the main window at the next load.
    void hintWrittenAndLoaded() {
        // Starting from no file, the saved hint is the whole file content.
        IniFile ini(iniPath());
        Djstp::Hint h;
        h.hint_help_add = false;
        h.save(ini);
        // The expected bytes pin the format: LF line endings, no leading bytes, and false stored
        // as 0.
        QCOMPARE(readAll(iniPath()), QByteArray("[hint]\nhint_help_add=0\n"));
        MainSettings m;
        // LoadMainSettings reads hint_help_add into hinthelpadd.
        LoadMainSettings(ini, QStringLiteral("gb"), MainWindowFont{}, &m);
        QVERIFY(!m.hinthelpadd);
    }
};

// TestSettings declares Q_OBJECT inside this .cpp, so the generated moc output is included at the
// end of the file; without it the class would have no meta-object to find its test slots.
MVDJ_TEST_MAIN(TestSettings)
#include "test_settings.moc"
