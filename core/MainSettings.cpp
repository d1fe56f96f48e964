#include "MainSettings.h"

#include "Djstp.h"

void LoadMainSettings(const IniFile& djstp, const QString& language, const MainWindowFont& own,
                      MainSettings* s) {
    const IniFile::Snapshot once(djstp);
    // A hand-edited speed of 0 or less would run a timer flat out: the speeds are kept
    // within the setup dialog's ranges.
    s->noticespeed = Djstp::readInteger(djstp, Djstp::speedSection, QStringLiteral("speed_notice"), 200,
                                        Djstp::Ranges::speed_notice);
    s->subtitleinterval = Djstp::readInteger(djstp, Djstp::speedSection, QStringLiteral("speed_sub"), 200,
                                             Djstp::Ranges::speed_sub);
    s->soundnt = djstp.readString(Djstp::soundSection, QStringLiteral("sound_nt"), QString());
    s->sounddj = djstp.readString(Djstp::soundSection, QStringLiteral("sound_dj"), QString());
    s->verifyvalue = djstp.readString(Djstp::verifySection, QStringLiteral("value"), QString());
    s->verifymulti = djstp.readBool(Djstp::verifySection, QStringLiteral("multi"), true);
    s->hinthelpadd = djstp.readBool(Djstp::hintSection, QStringLiteral("hint_help_add"), true);
    const QString win = Djstp::winLanguageSection(language);
    s->subtitlefontname = djstp.readString(win, QStringLiteral("note_name"), own.name);
    s->subtitlecharset = IniValues::readCharset(djstp, win, QStringLiteral("note_charset"), own.charset);
    // Every load switches the sound on, also after the user switched it off.
    s->soundopen = true;
}
