#pragma once

#include <QString>

// The main window's notice actions: opening the notice through its filter, closing it,
// the sound switch and the looping notice sound. The notice's own state (whether it is open,
// the caption of its batch) lives here; the sound switch, the notice's speed and its sound
// file are the main window's settings.
namespace NoticeControl {

// The winners the notice shows, as the filter chose them.
enum class WinnerChoice {
    All,   // every winner of the project
    Level, // the winners of one prize level
    Batch, // the winners of one draw batch
};

// The notice sound: stopped, or looping the notice's sound file.
enum class NoticeSound { Stop, Loop };

// Whether the notice is open: from its opening until its close steps have run.
bool isOpen();
// The one draw batch the notice shows, as text; empty unless one batch was chosen.
QString batch();
// Tests: marks the notice open or closed without a window.
void setOpen(bool open);

// Ctrl+PgUp: reloads the prize list; when no notice is open, asks the filter and opens
// the notice full screen over the chosen winners, hides the mouse cursor and starts the
// notice sound when sound is on.
void at_noticeopenExecute();
// Ctrl+PgDn: closes an open notice, stops its sound and shows the mouse cursor again.
void at_noticecloseExecute();
// Esc: while the notice is open, runs the main window's action that closes it.
void at_fullcloseExecute();
// The close steps without closing the window: the notice runs them when it leaves the
// screen another way (Alt+F4, minimised). Nothing happens when no notice is open.
void noticeClosed();
// Ctrl+H: sound off (stops the notice sound) or on (starts it while the notice is open).
void at_soundopenExecute();

// Opens the data module's winners query on `choice`: all winners of the project, those of
// prize level `level` (its jx_index) or those of draw batch `batch`, which batch() then names
// (the notice's headers name it with each run's own level and count).
void OpenWinnerQuery(WinnerChoice choice, const QString& level, int batch);

// Stops the notice sound; Loop then starts the notice sound file in an endless loop. A
// sound file that is set but cannot be played is named in a message and the notice goes
// on silently (the message is not shown while the notice is on the screen); with no file
// set nothing plays.
void PlayNoticeSound(NoticeSound sound);

} // namespace NoticeControl
