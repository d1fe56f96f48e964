#pragma once

#include <QString>

#include <functional>

class Query;
class TFmain;

// The main window's project actions: new project, properties, project management,
// data clear, and making a project current. The main window's action handlers call
// these with itself.

// What the project actions need of the main window's own fields. The main window
// fills these once; while one is unset:
//   setSubtitleText  the text is only kept in lastSubtitleText();
//   subtitlesOff     the strip "panwin" is hidden, the timer "timerunwth" stopped and
//                    the action "at_subtitleopen" unchecked, where the window has them;
//   hintHelpAdd      answers false.
struct MainWindowHooks {
    std::function<void(TFmain*, const QString&)> setSubtitleText; // subtitletext :=
    std::function<void(TFmain*)> subtitlesOff;                    // as the subtitle switch turns them off
    std::function<bool(TFmain*)> hintHelpAdd;                     // show help after a new project
};
MainWindowHooks& mainWindowHooks();

// New project (Ctrl+N): "ADMIN" only; asks, numbers the key and shows the project panel.
void at_file_itemnewExecute(TFmain* main);
// Project properties: "ADMIN" only; the project panel filled from the current project.
void at_file_itemedtExecute(TFmain* main);
// Project management (Ctrl+O): the dialog TFitemmana; its open button makes the chosen
// project current.
void at_file_itemmagExecute(TFmain* main);
// Data clear: "ADMIN" only; deletes the current project's winners and redemption records.
void at_help_clearExecute(TFmain* main);

// Makes the project whose key is in Fdata->itemfile the current one: its folders, the
// project queries, status-bar panels 0 and 1, the subtitle text, subtitles off, and
// every child window closed.
void OpenCurrentItem(TFmain* main);

// The subtitle line of the current project's row in `qy_dj_item` (empty without a row).
QString subtitleTextOf(const Query* qy_dj_item);
// The subtitle line the last OpenCurrentItem built.
QString lastSubtitleText();

// The confirmation code of destructive actions: asks the user to type back a random
// four-digit code. False when the answer is empty or cancelled (nothing shown) or wrong
// (message "0017" shown); the caller then ends quietly.
bool ConfirmCode();

// Registers the project actions and the setup dialog against the main window's actions (done
// by the program's start).
void registerProjectActions();

// The caption of the main window's action `name`, or `fallback` when it has none.
QString actionCaption(TFmain* main, const QString& name, const QString& fallback);
