/*
 * Checks the notice's layout functions, number and header texts, batch caption and settings
 * reader, all without a window, against expected values traced by hand. Small helpers build prizes
 * and a numbered winner list, then flatten label rectangles and header tops or texts into string
 * lists, so a failing QCOMPARE prints every row at once. Most cases are Qt Test data tables: each
 * `_data` slot fills the columns and its partner slot fetches them in the same order. The settings
 * tests write keys into an ini file in a temporary directory and read them back.
 */
#include "AppTestMain.h"
#include "IniFile.h"
#include "NoticeLayout.h"

#include <QTemporaryDir>

#include <QTest>
#include <limits>

// The notice's layout pass, its number and header texts and its settings, without a
// window.

namespace {

// Converts UTF-8 literals, so the Chinese level names, units and titles below compare equal to
// what the code produces.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// qty and caption appear in header texts such as "Gold(5)(TV)". per is the level's count per draw,
// which the layout cases use to choose between full rows and a centred label.
NoticePrize prize(const char* index, const char* level, int per, int qty = 10, const char* caption = "TV") {
    NoticePrize p;
    p.jx_index = QLatin1String(index);
    p.jx_level = s(level);
    p.jx_per = per;
    p.jx_qty = qty;
    p.jx_caption = s(caption);
    return p;
}

// Numbers winners N1, N2, … in list order, so a label's text shows which winner it came from. Only
// jw_num and jw_lvidx are set; jw_level stays empty unless a test fills it.
QVector<NoticeWinner> winners(const QStringList& levels) {
    QVector<NoticeWinner> out;
    int k = 0;
    for (const QString& level : levels) {
        NoticeWinner w;
        w.jw_num = QStringLiteral("N%1").arg(++k);
        w.jw_lvidx = level;
        out.append(w);
    }
    return out;
}

// "left,top,width,height" of each number label.
QStringList geometry(const NoticeLayout& layout) {
    QStringList out;
    for (const NoticeNumber& n : layout.numbers)
        out << QStringLiteral("%1,%2,%3,%4")
                   .arg(n.rect.left())
                   .arg(n.rect.top())
                   .arg(n.rect.width())
                   .arg(n.rect.height());
    return out;
}

// Only the tops are kept, because layoutPass checks each header's full rectangle separately
// against the screen width.
QStringList headerTops(const NoticeLayout& layout) {
    QStringList out;
    for (const NoticeHeader& h : layout.headers)
        out << QString::number(h.rect.top());
    return out;
}

QStringList headerTexts(const NoticeLayout& layout) {
    QStringList out;
    for (const NoticeHeader& h : layout.headers)
        out << h.text;
    return out;
}

} // namespace

