#include "NoticeLayout.h"

#include "Djstp.h"
#include "ShownText.h"

#include <QHash>

namespace {

constexpr int kNumberCut = 30;
constexpr int kWordCut = 50;

QString key(const char* name) {
    return QLatin1String(name);
}

// Integer division truncated toward zero, as C++ does it; named for the reader.
int divTrunc(int a, int b) {
    return a / b;
}

} // namespace

QString NoticeSettings::designTitle() {
    return QStringLiteral("中 獎 通 告");
}

IniFont NoticeSettings::designTitleFont() {
    IniFont f;
    f.name = QStringLiteral("標楷體");
    f.charset = 136;
    f.style = FontStyle::Bold;
    f.color = IniColor(0x000000FF); // red
    f.size = 35;
    return f;
}

QString NoticeSettings::designFontName() {
    return QStringLiteral("MS Serif");
}

NoticeSettings NoticeSettings::read(const IniFile& ini, const QString& language) {
    NoticeSettings s;
    const QString win = Djstp::winLanguageSection(language);

    // The title: every key defaults to the title's design value, the style to 0.
    s.note_title = ini.readString(win, key("note_title"), designTitle());
    IniFont title = designTitleFont();
    title.style = 0;
    s.note = Djstp::readFont(ini, win, key("note"), title);
    s.noteEffect.load(ini, Djstp::eftNoteSection);
    const QLatin1String w = Djstp::winSection;
    s.height_note = Djstp::readInteger(ini, w, key("height_note"), s.height_note, Djstp::Ranges::height_note);

    IniFont plain;
    plain.name = designFontName();
    plain.charset = 0;
    plain.style = 0;
    plain.color = IniColor(0);
    plain.size = 11;
    const Djstp::Range row = Djstp::Ranges::height_row;
    s.level = Djstp::readFont(ini, win, key("level"), plain);
    s.levelEffect.load(ini, Djstp::eftLevelSection);
    s.height_level = Djstp::readInteger(ini, w, key("height_level"), s.height_level, row);
    s.num = Djstp::readFont(ini, win, key("num"), plain);
    s.numEffect.load(ini, Djstp::eftNumSection);
    s.height_num = Djstp::readInteger(ini, w, key("height_num"), s.height_num, row);
    s.height_img = Djstp::readInteger(ini, w, key("height_img"), s.height_img, row);

    s.lvl_lv = ini.readBool(w, key("lvl_lv"), s.lvl_lv);
    s.lvl_jp = ini.readBool(w, key("lvl_jp"), s.lvl_jp);
    s.lvl_qty = ini.readBool(w, key("lvl_qty"), s.lvl_qty);
    s.num_qty = Djstp::readInteger(ini, w, key("num_qty"), s.num_qty, Djstp::Ranges::num_qty);
    s.num_prefix = Djstp::Win::readPrefixText(ini, s.num_prefix);
    s.bg_level = IniValues::readColor(ini, w, key("bg_level"), s.bg_level);
    s.bg_nums = IniValues::readColor(ini, w, key("bg_nums"), s.bg_nums);
    s.bg_numd = IniValues::readColor(ini, w, key("bg_numd"), s.bg_numd);
    s.bg_trant = ini.readBool(w, key("bg_trant"), s.bg_trant);
    s.win_gauge = Djstp::readInteger(ini, w, key("win_gauge"), s.win_gauge, Djstp::Ranges::win_gauge);
    s.win_distance =
        Djstp::readInteger(ini, w, key("win_distance"), s.win_distance, Djstp::Ranges::win_distance);

    const QLatin1String n = Djstp::numberSection;
    s.num_replace_str3 = ini.readString(n, key("num_replace_str3"), s.num_replace_str3).left(kWordCut);
    s.num_result_open = ini.readBool(n, key("num_result_open"), s.num_result_open);
    s.num_result_start = Djstp::readInteger(ini, n, key("num_result_start"), s.num_result_start,
                                            Djstp::Ranges::num_result_start);
    s.num_result_sum =
        Djstp::readInteger(ini, n, key("num_result_sum"), s.num_result_sum, Djstp::Ranges::num_result_sum);

    const QString v = Djstp::valueLanguageSection(language);
    s.value_edt_unit = ini.readString(v, key("value_edt_unit")).left(kWordCut);
    s.value_edt_jiangpin = ini.readString(v, key("value_edt_jiangpin")).left(kWordCut);
    s.area_picwin = ini.readBool(Djstp::areaSection, key("area_picwin"), s.area_picwin);
    return s;
}

