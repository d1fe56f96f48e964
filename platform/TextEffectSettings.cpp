#include "TextEffectSettings.h"

#include <QtGlobal>

namespace {

QString key(const char* name) {
    return QLatin1String(name);
}

int readRanged(const IniFile& ini, const QString& section, const char* name, int current, int lo, int hi) {
    return qBound(lo, ini.readInteger(section, key(name), current), hi);
}

// An enumeration key: a value outside 0..hi loads as the first value (0).
int readChoice(const IniFile& ini, const QString& section, const char* name, int current, int hi) {
    const int v = ini.readInteger(section, key(name), current);
    return v >= 0 && v <= hi ? v : 0;
}

} // namespace

void TextEffectSettings::load(const IniFile& ini, const QString& s) {
    alpha = readRanged(ini, s, "Alpha", alpha, 0, kPercent);
    blur = readRanged(ini, s, "Blur", blur, 0, kMaxBlur);
    noise = readRanged(ini, s, "Noise", noise, 0, 255);
    spray = readRanged(ini, s, "Spray", spray, 0, 255);
    angle = readRanged(ini, s, "Angle", angle, -32768, 32767);
    outline = ini.readBool(s, key("Outline"), outline);
    horzMirror = ini.readBool(s, key("HorzMirror"), horzMirror);
    vertMirror = ini.readBool(s, key("VertMirror"), vertMirror);
    shadow = ini.readBool(s, key("Shadow"), shadow);
    shadowAlpha = readRanged(ini, s, "ShadowAlpha", shadowAlpha, 0, kPercent);
    shadowBlur = readRanged(ini, s, "ShadowBlur", shadowBlur, 0, kMaxBlur);
    shadowColor = IniValues::readColor(ini, s, key("ShadowColor"), shadowColor);
    shadowOffsetX = readRanged(ini, s, "ShadowOffsetX", shadowOffsetX, -128, 127);
    shadowOffsetY = readRanged(ini, s, "ShadowOffsetY", shadowOffsetY, -128, 127);
    gradual = ini.readBool(s, key("Gradual"), gradual);
    gradualStartColor = IniValues::readColor(ini, s, key("GradualStartColor"), gradualStartColor);
    gradualEndColor = IniValues::readColor(ini, s, key("GradualEndColor"), gradualEndColor);
    gradualStyle = readChoice(ini, s, "GradualStyle", gradualStyle, CenterToTopBottom);
    texture = ini.readBool(s, key("Texture"), texture);
    textureMode = readChoice(ini, s, "TextureMode", textureMode, Normal);
}

void TextEffectSettings::save(IniFile& ini, const QString& s) const {
    ini.writeInteger(s, key("Alpha"), alpha);
    ini.writeInteger(s, key("Blur"), blur);
    ini.writeInteger(s, key("Noise"), noise);
    ini.writeInteger(s, key("Spray"), spray);
    ini.writeInteger(s, key("Angle"), angle);
    ini.writeBool(s, key("Outline"), outline);
    ini.writeBool(s, key("HorzMirror"), horzMirror);
    ini.writeBool(s, key("VertMirror"), vertMirror);
    ini.writeBool(s, key("Shadow"), shadow);
    ini.writeInteger(s, key("ShadowAlpha"), shadowAlpha);
    ini.writeInteger(s, key("ShadowBlur"), shadowBlur);
    IniValues::writeColor(ini, s, key("ShadowColor"), shadowColor);
    ini.writeInteger(s, key("ShadowOffsetX"), shadowOffsetX);
    ini.writeInteger(s, key("ShadowOffsetY"), shadowOffsetY);
    ini.writeBool(s, key("Gradual"), gradual);
    IniValues::writeColor(ini, s, key("GradualStartColor"), gradualStartColor);
    IniValues::writeColor(ini, s, key("GradualEndColor"), gradualEndColor);
    ini.writeInteger(s, key("GradualStyle"), gradualStyle);
    ini.writeBool(s, key("Texture"), texture);
    ini.writeInteger(s, key("TextureMode"), textureMode);
}

bool TextEffectSettings::operator==(const TextEffectSettings& o) const {
    return alpha == o.alpha && blur == o.blur && noise == o.noise && spray == o.spray && angle == o.angle &&
           outline == o.outline && horzMirror == o.horzMirror && vertMirror == o.vertMirror &&
           shadow == o.shadow && shadowAlpha == o.shadowAlpha && shadowBlur == o.shadowBlur &&
           shadowColor == o.shadowColor && shadowOffsetX == o.shadowOffsetX &&
           shadowOffsetY == o.shadowOffsetY && gradual == o.gradual &&
           gradualStartColor == o.gradualStartColor && gradualEndColor == o.gradualEndColor &&
           gradualStyle == o.gradualStyle && texture == o.texture && textureMode == o.textureMode;
}
