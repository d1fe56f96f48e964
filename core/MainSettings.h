#pragma once

#include "IniFile.h"

#include <QString>

// The main window's settings fields loaded from djstp.ini (see Djstp.h), and the
// values that the load gives to three of its controls. Until the first load all are
// empty, zero or false, as in a newly made main window.
struct MainSettings {
    bool hinthelpadd = false; // show the help window after a project is created
    int noticespeed = 0;      // ms, interval of the notice's scroll timer
    bool soundopen = false;   // the sound is on (mirrored by the button dbbsoundopen)
    QString verifyvalue;      // the verify rule (VerifyRule.h)
    bool verifymulti = false; // one verify code may serve several redemptions
    QString sounddj;          // redemption sound, stored path
    QString soundnt;          // notice sound, stored path

    // For the controls: the interval of timerunwth and the font name and character
    // set of the subtitle label lblwinhint (its size, colour and style stay).
    int subtitleinterval = 0;
    QString subtitlefontname;
    int subtitlecharset = 0;
};

// The main window's own font, the default of the subtitle label's font.
struct MainWindowFont {
    QString name;
    int charset = 1;
};

// Loads the fields from `djstp` (apppath + "djstp.ini", opened by the caller; reading
// never creates it), with the fonts of section win_<language>, and switches the sound
// on: soundopen is true after every load. The speeds are brought into the setup dialog's
// ranges (Djstp::Ranges). Absent keys give: noticespeed 200,
// subtitle interval 200, both sounds "", verify rule "", verifymulti true,
// hinthelpadd true, the subtitle font `own`.
void LoadMainSettings(const IniFile& djstp, const QString& language, const MainWindowFont& own,
                      MainSettings* s);
