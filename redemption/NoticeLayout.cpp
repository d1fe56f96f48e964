#include "NoticeLayout.h"

#include "Djstp.h"
#include "ShownText.h"

#include <QHash>

namespace {

constexpr int kNumberCut = 30;
constexpr int kWordCut = 50;

// The count of winners from `first` on that belong to the run of its level.
int runLength(const QVector<NoticeWinner>& winners, int first) {
    int last = first;
    while (last + 1 < winners.size() && winners.at(last + 1).jw_lvidx == winners.at(first).jw_lvidx)
        ++last;
    return last - first + 1;
}

// Integer division truncated toward zero, as C++ does it; named for the reader.
int divTrunc(int a, int b) {
    return a / b;
}

} // namespace

NoticeSettings NoticeSettings::read(const IniFile& ini, const QString& language) {
    const IniFile::Snapshot once(ini);
    Djstp::WinFonts fonts;
    fonts.load(ini, language);
    Djstp::Win win;
    win.load(ini);
    Djstp::Number number;
    number.load(ini);
    Djstp::Words words;
    words.load(ini, language);
    Djstp::Area area;
    area.load(ini);

    NoticeSettings s;
    s.note_title = fonts.note_title;
    s.note = fonts.note;
    s.level = fonts.level;
    s.num = fonts.num;
    s.noteEffect.load(ini, Djstp::eftNoteSection);
    s.levelEffect.load(ini, Djstp::eftLevelSection);
    s.numEffect.load(ini, Djstp::eftNumSection);

    s.height_note = win.height_note;
    s.height_level = win.height_level;
    s.height_num = win.height_num;
    s.height_img = win.height_img;
    s.lvl_lv = win.lvl_lv;
    s.lvl_jp = win.lvl_jp;
    s.lvl_qty = win.lvl_qty;
    s.num_qty = win.num_qty;
    // The notice goes by the stored text's first character, whatever follows it.
    s.num_prefix = Djstp::Win::readPrefixText(ini, s.num_prefix);
    s.bg_level = win.bg_level;
    s.bg_nums = win.bg_nums;
    s.bg_numd = win.bg_numd;
    s.bg_trant = win.bg_trant;
    s.win_gauge = win.win_gauge;
    s.win_distance = win.win_distance;

    s.num_replace_str3 = number.num_replace_str3.left(kWordCut);
    s.num_result_open = number.num_result_open;
    s.num_result_start = number.num_result_start;
    s.num_result_sum = number.num_result_sum;

    s.value_edt_unit = words.value_edt_unit.left(kWordCut);
    s.value_edt_jiangpin = words.value_edt_jiangpin.left(kWordCut);
    s.area_picwin = area.area_picwin;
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

QString noticeHeaderText(const NoticePrize& prize, const NoticeSettings& s) {
    QString t;
    if (s.lvl_lv)
        t = ShownText::value(prize.jx_level);
    if (s.lvl_qty)
        t = t + QLatin1Char('(') + QString::number(prize.jx_qty) + s.value_edt_unit + QLatin1Char(')');
    if (s.lvl_jp)
        t = t + QLatin1Char('(') + s.value_edt_jiangpin + ShownText::value(prize.jx_caption) +
            QLatin1Char(')');
    return t;
}

QString noticeBatchCaption(const QString& batch, const QString& level, int count) {
    // The level is shown as a value within the caption, as on the headers of the levels.
    return QString(batch + QLatin1Char(',') + ShownText::value(level) + QLatin1Char('(') +
                   QString::number(count) + QLatin1Char(')'))
        .left(kWordCut);
}

NoticeLayout layoutNotice(const QVector<NoticeWinner>& winners, const QVector<NoticePrize>& prizes,
                          const NoticeSettings& s, int width, bool photoMode, const QString& batch) {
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
                header.text = batch.isEmpty()
                                  ? noticeHeaderText(prize, s)
                                  : noticeBatchCaption(batch, winner.jw_level, runLength(winners, i));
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
