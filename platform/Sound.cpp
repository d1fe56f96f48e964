#include "Sound.h"

#include "BoundedFile.h"
#include "SoundOutput.h"

#include <QApplication>
#include <QFileInfo>

namespace Sound {
namespace {

// Far above any sound the program plays (minutes of MP3 take a few MB): a larger file is
// refused unread.
constexpr qint64 kMaxSoundFileBytes = qint64(64) << 20;

struct State {
    bool recording = false;
    QStringList recorded;
    bool looping = false;
};

State& state() {
    static State s;
    return s;
}

// The bytes of a sound file. Only a regular file of bounded size is read, so a pipe or a
// device named as a sound never holds up the program.
bool readSound(const QString& file, QByteArray* bytes, QString* why = nullptr) {
    return !file.isEmpty() && BoundedFile::read(file, kMaxSoundFileBytes, bytes, why) && !bytes->isEmpty();
}

// The bytes of a sound about to be played; a file that cannot be read is said in the log.
bool readToPlay(const QString& file, QByteArray* bytes) {
    QString why;
    if (readSound(file, bytes, &why))
        return true;
    qWarning("Sound: %s cannot be played: %s", qPrintable(file), qPrintable(why));
    return false;
}

} // namespace

void playOnce(const QString& file) {
    State& s = state();
    if (s.recording) {
        s.recorded << QStringLiteral("once:") + file;
        return;
    }
    QByteArray bytes;
    if (!readToPlay(file, &bytes)) {
        QApplication::beep();
        return;
    }
    SoundOutput::playOnce(QFileInfo(file).absoluteFilePath(), bytes);
}

void loop(const QString& file) {
    State& s = state();
    if (s.recording) {
        s.recorded << QStringLiteral("loop:") + file;
        s.looping = true;
        return;
    }
    stop();
    QByteArray bytes;
    if (!readToPlay(file, &bytes))
        return;
    SoundOutput::loop(QFileInfo(file).absoluteFilePath(), bytes);
    s.looping = true;
}

void stop() {
    State& s = state();
    if (s.recording) {
        s.recorded << QStringLiteral("stop");
        s.looping = false;
        return;
    }
    if (s.looping)
        SoundOutput::stopLoop();
    s.looping = false;
}

bool isPlayable(const QString& file) {
    // The kind of a sound is in its first bytes: the rest is read only when it is played.
    QByteArray head;
    if (file.isEmpty() || !BoundedFile::readHead(file, kMaxSoundFileBytes, 12, &head))
        return false;
    if (head.size() < 4)
        return false;
    if (head.startsWith("RIFF"))
        return head.size() >= 12 && head.mid(8, 4) == "WAVE";
    if (head.startsWith("ID3") || head.startsWith("OggS") || head.startsWith("fLaC"))
        return true;
    // An MPEG audio frame: eleven set sync bits.
    const auto b0 = static_cast<unsigned char>(head[0]);
    const auto b1 = static_cast<unsigned char>(head[1]);
    return b0 == 0xFF && (b1 & 0xE0) == 0xE0;
}

bool isLooping() {
    return state().looping;
}

void setRecording(bool on) {
    state().recording = on;
}

const QStringList& recorded() {
    return state().recorded;
}

void clearRecorded() {
    state().recorded.clear();
}

} // namespace Sound
