#include "Sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace Sound {
namespace {

struct State {
    bool recording = false;
    QStringList recorded;
    QSoundEffect* effect = nullptr;
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;
    bool looping = false;
};

State& state() {
    static State s;
    return s;
}

bool haveAudio() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace

void playOnce(const QString& file) {
    State& s = state();
    if (s.recording) {
        s.recorded << QStringLiteral("once:") + file;
        return;
    }
    if (!QFileInfo::exists(file)) {
        QApplication::beep();
        return;
    }
    if (!haveAudio())
        return;
    if (!s.effect)
        s.effect = new QSoundEffect(qApp);
    s.effect->stop();
    s.effect->setSource(QUrl::fromLocalFile(file));
    s.effect->play();
}

void loop(const QString& file) {
    State& s = state();
    if (s.recording) {
        s.recorded << QStringLiteral("loop:") + file;
        s.looping = true;
        return;
    }
    stop();
    if (!QFileInfo::exists(file) || !haveAudio())
        return;
    if (!s.player) {
        s.player = new QMediaPlayer(qApp);
        s.output = new QAudioOutput(s.player);
        s.player->setAudioOutput(s.output);
        // Should a backend end the file despite the endless loop, start it again from
        // the beginning, as long as the loop has not been stopped.
        QObject::connect(s.player, &QMediaPlayer::mediaStatusChanged, s.player,
                         [](QMediaPlayer::MediaStatus st) {
                             State& now = state();
                             if (st == QMediaPlayer::EndOfMedia && now.looping) {
                                 now.player->setPosition(0);
                                 now.player->play();
                             }
                         });
    }
    s.player->setSource(QUrl::fromLocalFile(file));
    s.player->setLoops(QMediaPlayer::Infinite);
    s.player->play();
    s.looping = true;
}

void stop() {
    State& s = state();
    if (s.recording) {
        s.recorded << QStringLiteral("stop");
        s.looping = false;
        return;
    }
    if (s.player)
        s.player->stop();
    s.looping = false;
}

bool isPlayable(const QString& file) {
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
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
