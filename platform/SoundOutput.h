#pragma once

#include <QByteArray>
#include <QString>

// The one audio output of the program, fed on a thread of its own: the window's thread only
// hands over a file's bytes, so a busy window never starves the sound. Each file is decoded
// once (kept while it is unchanged) into 16-bit stereo samples, and every sound playing is
// mixed into one output stream that is opened at the first sound and kept, so a sound never
// waits for a new stream nor cuts off another. With no audio device nothing is heard, a
// warning says so, and the program goes on.
namespace SoundOutput {

// Plays the sound whose file `name` holds `bytes` once, over anything already playing.
void playOnce(const QString& name, const QByteArray& bytes);
// Plays it round and round in place of the loop before, until stopLoop().
void loop(const QString& name, const QByteArray& bytes);
// Ends the loop; sounds played once go on to their end.
void stopLoop();

} // namespace SoundOutput
