#include "Sound.h"

#include <QApplication>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace Sound {
namespace {

// The decoded samples of one file, read without end: past the last sample reading goes
// on at the first, so the loop has no seam. While the file is still being decoded a read
// returns what there is.
class SampleLoop : public QIODevice {
public:
    QString file;
    QDateTime modified;
    qint64 size = -1;
    QByteArray samples;
    bool complete = false;

    // Whether this holds all of `info` as it is on disk now.
    bool holds(const QFileInfo& info) const {
        return complete && !samples.isEmpty() && file == info.absoluteFilePath() && size == info.size() &&
               modified == info.lastModified();
    }
    void restart() { at_ = 0; }
    void reset(const QFileInfo& info) {
        file = info.absoluteFilePath();
        modified = info.lastModified();
        size = info.size();
        samples.clear();
        complete = false;
        at_ = 0;
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return !complete && at_ >= samples.size(); }
    qint64 bytesAvailable() const override {
        // A whole loop is always there once the file is decoded.
        const qint64 ahead = complete ? samples.size() : samples.size() - at_;
        return ahead + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* out, qint64 max) override {
        qint64 done = 0;
        while (done < max && !samples.isEmpty()) {
            if (at_ >= samples.size()) {
                if (!complete)
                    break;
                at_ = 0;
            }
            const qint64 n = qMin(max - done, samples.size() - at_);
            std::memcpy(out + done, samples.constData() + at_, static_cast<size_t>(n));
            at_ += n;
            done += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 at_ = 0;
};

// The endless loop: the file is decoded once (GStreamer) into 16-bit stereo samples and
// those are played round and round through an audio sink (PulseAudio). Playing the same
// unchanged file again starts at once from the kept samples.
struct Looper {
    SampleLoop samples;
    QPointer<QAudioDecoder> decoder;
    QPointer<QAudioSink> sink;
    bool looping = false;

    static QAudioFormat format() {
        QAudioFormat f;
        f.setSampleRate(44100);
        f.setChannelCount(2);
        f.setSampleFormat(QAudioFormat::Int16);
        return f;
    }

    void startSink() {
        if (sink || samples.samples.isEmpty())
            return;
        sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format(), qApp);
        QObject::connect(sink, &QAudioSink::stateChanged, sink, [this](QAudio::State state) {
            // A sink that fails (the sound server went away, the device was lost) is made
            // anew while the loop is meant to go on.
            if (state == QAudio::StoppedState && sink && sink->error() != QAudio::NoError && looping)
                QTimer::singleShot(1000, sink, [this] { remakeSink(); });
        });
        // Unbuffered: a restart reads from the first sample, not from a read-ahead copy.
        if (!samples.isOpen())
            samples.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        sink->start(&samples);
    }

    void remakeSink() {
        if (!looping)
            return;
        dropSink();
        startSink();
    }

    // Stops a sink or decoder and lets it go; it sends nothing more.
    template <typename T>
    static void drop(QPointer<T>& held) {
        T* old = held;
        held = nullptr;
        if (!old)
            return;
        old->disconnect();
        old->stop();
        old->deleteLater();
    }
    void dropSink() { drop(sink); }
    void dropDecoder() { drop(decoder); }

    void decode(const QString& file) {
        decoder = new QAudioDecoder(qApp);
        decoder->setAudioFormat(format());
        QAudioDecoder* d = decoder;
        QObject::connect(d, &QAudioDecoder::bufferReady, d, [this, d] {
            const QAudioBuffer buffer = d->read();
            if (!buffer.isValid())
                return;
            samples.samples.append(buffer.constData<char>(), buffer.byteCount());
            startSink();
        });
        QObject::connect(d, &QAudioDecoder::finished, d, [this] {
            samples.complete = true;
            dropDecoder();
        });
        QObject::connect(d, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), d,
                         [this, d](QAudioDecoder::Error) {
                             qWarning("Sound: cannot decode %s: %s", qPrintable(samples.file),
                                      qPrintable(d->errorString()));
                             samples.reset(QFileInfo());
                             dropDecoder();
                             dropSink();
                         });
        decoder->setSource(QUrl::fromLocalFile(file));
        decoder->start();
    }

    void play(const QString& file) {
        looping = true;
        const QFileInfo info(file);
        if (samples.holds(info)) {
            samples.restart();
            startSink();
            return;
        }
        samples.reset(info);
        decode(file);
    }

    void stop() {
        looping = false;
        dropSink();
        if (decoder) {
            // Half a file is not kept: the next loop decodes it again.
            dropDecoder();
            samples.reset(QFileInfo());
        }
        samples.restart();
    }
};

struct State {
    bool recording = false;
    QStringList recorded;
    QSoundEffect* effect = nullptr;
    Looper looper;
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
    s.looper.play(file);
    s.looping = true;
}

void stop() {
    State& s = state();
    if (s.recording) {
        s.recorded << QStringLiteral("stop");
        s.looping = false;
        return;
    }
    s.looper.stop();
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
