#pragma once

#include "IniValues.h"

#include <QString>

// The values of a text effect (shadow, blur, gradient, outline, alpha, noise, spray,
// mirror, angle, texture), saved to and loaded from a named INI section in twenty
// keys, in this order:
//   Alpha                            integer 0..100 (opacity in percent)
//   Blur                             integer 0..32 (radius in pixels)
//   Noise, Spray                     integers 0..255
//   Angle                            integer -32768..32767 (degrees)
//   Outline, HorzMirror, VertMirror  Booleans
//   Shadow                           Boolean: shadow on
//   ShadowAlpha, ShadowBlur          as Alpha and Blur
//   ShadowColor                      colour
//   ShadowOffsetX, ShadowOffsetY     integers -128..127 (pixels)
//   Gradual                          Boolean: colour gradient on
//   GradualStartColor, GradualEndColor  colours
//   GradualStyle                     integer 0..5 (GradualStyle below)
//   Texture                          Boolean: texture on
//   TextureMode                      integer 0..3 (TextureMode below)
// The texture's picture is not part of the section. Painting lives elsewhere; this
// is the data only.
struct TextEffectSettings {
    // The largest opacity (percent) and blur radius (pixels) the painter uses.
    static constexpr int kPercent = 100;
    static constexpr int kMaxBlur = 32;

    enum GradualStyle {
        LeftToRight = 0,
        RightToLeft = 1,
        TopToBottom = 2,
        BottomToTop = 3,
        CenterToLeftRight = 4,
        CenterToTopBottom = 5,
    };
    enum TextureMode { Tiled = 0, Stretched = 1, Center = 2, Normal = 3 };

    // The values of a new effect.
    int alpha = 100; // opacity of the text in percent
    int blur = 0;
    int noise = 0;
    int spray = 0;
    int angle = 0;
    bool outline = false;
    bool horzMirror = false;
    bool vertMirror = false;
    bool shadow = false;
    int shadowAlpha = 70;
    int shadowBlur = 1;
    IniColor shadowColor{0x00444444};
    int shadowOffsetX = 2;
    int shadowOffsetY = 2;
    bool gradual = false;
    IniColor gradualStartColor{0x00FFFFFF};
    IniColor gradualEndColor{0x00000000};
    int gradualStyle = LeftToRight;
    bool texture = false;
    int textureMode = Tiled;

    // Reads every key with the current value as default. A value outside its range
    // (above) is brought to the nearest end of it; a GradualStyle outside 0..5 or a
    // TextureMode outside 0..3 loads as 0.
    void load(const IniFile& ini, const QString& section);
    // Writes the twenty keys in the order above.
    void save(IniFile& ini, const QString& section) const;

    bool operator==(const TextEffectSettings& o) const;
    bool operator!=(const TextEffectSettings& o) const { return !(*this == o); }
};
