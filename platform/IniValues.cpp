#include "IniValues.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

quint32 bits(int raw) {
    return static_cast<quint32>(raw);
}

// The palette colour standing in for a Windows system colour index.
QColor systemColor(int index) {
    const QPalette p = QGuiApplication::palette();
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
        return p.color(QPalette::Button);
    case 1:  // desktop
    case 12: // application workspace
    case 16: // button shadow
        return p.color(QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
    case 27: // gradient of the active caption
    case 29: // menu highlight
        return p.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 28: // gradient of the inactive caption
        return p.color(QPalette::Mid);
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 30: // menu bar
        return p.color(QPalette::Window);
    case 5: // window
        return p.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return p.color(QPalette::Shadow);
    case 7:  // menu text
    case 19: // inactive caption text
        return p.color(QPalette::WindowText);
    case 8: // window text
        return p.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlighted text
        return p.color(QPalette::HighlightedText);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 22: // 3D light
        return p.color(QPalette::Midlight);
    case 23: // tooltip text
        return p.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::ToolTipBase);
    case 26: // hot-tracked item
        return p.color(QPalette::Link);
    default: // no such system colour: black, as Windows gives
        return QColor(0, 0, 0);
    }
}

} // namespace

IniColor IniColor::fromRgb(const QColor& c) {
    const QRgb rgb = c.rgb();
    const quint32 v = static_cast<quint32>(qRed(rgb)) | static_cast<quint32>(qGreen(rgb)) << 8 |
                      static_cast<quint32>(qBlue(rgb)) << 16;
    return IniColor(static_cast<int>(v));
}

IniColor IniColor::fromColor(const QColor& c, IniColor previous) {
    if (previous.toColor().rgba() == c.rgba())
        return previous;
    return fromRgb(c);
}

bool IniColor::isSystem() const {
    return (bits(raw_) >> 24) == 0xFF;
}

QColor IniColor::toColor() const {
    if (isSystem())
        return systemColor(static_cast<int>(bits(raw_) & 0xFF));
    if (raw_ == None)
        return QColor(Qt::transparent);
    if (raw_ == Default)
        return QGuiApplication::palette().color(QPalette::Window);
    // Other high bytes (palette-relative colours) use the low three bytes, as Windows does.
    const quint32 v = bits(raw_);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

int FontStyle::bitsOf(const QFont& font) {
    int b = 0;
    if (font.bold())
        b |= Bold;
    if (font.italic())
        b |= Italic;
    if (font.underline())
        b |= Underline;
    if (font.strikeOut())
        b |= StrikeOut;
    return b;
}

void FontStyle::apply(int bits, QFont* font) {
    font->setBold((bits & Bold) != 0);
    font->setItalic((bits & Italic) != 0);
    font->setUnderline((bits & Underline) != 0);
    font->setStrikeOut((bits & StrikeOut) != 0);
}

IniFont IniFont::toolkitDefault() {
    const QFont f;
    IniFont out;
    out.name = f.family();
    if (f.pointSize() > 0)
        out.size = f.pointSize();
    return out;
}

QFont IniFont::toFont() const {
    QFont f(name);
    if (size > 0)
        f.setPointSize(size);
    FontStyle::apply(style, &f);
    return f;
}

void IniFont::setFont(const QFont& font) {
    name = font.family();
    if (font.pointSize() > 0)
        size = font.pointSize();
    style = FontStyle::bitsOf(font);
}

bool IniFont::operator==(const IniFont& o) const {
    return name == o.name && charset == o.charset && style == o.style && color == o.color && size == o.size;
}

IniColor IniValues::readColor(const IniFile& ini, const QString& section, const QString& key, IniColor def) {
    return IniColor(ini.readInteger(section, key, def.raw()));
}

void IniValues::writeColor(IniFile& ini, const QString& section, const QString& key, IniColor color) {
    ini.writeInteger(section, key, color.raw());
}

int IniValues::readCharset(const IniFile& ini, const QString& section, const QString& key, int def) {
    const int v = ini.readInteger(section, key, def);
    return v >= 0 && v <= 255 ? v : def;
}

namespace {
QString fontKey(const QString& prefix, const char* part) {
    return prefix + QLatin1Char('_') + QLatin1String(part);
}
} // namespace

IniFont IniValues::readFont(const IniFile& ini, const QString& section, const QString& prefix,
                            const IniFont& def) {
    IniFont f;
    f.name = ini.readString(section, fontKey(prefix, "name"), def.name);
    f.charset = readCharset(ini, section, fontKey(prefix, "charset"), def.charset);
    f.style = ini.readInteger(section, fontKey(prefix, "style"), def.style);
    f.color = readColor(ini, section, fontKey(prefix, "color"), def.color);
    f.size = ini.readInteger(section, fontKey(prefix, "size"), def.size);
    return f;
}

void IniValues::writeFont(IniFile& ini, const QString& section, const QString& prefix, const IniFont& font) {
    ini.writeString(section, fontKey(prefix, "name"), font.name);
    ini.writeInteger(section, fontKey(prefix, "charset"), font.charset);
    ini.writeInteger(section, fontKey(prefix, "style"), font.style);
    writeColor(ini, section, fontKey(prefix, "color"), font.color);
    ini.writeInteger(section, fontKey(prefix, "size"), font.size);
}
