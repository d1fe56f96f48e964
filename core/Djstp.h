#pragma once

#include "IniFile.h"
#include "IniValues.h"
#include "TextEffectSettings.h"

#include <QLatin1String>
#include <QString>

// djstp.ini: the parameter file in the program folder (apppath + "djstp.ini").
//
// Nobody creates it with default values: a missing file, section or key reads as the
// reader's default, and the file comes into being with the first write (the setup
// dialog's OK writes every key it holds; the help window writes [hint]). Sections
// value_<language> and area are kept by hand. <language> is the data module's
// `language` ("gb" or "big5"); all other sections serve both languages.
// Integers are decimal (hexadecimal "0x.." or "$.." is read too), Booleans "1"/"0",
// colours signed 32-bit numbers (IniColor), font styles bits (bold 1, italic 2,
// underline 4, strike-out 8), character sets Windows numbers 0..255, font sizes points.
//
// [speed]
//   speed_notice        int ms    scroll timer of the notice (setup 5..10000; 200)
//   speed_sub           int ms    subtitle timer timerunwth (setup 3..1000; 200)
// [number]              masking of numbers on the notice
//   num_replace_value   text      masking character (setup: at most one; "*")
//   num_replace_str3    text      num_replace_value repeated num_result_sum times,
//                                 written on each save, read by the notice
//   num_result_open     bool      masking on (off)
//   num_result_start    int       first masked position, from 1 (1..100; 1)
//   num_result_sum      int       count of masked characters (1..100; 3)
// [sound]
//   sound_dj            path      redemption sound (.wav), stored relative to the
//                                 program folder when inside it ("sound\bell.wav")
//   sound_nt            path      notice sound (.mp3), stored the same way
// [verify]
//   value               text      verify rule (VerifyRule.h) ("")
//   multi               bool      one verify code may serve several redemptions (on)
// [win_<language>]      title text and the notice's three fonts
//   note_title          text      notice title ("中 獎 通 告")
//   note_name, note_charset, note_style, note_color, note_size      title font
//                                 (absent: the title's design font, style 0)
//   level_name, level_charset, level_style, level_color, level_size level headers
//   num_name, num_charset, num_style, num_color, num_size           number labels
//                                 (sizes 3..180; absent: "MS Serif", black, 11
//                                 points, style 0)
// [win_eft_note], [win_eft_level], [win_eft_num]
//                       text effects of title, headers, numbers: the twenty keys of
//                       TextEffectSettings
// [win]                 layout of the notice
//   lvl_lv, lvl_jp, lvl_qty  bool level name / prize name / quantity in the headers
//                                 (on, on, on)
//   num_qty             int       number labels per row (2..180; 2)
//   num_prefix          int       0 none, 1 position among all, 2 position within the
//                                 level, -1 nothing chosen (0)
//   bg_level, bg_nums, bg_numd  colour  background of headers, odd and even numbers (black)
//   bg_trant            bool      labels transparent (on)
//   height_note         int px    title panel (30..150; 65)
//   height_level, height_num, height_img  int px (3..180; 50)
//   time                int       1 show in a loop, 2 run once (1)
//   win_gauge           int px    left and right margin (0..200; 5)
//   win_distance        int px    gap taken from each number label (1..100; 1)
// [value_<language>]    (kept by hand)
//   value_edt_unit      text      word after the quantity in a level header
//   value_edt_jiangpin  text      word before the prize name in a level header
// [area]                (kept by hand)
//   area_picwin         bool      draw the number text over photos
// [hint]
//   hint_help_add       bool      show the help window after a project is created (on)
//
// The structs below read and write one section each. Their initial values, given in
// brackets above, are what the notice uses for a key that is not stored, and the setup
// dialog shows them for such a key: its OK without changes leaves the notice as it was.
// load() reads every key with the current value as default (except where noted).
// save() writes the keys in the order above.
namespace Djstp {

inline constexpr QLatin1String fileName{"djstp.ini"};

inline constexpr QLatin1String speedSection{"speed"};
inline constexpr QLatin1String numberSection{"number"};
inline constexpr QLatin1String soundSection{"sound"};
inline constexpr QLatin1String verifySection{"verify"};
inline constexpr QLatin1String eftNoteSection{"win_eft_note"};
inline constexpr QLatin1String eftLevelSection{"win_eft_level"};
inline constexpr QLatin1String eftNumSection{"win_eft_num"};
inline constexpr QLatin1String winSection{"win"};
inline constexpr QLatin1String areaSection{"area"};
inline constexpr QLatin1String hintSection{"hint"};

// The range the setup dialog's control allows for an integer key. Every reader brings a
// value it reads from the file into its key's range, so that a hand-edited value (a speed
// of 0, a height of two thousand million) cannot run the program flat out or overflow
// its arithmetic; an absent or unreadable key keeps the reader's own default.
struct Range {
    int lo;
    int hi;
    int bound(int v) const { return v < lo ? lo : (v > hi ? hi : v); }
};
namespace Ranges {
inline constexpr Range speed_notice{5, 10000};
inline constexpr Range speed_sub{3, 1000};
inline constexpr Range num_result_start{1, 100};
inline constexpr Range num_result_sum{1, 100};
inline constexpr Range font_size{3, 180};
inline constexpr Range num_qty{2, 180}; // down to the notice's own default
inline constexpr Range num_prefix{-1, 2};
inline constexpr Range height_note{30, 150};
inline constexpr Range height_row{3, 180}; // height_level, height_num, height_img
inline constexpr Range win_gauge{0, 200};
inline constexpr Range win_distance{1, 100};
} // namespace Ranges

// An integer key brought into `range`; `def` (which may lie outside it) when the key is
// absent or no number.
int readInteger(const IniFile& ini, const QString& section, const QString& key, int def, Range range);
// A font's five keys (IniValues::readFont) with its size brought into the font sizes'
// range.
IniFont readFont(const IniFile& ini, const QString& section, const QString& prefix, const IniFont& def);

// The notice title's design: its caption and its font (Kai, Big5, bold, red, 35 points).
QString noticeTitle();
IniFont noticeTitleFont();
// The notice window's own font, the headers' and numbers' font when none is stored.
IniFont noticeFont();
// The title's design font with style 0: what an absent note_style leaves.
IniFont plainTitleFont();

// apppath + "djstp.ini" (apppath ends with "/").
QString path(const QString& apppath);
// "win_" + language, "value_" + language.
QString winLanguageSection(const QString& language);
QString valueLanguageSection(const QString& language);

struct Speed {
    int speed_notice = 200;
    int speed_sub = 200;
    void load(const IniFile& ini);
    void save(IniFile& ini) const; // speed_sub first, then speed_notice
};

struct Number {
    QString num_replace_value = QStringLiteral("*");
    QString num_replace_str3 = QStringLiteral("*"); // as read; save() writes maskText()
    bool num_result_open = false;
    int num_result_start = 1;
    int num_result_sum = 3;
    // num_replace_value repeated num_result_sum times; empty when the count is 0 or less.
    QString maskText() const;
    void load(const IniFile& ini);
    void save(IniFile& ini) const;
};

struct Sound {
    QString sound_dj;
    QString sound_nt;
    void load(const IniFile& ini);
    void save(IniFile& ini) const;
};

struct Verify {
    QString value;
    bool multi = true;
    void load(const IniFile& ini); // defaults always "" and true
    void save(IniFile& ini) const;
};

// [win_<language>].
struct WinFonts {
    QString note_title = noticeTitle();
    IniFont note = plainTitleFont();
    IniFont level = noticeFont();
    IniFont num = noticeFont();
    // The style keys default to 0; the other font keys to the current font.
    void load(const IniFile& ini, const QString& language);
    void save(IniFile& ini, const QString& language) const;
};

// [win].
struct Win {
    bool lvl_lv = true;
    bool lvl_jp = true;
    bool lvl_qty = true;
    int num_qty = 2;
    int num_prefix = 0;
    IniColor bg_level{0};
    IniColor bg_nums{0};
    IniColor bg_numd{0};
    bool bg_trant = true;
    int height_note = 65;
    int height_level = 50;
    int height_num = 50;
    int height_img = 50;
    int time = 1;
    int win_gauge = 5;
    int win_distance = 1;
    void load(const IniFile& ini); // time defaults always to 1
    void save(IniFile& ini) const;
    // num_prefix as text, for a reader that goes by its first character.
    static QString readPrefixText(const IniFile& ini, const QString& def);
};

// [value_<language>], read only.
struct Words {
    QString value_edt_unit;
    QString value_edt_jiangpin;
    void load(const IniFile& ini, const QString& language);
};

// [area], read only.
struct Area {
    bool area_picwin = true;
    void load(const IniFile& ini);
};

// [hint]; the help window writes it.
struct Hint {
    bool hint_help_add = true;
    void load(const IniFile& ini);
    void save(IniFile& ini) const;
};

// Everything the setup dialog holds, loaded and saved as a whole; save() writes the
// sections in the order speed, number, sound, verify, win_<language>, the three
// effect sections, win.
struct Setup {
    Speed speed;
    Number number;
    Sound sound;
    Verify verify;
    WinFonts fonts;
    TextEffectSettings noteEffect;
    TextEffectSettings levelEffect;
    TextEffectSettings numEffect;
    Win win;
    void load(const IniFile& ini, const QString& language);
    void save(IniFile& ini, const QString& language) const;
};

} // namespace Djstp
