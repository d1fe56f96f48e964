#pragma once

#include "Djstp.h"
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
// djstp.ini takes the value of the one table of defaults (Djstp.h), which the setup dialog
// shows for it too.
struct NoticeSettings {
    // [win_<language>]: the title and the fonts of headers and numbers.
    QString note_title = Djstp::WinFonts{}.note_title;
    IniFont note = Djstp::WinFonts{}.note;
    IniFont level = Djstp::WinFonts{}.level;
    IniFont num = Djstp::WinFonts{}.num;
    // [win_eft_note], [win_eft_level], [win_eft_num].
    TextEffectSettings noteEffect;
    TextEffectSettings levelEffect;
    TextEffectSettings numEffect;
    // [win]
    int height_note = Djstp::Win{}.height_note;
    int height_level = Djstp::Win{}.height_level;
    int height_num = Djstp::Win{}.height_num;
    int height_img = Djstp::Win{}.height_img;
    bool lvl_lv = Djstp::Win{}.lvl_lv;
    bool lvl_jp = Djstp::Win{}.lvl_jp;
    bool lvl_qty = Djstp::Win{}.lvl_qty;
    int num_qty = Djstp::Win{}.num_qty;
    QString num_prefix = QString::number(Djstp::Win{}.num_prefix); // its first character counts
    IniColor bg_level = Djstp::Win{}.bg_level;
    IniColor bg_nums = Djstp::Win{}.bg_nums;
    IniColor bg_numd = Djstp::Win{}.bg_numd;
    bool bg_trant = Djstp::Win{}.bg_trant;
    int win_gauge = Djstp::Win{}.win_gauge;
    int win_distance = Djstp::Win{}.win_distance;
    // [number]
    QString num_replace_str3 = Djstp::Number{}.num_replace_str3;
    bool num_result_open = Djstp::Number{}.num_result_open;
    int num_result_start = Djstp::Number{}.num_result_start;
    int num_result_sum = Djstp::Number{}.num_result_sum;
    // [value_<language>]
    QString value_edt_unit;
    QString value_edt_jiangpin;
    // [area]
    bool area_picwin = Djstp::Area{}.area_picwin;

    // Reads every key, in one reading of the file; `language` names the sections
    // win_<language> and value_<language>. A stored integer is brought into the setup
    // dialog's range for its key (Djstp::Ranges), so the layout's arithmetic stays well
    // within an int.
    static NoticeSettings read(const IniFile& ini, const QString& language);
};

// One winner of the winners query, in the query's order.
struct NoticeWinner {
    QString jw_num;
    QString jw_lvidx;
    QString jw_level; // the level's name as stored with the winner
    QString photo;    // photo mode: the photo's full path (empty when none)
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
QString noticeHeaderText(const NoticePrize& prize, const NoticeSettings& s);
// The header of a run of `count` winners of `level` in draw batch `batch`:
// "batch,level(count)", cut to 50 characters.
QString noticeBatchCaption(const QString& batch, const QString& level, int count);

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
// A labels-per-row count below 1 counts as 1. `batch` names the one draw batch shown (empty
// otherwise): each header then names that batch and its own run's level and count.
NoticeLayout layoutNotice(const QVector<NoticeWinner>& winners, const QVector<NoticePrize>& prizes,
                          const NoticeSettings& s, int width, bool photoMode, const QString& batch);