// Each slot is an independent Qt Test case, run in declaration order. The layout cases use the
// default NoticeSettings except for the fields they set.
class TestNoticeLayout : public QObject {
    Q_OBJECT

private slots:
    // The notice's defaults at W = 1024: w = 507, g = 5, Q = 2, d = 1, hL = hN = 50.
    void layoutPass_data() {
        // tops holds one entry per header, labels one "left,top,width,height" per winner, and
        // height is the layout's total height.
        QTest::addColumn<bool>("photo");
        QTest::addColumn<int>("numQty");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QStringList>("tops");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("height");
        const QStringList ab{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"),
                             QStringLiteral("B")};
        // Level A: a full row of two, then one; level B (one per draw) centred at x0 = 253.
        QTest::newRow("number mode") << false << 2 << ab << QStringList{s("104"), s("263")}
                                     << QStringList{s("5,157,506,50"), s("513,157,506,50"), s("5,210,506,50"),
                                                    s("253,316,506,50")}
                                     << 316 + 50 + 1;
        // Photo mode: every step 5 more, labels height_img (50) higher.
        QTest::newRow("photo mode") << true << 2 << ab << QStringList{s("159"), s("433")}
                                    << QStringList{s("5,217,506,100"), s("513,217,506,100"),
                                                   s("5,325,506,100"), s("253,491,506,100")}
                                    << 491 + 100 + 1;
        // A stored count of 0 labels per row counts as 1: one label of 1014 over the width.
        QTest::newRow("num_qty 0") << false << 0 << QStringList{s("A"), s("A")} << QStringList{s("104")}
                                   << QStringList{s("5,157,1013,50"), s("5,210,1013,50")} << 261;
        // Without winners no header or label is made, and the height is the 102 left for the top
        // of the notice.
        QTest::newRow("no winners") << false << 2 << QStringList() << QStringList() << QStringList() << 102;
        // An unknown level before any found one: its labels one per row at the left margin,
        // starting a row further down; the found level after it restores the full rows.
        QTest::newRow("unknown level first")
            << false << 2 << QStringList{s("X"), s("X"), s("A")} << QStringList{s("104"), s("316")}
            << QStringList{s("5,210,506,50"), s("5,263,506,50"), s("5,369,506,50")} << 420;
        // An unknown level after a found one keeps the found level's shape.
        QTest::newRow("unknown level after B")
            << false << 2 << QStringList{s("B"), s("X"), s("X")} << QStringList{s("104"), s("210")}
            << QStringList{s("253,157,506,50"), s("253,263,506,50"), s("253,316,506,50")} << 367;
    }
    // Both prizes take their caption and quantity from the helper's defaults. A has 2 per draw and
    // B has 1, which gives the full-row and centred shapes in the table.
    void layoutPass() {
        QFETCH(bool, photo);
        QFETCH(int, numQty);
        QFETCH(QStringList, levels);
        QFETCH(QStringList, tops);
        QFETCH(QStringList, labels);
        QFETCH(int, height);
        NoticeSettings settings;
        settings.num_qty = numQty;
        const QVector<NoticePrize> prizes{prize("A", "Gold", 2), prize("B", "Silver", 1)};
        // An empty batch argument makes the headers come from the prizes, not from a batch caption
        // (compare batchHeadersNameTheirOwnRun).
        const NoticeLayout layout = layoutNotice(winners(levels), prizes, settings, 1024, photo, QString());
        QCOMPARE(headerTops(layout), tops);
        QCOMPARE(geometry(layout), labels);
        QCOMPARE(layout.height, height);
        // Every header must span the whole 1024 width at height 50 (hL), wherever the layout
        // places it vertically.
        for (const NoticeHeader& h : layout.headers)
            QCOMPARE(h.rect, QRect(0, h.rect.top(), 1024, 50));
    }

    // Five winners in runs A,A | B | A | Z. Each run gets its own header, and the position shown
    // in a label restarts with the run.
    void headersBackgroundsAndPositionsWithinALevel() {
        NoticeSettings settings;
        // A prefix of "2" makes the number in brackets count within the level's run, not across
        // the whole notice.
        settings.num_prefix = QStringLiteral("2");
        settings.bg_nums = IniColor(0x111111);
        settings.bg_numd = IniColor(0x222222);
        // Quantities 5 and 9 differ so the headers show which prize each came from.
        const QVector<NoticePrize> prizes{prize("A", "Gold", 3, 5), prize("B", "Silver", 3, 9)};
        const NoticeLayout layout = layoutNotice(winners({s("A"), s("A"), s("B"), s("A"), s("Z")}), prizes,
                                                 settings, 1024, false, QString());
        // Not consecutive: level A gets a second header, the position restarts there; the
        // unknown level Z gets an empty header.
        QCOMPARE(headerTexts(layout),
                 QStringList({s("Gold(5)(TV)"), s("Silver(9)(TV)"), s("Gold(5)(TV)"), QString()}));
        QStringList texts;
        QList<int> backgrounds;
        for (const NoticeNumber& n : layout.numbers) {
            texts << n.text;
            backgrounds << n.background.raw();
        }
        QCOMPARE(texts, QStringList({s("(1) N1"), s("(2) N2"), s("(1) N3"), s("(1) N4"), s("(1) N5")}));
        // The backgrounds alternate over the overall label order, not over the position within a
        // run. N3 is first of its run and takes 0x111111, yet N4, also first of its run, takes
        // 0x222222.
        QCOMPARE(backgrounds, QList<int>({0x111111, 0x222222, 0x111111, 0x222222, 0x111111}));
    }

