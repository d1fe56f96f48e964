#include "Djstp.h"

namespace Djstp {

namespace {
QString key(const char* name) {
    return QLatin1String(name);
}
} // namespace

int readInteger(const IniFile& ini, const QString& section, const QString& key, int def, Range range) {
    const int v = ini.readInteger(section, key, def);
    return v == def ? def : range.bound(v);
}

IniFont readFont(const IniFile& ini, const QString& section, const QString& prefix, const IniFont& def) {
    IniFont f = IniValues::readFont(ini, section, prefix, def);
    if (f.size != def.size)
        f.size = Ranges::font_size.bound(f.size);
    return f;
}

QString noticeTitle() {
    return QStringLiteral("中 獎 通 告");
}

IniFont noticeTitleFont() {
    IniFont f;
    f.name = QStringLiteral("標楷體");
    f.charset = 136;
    f.style = FontStyle::Bold;
    f.color = IniColor(0x000000FF); // red
    f.size = 35;
    return f;
}

IniFont plainTitleFont() {
    IniFont f = noticeTitleFont();
    f.style = 0;
    return f;
}

IniFont noticeFont() {
    IniFont f;
    f.name = QStringLiteral("MS Serif");
    f.charset = 0;
    f.style = 0;
    f.color = IniColor(0);
    f.size = 11;
    return f;
}

QString path(const QString& apppath) {
    return apppath + fileName;
}

QString winLanguageSection(const QString& language) {
    return QLatin1String("win_") + language;
}

QString valueLanguageSection(const QString& language) {
    return QLatin1String("value_") + language;
}

void Speed::load(const IniFile& ini) {
    speed_notice = readInteger(ini, speedSection, key("speed_notice"), speed_notice, Ranges::speed_notice);
    speed_sub = readInteger(ini, speedSection, key("speed_sub"), speed_sub, Ranges::speed_sub);
}

void Speed::save(IniFile& ini) const {
    ini.writeInteger(speedSection, key("speed_sub"), speed_sub);
    ini.writeInteger(speedSection, key("speed_notice"), speed_notice);
}

QString Number::maskText() const {
    return num_result_sum > 0 ? num_replace_value.repeated(num_result_sum) : QString();
}

void Number::load(const IniFile& ini) {
    num_replace_value = ini.readString(numberSection, key("num_replace_value"), num_replace_value);
    num_replace_str3 = ini.readString(numberSection, key("num_replace_str3"), num_replace_str3);
    num_result_open = ini.readBool(numberSection, key("num_result_open"), num_result_open);
    num_result_start =
        readInteger(ini, numberSection, key("num_result_start"), num_result_start, Ranges::num_result_start);
    num_result_sum =
        readInteger(ini, numberSection, key("num_result_sum"), num_result_sum, Ranges::num_result_sum);
}

void Number::save(IniFile& ini) const {
    ini.writeString(numberSection, key("num_replace_value"), num_replace_value);
    ini.writeString(numberSection, key("num_replace_str3"), maskText());
    ini.writeBool(numberSection, key("num_result_open"), num_result_open);
    ini.writeInteger(numberSection, key("num_result_start"), num_result_start);
    ini.writeInteger(numberSection, key("num_result_sum"), num_result_sum);
}

void Sound::load(const IniFile& ini) {
    sound_dj = ini.readString(soundSection, key("sound_dj"), sound_dj);
    sound_nt = ini.readString(soundSection, key("sound_nt"), sound_nt);
}

void Sound::save(IniFile& ini) const {
    ini.writeString(soundSection, key("sound_dj"), sound_dj);
    ini.writeString(soundSection, key("sound_nt"), sound_nt);
}

void Verify::load(const IniFile& ini) {
    value = ini.readString(verifySection, key("value"), QString());
    multi = ini.readBool(verifySection, key("multi"), true);
}

void Verify::save(IniFile& ini) const {
    ini.writeString(verifySection, key("value"), value);
    ini.writeBool(verifySection, key("multi"), multi);
}

namespace {
IniFont readWinFont(const IniFile& ini, const QString& section, const char* prefix, IniFont current) {
    current.style = 0;
    return readFont(ini, section, key(prefix), current);
}
} // namespace

void WinFonts::load(const IniFile& ini, const QString& language) {
    const QString s = winLanguageSection(language);
    note_title = ini.readString(s, key("note_title"), note_title);
    note = readWinFont(ini, s, "note", note);
    level = readWinFont(ini, s, "level", level);
    num = readWinFont(ini, s, "num", num);
}

void WinFonts::save(IniFile& ini, const QString& language) const {
    const QString s = winLanguageSection(language);
    ini.writeString(s, key("note_title"), note_title);
    IniValues::writeFont(ini, s, key("note"), note);
    IniValues::writeFont(ini, s, key("level"), level);
    IniValues::writeFont(ini, s, key("num"), num);
}

void Win::load(const IniFile& ini) {
    const QString s = winSection;
    lvl_lv = ini.readBool(s, key("lvl_lv"), lvl_lv);
    lvl_jp = ini.readBool(s, key("lvl_jp"), lvl_jp);
    lvl_qty = ini.readBool(s, key("lvl_qty"), lvl_qty);
    num_qty = readInteger(ini, s, key("num_qty"), num_qty, Ranges::num_qty);
    num_prefix = readInteger(ini, s, key("num_prefix"), num_prefix, Ranges::num_prefix);
    bg_level = IniValues::readColor(ini, s, key("bg_level"), bg_level);
    bg_nums = IniValues::readColor(ini, s, key("bg_nums"), bg_nums);
    bg_numd = IniValues::readColor(ini, s, key("bg_numd"), bg_numd);
    bg_trant = ini.readBool(s, key("bg_trant"), bg_trant);
    height_note = readInteger(ini, s, key("height_note"), height_note, Ranges::height_note);
    height_level = readInteger(ini, s, key("height_level"), height_level, Ranges::height_row);
    height_num = readInteger(ini, s, key("height_num"), height_num, Ranges::height_row);
    height_img = readInteger(ini, s, key("height_img"), height_img, Ranges::height_row);
    time = ini.readInteger(s, key("time"), 1);
    win_gauge = readInteger(ini, s, key("win_gauge"), win_gauge, Ranges::win_gauge);
    win_distance = readInteger(ini, s, key("win_distance"), win_distance, Ranges::win_distance);
}

void Win::save(IniFile& ini) const {
    const QString s = winSection;
    ini.writeBool(s, key("lvl_lv"), lvl_lv);
    ini.writeBool(s, key("lvl_jp"), lvl_jp);
    ini.writeBool(s, key("lvl_qty"), lvl_qty);
    ini.writeInteger(s, key("num_qty"), num_qty);
    ini.writeInteger(s, key("num_prefix"), num_prefix);
    IniValues::writeColor(ini, s, key("bg_level"), bg_level);
    IniValues::writeColor(ini, s, key("bg_nums"), bg_nums);
    IniValues::writeColor(ini, s, key("bg_numd"), bg_numd);
    ini.writeBool(s, key("bg_trant"), bg_trant);
    ini.writeInteger(s, key("height_note"), height_note);
    ini.writeInteger(s, key("height_level"), height_level);
    ini.writeInteger(s, key("height_num"), height_num);
    ini.writeInteger(s, key("height_img"), height_img);
    ini.writeInteger(s, key("time"), time);
    ini.writeInteger(s, key("win_gauge"), win_gauge);
    ini.writeInteger(s, key("win_distance"), win_distance);
}

QString Win::readPrefixText(const IniFile& ini, const QString& def) {
    return ini.readString(winSection, key("num_prefix"), def);
}

void Words::load(const IniFile& ini, const QString& language) {
    const QString s = valueLanguageSection(language);
    value_edt_unit = ini.readString(s, key("value_edt_unit"), value_edt_unit);
    value_edt_jiangpin = ini.readString(s, key("value_edt_jiangpin"), value_edt_jiangpin);
}

void Area::load(const IniFile& ini) {
    area_picwin = ini.readBool(areaSection, key("area_picwin"), area_picwin);
}

void Hint::load(const IniFile& ini) {
    hint_help_add = ini.readBool(hintSection, key("hint_help_add"), hint_help_add);
}

void Hint::save(IniFile& ini) const {
    ini.writeBool(hintSection, key("hint_help_add"), hint_help_add);
}

void Setup::load(const IniFile& ini, const QString& language) {
    speed.load(ini);
    number.load(ini);
    sound.load(ini);
    verify.load(ini);
    fonts.load(ini, language);
    noteEffect.load(ini, eftNoteSection);
    levelEffect.load(ini, eftLevelSection);
    numEffect.load(ini, eftNumSection);
    win.load(ini);
}

void Setup::save(IniFile& ini, const QString& language) const {
    speed.save(ini);
    number.save(ini);
    sound.save(ini);
    verify.save(ini);
    fonts.save(ini, language);
    noteEffect.save(ini, eftNoteSection);
    levelEffect.save(ini, eftLevelSection);
    numEffect.save(ini, eftNumSection);
    win.save(ini);
}

} // namespace Djstp