QString noticeNumberText(const QString& number, int i, int n, const NoticeSettings& s, bool photoMode) {
    QString t = number.left(kNumberCut);
    if (s.num_result_open) {
        // Positions count from 1. The removal stops at the end of the number and removes
        // nothing from a position outside it; the replacement goes in at the position,
        // after the end when the position lies beyond it, first when it lies below 1.
        const int start = s.num_result_start;
        if (start >= 1 && start <= t.size() && s.num_result_sum > 0)
            t.remove(start - 1, s.num_result_sum);
        const qsizetype at = start < 1 ? 0 : qMin(qsizetype(start) - 1, t.size());
        t = t.insert(at, s.num_replace_str3).left(kNumberCut);
    }
    const QChar prefix = s.num_prefix.isEmpty() ? QChar() : s.num_prefix.at(0);
    if (prefix == QLatin1Char('1'))
        t = QString(QLatin1Char('(') + QString::number(i + 1) + QStringLiteral(") ") + t).left(kNumberCut);
    else if (prefix == QLatin1Char('2'))
        t = QString(QLatin1Char('(') + QString::number(n) + QStringLiteral(") ") + t).left(kNumberCut);
    if (photoMode && !s.area_picwin)
        t.clear();
    return t;
}

QString noticeHeaderText(const NoticePrize& prize, const NoticeSettings& s, const QString& batchcaption) {
    QString t;
    if (s.lvl_lv)
        t = ShownText::value(prize.jx_level);
    if (s.lvl_qty)
        t = t + QLatin1Char('(') + QString::number(prize.jx_qty) + s.value_edt_unit + QLatin1Char(')');
    if (s.lvl_jp)
        t = t + QLatin1Char('(') + s.value_edt_jiangpin + ShownText::value(prize.jx_caption) +
            QLatin1Char(')');
    if (!batchcaption.isEmpty())
        t = batchcaption;
    return t;
}

NoticeLayout layoutNotice(const QVector<NoticeWinner>& winners, const QVector<NoticePrize>& prizes,
                          const NoticeSettings& s, int width, bool photoMode, const QString& batchcaption) {
    NoticeLayout out;
    const int W = width;
    const int g = s.win_gauge;
    const int d = s.win_distance;
    const int Q = qMax(1, s.num_qty);
    const int hL = s.height_level;
    const int hN = s.height_num + (photoMode ? s.height_img : 0);
    const int e = photoMode ? 5 : 0;
    const int w = divTrunc(W - 2 * g, Q);
    out.labelWidth = w;
    out.labelHeight = hN;
    out.headerHeight = hL;
    out.width = W;

    QHash<QString, int> prizeOf;
    for (int p = 0; p < prizes.size(); ++p)
        if (!prizeOf.contains(prizes.at(p).jx_index))
            prizeOf.insert(prizes.at(p).jx_index, p);

    int y = hL + 1;
    int cols = 0;
    int x0 = g;
    int col = 0;
    int n = 0;
    QString previous;
    bool first = true;
    out.numbers.reserve(winners.size());
    for (int i = 0; i < winners.size(); ++i) {
        const NoticeWinner& winner = winners.at(i);
        if (first || winner.jw_lvidx != previous) {
            first = false;
            NoticeHeader header;
            const auto found = prizeOf.constFind(winner.jw_lvidx);
            if (found != prizeOf.constEnd()) {
                const NoticePrize& prize = prizes.at(*found);
                header.text = noticeHeaderText(prize, s, batchcaption);
                // A level without a count per draw shows full rows.
                if (prize.jx_per >= 1 && prize.jx_per < Q) {
                    cols = prize.jx_per;
                    x0 = divTrunc((W - 2 * g) - w * prize.jx_per, 2);
                } else {
                    cols = Q;
                    x0 = g;
                }
            }
            y = y + hN + 3 + e;
            header.rect = QRect(0, y, W, hL);
            out.headers.append(header);
            previous = winner.jw_lvidx;
            y = y + hL + 3 + e;
            col = 0;
            n = 0;
        }
        ++col;
        ++n;
        if (col > cols) {
            col = 1;
            y = y + hN + 3 + e;
        }
        NoticeNumber label;
        label.background = i % 2 == 0 ? s.bg_nums : s.bg_numd;
        const int left = w * (col - 1) + x0 + (col - 1) + divTrunc(d, 2);
        label.rect = QRect(left, y, w - d, hN);
        label.text = noticeNumberText(winner.jw_num, i, n, s, photoMode);
        label.photo = photoMode ? winner.photo : QString();
        out.numbers.append(label);
    }
    out.height = y + hN + 1;
    return out;
}