    // One draw batch chosen: each found header names the batch, its own run's level as stored
    // with the winners and the run's count; a header of an unknown level stays empty.
    void batchHeadersNameTheirOwnRun() {
        // Runs of 20 A, 400 C, 1 A and 50 C, then one Z, which no prize has. The 400 run shows the
        // count covers the whole run, however many rows it spans.
        QStringList lvidx;
        for (int k = 0; k < 20; ++k)
            lvidx << s("A");
        for (int k = 0; k < 400; ++k)
            lvidx << s("C");
        lvidx << s("A");
        for (int k = 0; k < 50; ++k)
            lvidx << s("C");
        lvidx << s("Z");
        QVector<NoticeWinner> batch = winners(lvidx);
        for (NoticeWinner& w : batch)
            w.jw_level = w.jw_lvidx == s("A") ? s("一等獎") : w.jw_lvidx == s("C") ? s("三等獎") : s("?");
        const QVector<NoticePrize> prizes{prize("A", "Gold", 3), prize("C", "Bronze", 3)};
        // The batch "2" makes each found header "2," plus the run's level and its count in
        // brackets.
        const NoticeLayout layout = layoutNotice(batch, prizes, NoticeSettings(), 1024, false, s("2"));
        QCOMPARE(headerTexts(layout), QStringList({s("2,一等獎(20)"), s("2,三等獎(400)"), s("2,一等獎(1)"),
                                                   s("2,三等獎(50)"), QString()}));
        // Cut to 50 characters, as the caption of the batch always was.
        QCOMPARE(noticeBatchCaption(s("7"), QString(60, QLatin1Char('L')), 5),
                 QStringLiteral("7,") + QString(48, QLatin1Char('L')));
    }

