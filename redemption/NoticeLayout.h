#pragma once

#include "IniFile.h"
#include "IniValues.h"
#include "TextEffectSettings.h"

#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

// The winners' notice without its window: the settings it reads, its number and header
// texts and the layout pass that places every header and number label on the scrolling
// panel. The window (TFnotice) paints what these functions compute.

// The notice's settings, read once when the window is created. Every key missing from
// djstp.ini takes the notice's own default (not the setup dialog's).
struct NoticeSettings {
    // [win_<language>]: the title and the fonts of headers and numbers.
    QString note_title;
    IniFont note;
    IniFont level;
    IniFont num;
    // [win_eft_note], [win_eft_level], [win_eft_num].
    TextEffectSettings noteEffect;
    TextEffectSettings levelEffect;
    TextEffectSettings numEffect;
    // [win]
    int height_note = 65;
    int height_level = 50;
    int height_num = 50;
    int height_img = 50;
    bool lvl_lv = true;
    bool lvl_jp = true;
    bool lvl_qty = true;
    int num_qty = 2;
    QString num_prefix = QStringLiteral("0"); // its first character counts
    IniColor bg_level{0};
    IniColor bg_nums{0};
    IniColor bg_numd{0};
    bool bg_trant = true;
    int win_gauge = 5;
    int win_distance = 1;
    // [number]
    QString num_replace_str3 = QStringLiteral("*");
    bool num_result_open = false;
    int num_result_start = 1;
    int num_result_sum = 3;
    // [value_<language>]
    QString value_edt_unit;
    QString value_edt_jiangpin;
    // [area]
    bool area_picwin = true;

    // The title's design values, the defaults of its keys: caption, font and colour.
    static QString designTitle();
    static IniFont designTitleFont();
    // The window's own font name, the default of the header and number fonts.
    static QString designFontName();

    // Reads every key; `language` names the sections win_<language> and value_<language>.
    // A stored integer is brought into the setup dialog's range for its key
    // (Djstp::Ranges), so the layout's arithmetic stays well within an int.
    static NoticeSettings read(const IniFile& ini, const QString& language);
};

// One winner of the winners query, in the query's order.
struct NoticeWinner {
    QString jw_num;
    QString jw_lvidx;
    QString photo; // photo mode: the photo's full path (empty when none)
};

// One prize level of the current project.
struct NoticePrize {
    QString jx_index;
    QString jx_level;
    QString jx_caption;
    int jx_qty = 0;
    int jx_per = 0;
};

// The number text of the label at position i (from 0), the n-th (from 1) since its header:
// masked, prefixed and cut to 30 characters; empty on a photo label without text.
QString noticeNumberText(const QString& number, int i, int n, const NoticeSettings& s, bool photoMode);
// The header text of a found prize level.
QString noticeHeaderText(const NoticePrize& prize, const NoticeSettings& s, const QString& batchcaption);

struct NoticeHeader {
    QRect rect;
    QString text;
};

struct NoticeNumber {
    QRect rect;
    QString text;
    IniColor background;
    QString photo; // photo mode: the file drawn stretched behind the text
};

struct NoticeLayout {
    int labelWidth = 0;   // w: the width of a column before the gap
    int labelHeight = 0;  // hN
    int headerHeight = 0; // hL
    int width = 0;        // W
    int height = 0;       // of the whole panel
    QVector<NoticeHeader> headers;
    QVector<NoticeNumber> numbers;
};

// The layout pass over the winners in their order. `width` is the screen width W.
// A labels-per-row count below 1 counts as 1.
NoticeLayout layoutNotice(const QVector<NoticeWinner>& winners, const QVector<NoticePrize>& prizes,
                          const NoticeSettings& s, int width, bool photoMode, const QString& batchcaption);
