#pragma once

#include <QString>
#include <QStringList>

// Sounds: a WAV played once without waiting, an MP3 (or any file) looped until stopped.
// With no audio device nothing is heard and the program goes on. Tests switch on
// recording: nothing is played and every request is kept in order.
namespace Sound {

// Plays a WAV file once, asynchronously. A missing file plays the default beep.
void playOnce(const QString& file);
// Loops a file until stop() or another loop starts.
void loop(const QString& file);
void stop();
bool isLooping();

// --- recording mode, for tests ---
void setRecording(bool on);
// "once:<file>", "loop:<file>", "stop", in order.
const QStringList& recorded();
void clearRecorded();

} // namespace Sound