    void numberText_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("position"); // i, from 0
        QTest::addColumn<QString>("expected");
        // "0", like an empty prefix, shows the number without a bracketed position.
        const QString none = QStringLiteral("0");
        // Start 2, count 3 on "123456": character 1 is kept, characters 2–4 become "***", and "56"
        // follows.
        QTest::newRow("masked inside") << s("123456") << true << 2 << 3 << none << 0 << s("1***56");
        // All three stars are written even though the number ends after one masked character.
        QTest::newRow("number ends first") << s("12") << true << 2 << 3 << none << 0 << s("1***");
        QTest::newRow("start beyond the end") << s("12") << true << 4 << 3 << none << 0 << s("12***");
        // A start of 0 puts the stars in front of the whole number.
        QTest::newRow("start below 1") << s("123") << true << 0 << 3 << none << 0 << s("***123");
        // A prefix starting with '1' shows the overall position plus one, so position 2 gives
        // "(3)".
        QTest::newRow("overall position") << s("123456") << true << 2 << 3 << s("1") << 2 << s("(3) 1***56");
        QTest::newRow("masking off") << s("123456") << false << 2 << 3 << s("1") << 0 << s("(1) 123456");
        QTest::newRow("first character of the prefix")
            << s("77") << false << 1 << 3 << s("12") << 9 << s("(10) 77");
        QTest::newRow("no prefix") << s("77") << false << 1 << 3 << s("") << 9 << s("77");
        // Texts are cut to 30 characters. The prefix counts: "(1) " leaves 26 digits, and 29
        // digits plus "***" keep one star.
        QTest::newRow("long number cut")
            << QString(35, QLatin1Char('9')) << false << 1 << 3 << none << 0 << QString(30, QLatin1Char('9'));
        QTest::newRow("prefixed text cut") << QString(30, QLatin1Char('8')) << false << 1 << 3 << s("1") << 0
                                           << QStringLiteral("(1) ") + QString(26, QLatin1Char('8'));
        QTest::newRow("masked text cut") << QString(29, QLatin1Char('7')) << true << 30 << 3 << none << 0
                                         << QString(29, QLatin1Char('7')) + QLatin1Char('*');
    }
    void numberText() {
        QFETCH(QString, number);
        QFETCH(bool, mask);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QString, prefix);
        QFETCH(int, position);
        QFETCH(QString, expected);
        NoticeSettings settings;
        settings.num_result_open = mask;
        settings.num_result_start = start;
        settings.num_result_sum = count;
        settings.num_replace_str3 = QStringLiteral("***");
        settings.num_prefix = prefix;
        // The third argument is the position counted within the level's run, used by prefix "2".
        // The last argument says whether the label is in photo mode.
        QCOMPARE(noticeNumberText(number, position, 1, settings, false), expected);
    }

    // Default-constructed settings give photo labels their text. Clearing area_picwin empties
    // photo labels only.
    void photoLabelsWithoutText() {
        NoticeSettings settings;
        settings.num_prefix = QStringLiteral("1");
        QCOMPARE(noticeNumberText(QStringLiteral("123"), 0, 1, settings, true), QStringLiteral("(1) 123"));
        settings.area_picwin = false;
        QCOMPARE(noticeNumberText(QStringLiteral("123"), 0, 1, settings, true), QString());
        QCOMPARE(noticeNumberText(QStringLiteral("123"), 0, 1, settings, false), QStringLiteral("(1) 123"));
    }

    void headerText_data() {
        // Each flag adds one part of the header: the level name, the quantity with value_edt_unit
        // in brackets, and the caption after value_edt_jiangpin in brackets.
        QTest::addColumn<bool>("lv");
        QTest::addColumn<bool>("qty");
        QTest::addColumn<bool>("jp");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all parts") << true << true << true << s("一等獎(3台)(獎品:電視)");
        QTest::newRow("name only") << true << false << false << s("一等獎");
        QTest::newRow("quantity and prize") << false << true << true << s("(3台)(獎品:電視)");
        QTest::newRow("nothing") << false << false << false << QString();
    }
    void headerText() {
        QFETCH(bool, lv);
        QFETCH(bool, qty);
        QFETCH(bool, jp);
        QFETCH(QString, expected);
        NoticeSettings settings;
        settings.lvl_lv = lv;
        settings.lvl_qty = qty;
        settings.lvl_jp = jp;
        settings.value_edt_unit = s("台");
        settings.value_edt_jiangpin = s("獎品:");
        QCOMPARE(noticeHeaderText(prize("A", "一等獎", 1, 3, "電視"), settings), expected);
    }

    // Absurd values in a hand-edited file are brought into the setup dialog's ranges as
    // they are read, so the layout computes without overflow (the sanitizer build aborts
    // on any) and every label stands within the screen's width.
    void extremeValues_data() {
        // Stored as strings so the reader's own parsing meets them, including the "$" hexadecimal
        // form.
        QTest::addColumn<QString>("stored");
        QTest::newRow("most negative") << QStringLiteral("-2147483648");
        QTest::newRow("minus one") << QStringLiteral("-1");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("most positive") << QStringLiteral("2147483647");
        QTest::newRow("hexadecimal all ones") << QStringLiteral("$FFFFFFFF");
    }
    void extremeValues() {
        QFETCH(QString, stored);
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("djstp.ini")));
        // Shared sizes and counts live in "win". The font sizes below live in "win_gb", because
        // they are read for the "gb" text set.
        for (const char* k : {"height_note", "height_level", "height_num", "height_img", "num_qty",
                              "win_gauge", "win_distance"})
            ini.writeString(QStringLiteral("win"), QLatin1String(k), stored);
        for (const char* k : {"note_size", "level_size", "num_size"})
            ini.writeString(QStringLiteral("win_gb"), QLatin1String(k), stored);
        for (const char* k : {"num_result_start", "num_result_sum"})
            ini.writeString(QStringLiteral("number"), QLatin1String(k), stored);
        ini.writeBool(QStringLiteral("number"), QStringLiteral("num_result_open"), true);
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("num_prefix"), 2);

        const NoticeSettings st = NoticeSettings::read(ini, QStringLiteral("gb"));
        // Both bounds are inclusive; each pair below is the range the reader must clamp into.
        const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
        QVERIFY(within(st.height_note, 30, 150));
        for (int v : {st.height_level, st.height_num, st.height_img})
            QVERIFY(within(v, 3, 180));
        QVERIFY(within(st.num_qty, 2, 180));
        for (int v : {st.note.size, st.level.size, st.num.size})
            QVERIFY(within(v, 3, 180));
        QVERIFY(within(st.win_gauge, 0, 200));
        QVERIFY(within(st.win_distance, 1, 100));
        QVERIFY(within(st.num_result_start, 1, 100));
        QVERIFY(within(st.num_result_sum, 1, 100));

        // Prize levels with absurd counts per draw and quantities of their own.
        const QVector<NoticePrize> prizes{
            prize("A", "一等獎", std::numeric_limits<int>::max(), std::numeric_limits<int>::min()),
            prize("B", "二等獎", std::numeric_limits<int>::min()), prize("C", "三等獎", 1)};
        QStringList levels;
        // i / 7 % 3 cycles through A, B, C in runs of seven (0–6 A, 7–13 B, 14–20 C, 21 A …),
        // giving many short runs and many headers.
        for (int i = 0; i < 400; ++i)
            levels << QString(QLatin1Char("ABC"[i / 7 % 3]));
        // Both modes at a 1366-pixel screen: photo labels take height_img, which shifts every row.
        for (bool photo : {false, true}) {
            const NoticeLayout layout = layoutNotice(winners(levels), prizes, st, 1366, photo, QString());
            QCOMPARE(layout.numbers.size(), 400);
            QVERIFY(layout.height > 0);
            for (const NoticeNumber& n : layout.numbers) {
                // (At 180 labels a row with a gap of 100 the gap eats the label: it has no width.)
                QVERIFY(n.rect.left() >= 0 && n.rect.left() + qMax(0, n.rect.width()) <= 1366);
                // Labels must start below the top edge and end above the total height the layout
                // reports.
                QVERIFY(n.rect.top() > 0 && n.rect.bottom() < layout.height);
                // The 30-character cut must hold even at clamped mask lengths and the largest
                // positions.
                QVERIFY(!n.text.isEmpty() && n.text.size() <= 30);
            }
        }
    }

    void settingsTakeTheNoticesOwnDefaults() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("djstp.ini")));
        // The file does not exist yet, so every field comes from the reader's defaults for the
        // "big5" sections.
        NoticeSettings d = NoticeSettings::read(ini, QStringLiteral("big5"));
        // Where the setup dialog would show other values.
        QCOMPARE(d.num_qty, 2);
        QCOMPARE(d.height_level, 50);
        QCOMPARE(d.height_num, 50);
        QCOMPARE(d.height_img, 50);
        QVERIFY(d.lvl_jp);
        QVERIFY(d.bg_trant);
        QCOMPARE(d.win_gauge, 5);
        QCOMPARE(d.win_distance, 1);
        QCOMPARE(d.note_title, s("中 獎 通 告"));
        QCOMPARE(d.note.name, s("標楷體"));
        QCOMPARE(d.note.size, 35);
        // style 0 is the plain style, not the bold of the notice's design.
        QCOMPARE(d.note.style, 0); // the design's bold is not the default of the key
        QCOMPARE(d.level.name, QStringLiteral("MS Serif"));
        QCOMPARE(d.num.size, 11);
        // Every number effect stays at a default-constructed TextEffectSettings.
        QCOMPARE(d.numEffect, TextEffectSettings());
        QVERIFY(!QFile::exists(ini.path())); // reading creates nothing

        // Per text-set keys go to "win_big5" and "value_big5". Counts and the prefix go to "win",
        // effects to "win_eft_num", and masking to "number".
        ini.writeString(QStringLiteral("win_big5"), QStringLiteral("note_title"), s("得獎名單"));
        ini.writeInteger(QStringLiteral("win_big5"), QStringLiteral("num_size"), 24);
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("num_qty"), 4);
        ini.writeInteger(QStringLiteral("win"), QStringLiteral("num_prefix"), 2);
        ini.writeBool(QStringLiteral("win_eft_num"), QStringLiteral("Shadow"), true);
        ini.writeString(QStringLiteral("number"), QStringLiteral("num_replace_str3"),
                        QString(60, QLatin1Char('#')));
        ini.writeString(QStringLiteral("value_big5"), QStringLiteral("value_edt_unit"), s("份"));
        ini.writeBool(QStringLiteral("area"), QStringLiteral("area_picwin"), false);
        // The second read must pick up each written key, with the other fields keeping their
        // defaults.
        d = NoticeSettings::read(ini, QStringLiteral("big5"));
        QCOMPARE(d.note_title, s("得獎名單"));
        QCOMPARE(d.num.size, 24);
        QCOMPARE(d.num_qty, 4);
        QCOMPARE(d.num_prefix, QStringLiteral("2"));
        QVERIFY(d.numEffect.shadow);
        // Only the number effect section was written, so the level effect keeps its default.
        QVERIFY(!d.levelEffect.shadow);
        // The stored 60 characters come back cut to 50.
        QCOMPARE(d.num_replace_str3, QString(50, QLatin1Char('#')));
        QCOMPARE(d.value_edt_unit, s("份"));
        QVERIFY(!d.area_picwin);
        // The gb sections are other sections.
        QCOMPARE(NoticeSettings::read(ini, QStringLiteral("gb")).note_title, s("中 獎 通 告"));
    }
};

// Builds main for this test class without a GUI application; the moc include below supplies the
// Q_OBJECT code for a class declared in a .cpp file.
MVDJ_TEST_MAIN_NOGUI(TestNoticeLayout)
#include "test_notice_layout.moc"
