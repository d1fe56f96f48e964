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

// Whether `file` exists, is not empty and starts like a sound the player takes (RIFF/WAVE,
// an MP3 with an ID3 tag or an MPEG frame, Ogg, FLAC). Callers check this before playing,
// so that a missing or foreign file gets a message naming it instead of silence.
bool isPlayable(const QString& file);

// --- recording mode, for tests ---
void setRecording(bool on);
// "once:<file>", "loop:<file>", "stop", in order.
const QStringList& recorded();
void clearRecorded();

} // namespace Sound
