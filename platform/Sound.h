#pragma once

#include <QString>
#include <QStringList>

// Sounds: a short sound played once without waiting (the redemption, a command's chime), a
// longer one looped until stopped (the notice's music). Files are read only when they are
// regular files of bounded size, so a pipe or device named as a sound never holds up the
// program; they are decoded once and played on the audio thread (SoundOutput.h), each one
// heard whole. With no audio device nothing is heard and the program goes on. Tests switch
// on recording: nothing is played and every request is kept in order.
namespace Sound {

// Plays a sound file once, over anything playing. A file that cannot be read plays the
// default beep.
void playOnce(const QString& file);
// Loops a file until stop() or another loop starts.
void loop(const QString& file);
void stop();
bool isLooping();

// Whether `file` is a regular file of bounded size that is not empty and starts like a sound
// the player takes (RIFF/WAVE, an MP3 with an ID3 tag or an MPEG frame, Ogg, FLAC). Callers
// check this before playing, so that a missing or foreign file gets a message naming it
// instead of silence.
bool isPlayable(const QString& file);

// --- recording mode, for tests ---
void setRecording(bool on);
// "once:<file>", "loop:<file>", "stop", in order.
const QStringList& recorded();
void clearRecorded();

} // namespace Sound
