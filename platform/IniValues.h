#pragma once

#include "IniFile.h"

#include <QColor>
#include <QFont>
#include <QString>

// Typed values of the system's INI files beyond the plain integers, Booleans and
// texts of IniFile: colours, font styles, character sets and whole fonts.

// A colour as the INI files store it: a signed 32-bit number written in decimal.
// 0x00BBGGRR is the colour of those red, green and blue bytes. A system colour
// (high byte 0xFF, low byte its Windows index, e.g. 0xFF000008 the window-text
// colour) is written as a negative number; it shows as the matching colour of the
// application palette and keeps its stored number when written back unchanged.
class IniColor {
public:
    static constexpr int WindowText = -16777208; // 0xFF000008
    static constexpr int None = 0x1FFFFFFF;      // no colour: shows transparent
    static constexpr int Default = 0x20000000;   // the owner's default colour

    IniColor() = default;
    explicit constexpr IniColor(int raw) : raw_(raw) {}
    // The 0x00BBGGRR value of `c` (its alpha is dropped).
    static IniColor fromRgb(const QColor& c);
    // `c` as stored: `previous` when it already shows as `c` (a system colour then
    // keeps its number), otherwise the 0x00BBGGRR value of `c`.
    static IniColor fromColor(const QColor& c, IniColor previous);

    int raw() const { return raw_; }
    bool isSystem() const;
    QColor toColor() const;

    bool operator==(IniColor o) const { return raw_ == o.raw_; }
    bool operator!=(IniColor o) const { return raw_ != o.raw_; }

private:
    int raw_ = 0; // black
};

// Font style bits: bold 1, italic 2, underline 4, strike-out 8.
namespace FontStyle {
enum Bits { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
int bitsOf(const QFont& font);
// Sets bold, italic, underline and strike-out of `font` from `bits` (other bits are ignored).
void apply(int bits, QFont* font);
} // namespace FontStyle

// A font as the INI files store it, in five keys named by a prefix:
// <prefix>_name, <prefix>_charset, <prefix>_style, <prefix>_color, <prefix>_size.
struct IniFont {
    QString name;
    int charset = 1; // Windows character set 0..255 (0 ANSI, 1 default, 134 GB2312, 136 Big5)
    int style = 0;   // FontStyle bits
    IniColor color{IniColor::WindowText};
    int size = 8; // points

    // A newly made font: the application's font, character set 1 (default), the
    // window-text system colour.
    static IniFont toolkitDefault();

    // Name, size (when above 0) and style; the character set has no meaning for Qt
    // and the colour is separate.
    QFont toFont() const;
    // Takes name, size and style of `font`; keeps character set and colour.
    void setFont(const QFont& font);

    bool operator==(const IniFont& o) const;
    bool operator!=(const IniFont& o) const { return !(*this == o); }
};

namespace IniValues {

// A colour key; a value that is no number gives `def`.
IniColor readColor(const IniFile& ini, const QString& section, const QString& key, IniColor def);
void writeColor(IniFile& ini, const QString& section, const QString& key, IniColor color);

// A character-set key: 0..255; a value outside that range or no number gives `def`.
int readCharset(const IniFile& ini, const QString& section, const QString& key, int def);

// The five keys of a font, each with the matching part of `def` as default, in the
// order name, charset, style, color, size (also the order of writing).
IniFont readFont(const IniFile& ini, const QString& section, const QString& prefix, const IniFont& def);
void writeFont(IniFile& ini, const QString& section, const QString& prefix, const IniFont& font);

} // namespace IniValues
