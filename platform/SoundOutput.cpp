#include "SoundOutput.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace SoundOutput {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kFrameBytes = 4; // 16-bit stereo
// A decoded sound is kept up to about a quarter of an hour (160 MB); a longer file plays, or
// loops over, its first quarter of an hour.
constexpr qint64 kMaxDecodedBytes = qint64(15) * 60 * kSampleRate * kFrameBytes;
// Decoded files kept for their next play besides those playing.
constexpr int kKeptSounds = 4;
// What the output holds ahead of what is heard: a new sound is heard within it, and the audio
// thread may be held up this long without a gap.
constexpr int kOutputBufferMs = 200;
// How often the output is topped up.
constexpr int kFeedMs = 10;

QAudioFormat outputFormat() {
    QAudioFormat f;
    f.setSampleRate(kSampleRate);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

// One file's samples, as far as decoded; complete once the decoder has finished or failed.
struct Decoded {
    QByteArray source; // the file's bytes: an unchanged file is not decoded again
    QByteArray samples;
    bool complete = false;
    QPointer<QAudioDecoder> decoder;
    quint64 lastUsed = 0;

    ~Decoded() { finish(); }
    void finish() {
        complete = true;
        if (QAudioDecoder* d = decoder) {
            decoder = nullptr;
            d->disconnect();
            d->stop();
            d->deleteLater();
        }
    }
};
using DecodedPtr = std::shared_ptr<Decoded>;

struct Voice {
    DecodedPtr sound;
    qint64 at = 0;
};

qint16 saturated(int v) {
    return static_cast<qint16>(std::clamp(v, -32768, 32767));
}

// Mixes the sounds playing into blocks of the output. Between sounds it gives silence, so the
// output never runs dry: a new sound starts with the next block instead of waiting for a stream.
class Mixer {
public:
    std::vector<Voice> once;
    std::optional<Voice> loop;

    bool plays(const DecodedPtr& sound) const {
        if (loop && loop->sound == sound)
            return true;
        return std::any_of(once.begin(), once.end(), [&](const Voice& v) { return v.sound == sound; });
    }

    // The next `bytes` (whole frames) of the output.
    QByteArray next(qint64 bytes) {
        QByteArray block(bytes, '\0');
        auto* mix = reinterpret_cast<qint16*>(block.data());
        if (loop)
            mixIn(*loop, mix, bytes, true);
        for (auto it = once.begin(); it != once.end();) {
            mixIn(*it, mix, bytes, false);
            if (it->sound->complete && it->at >= it->sound->samples.size())
                it = once.erase(it);
            else
                ++it;
        }
        return block;
    }

private:
    // Adds the voice's next samples; a sound still being decoded adds what there is.
    static void mixIn(Voice& voice, qint16* mix, qint64 bytes, bool loops) {
        const QByteArray& samples = voice.sound->samples;
        qint64 done = 0;
        while (done < bytes) {
            if (voice.at >= samples.size()) {
                if (!loops || !voice.sound->complete || samples.isEmpty())
                    return;
                voice.at = 0;
            }
            const qint64 n = std::min(bytes - done, samples.size() - voice.at);
            const auto* in = reinterpret_cast<const qint16*>(samples.constData() + voice.at);
            qint16* to = mix + done / 2;
            for (qint64 k = 0; k < n / 2; ++k)
                to[k] = saturated(to[k] + in[k]);
            voice.at += n;
            done += n;
        }
    }
};

// Lives on the audio thread: the decoders, the mixer and the kept output.
class Engine : public QObject {
public:
    void play(const QString& name, const QByteArray& bytes, bool loops) {
        const DecodedPtr sound = decoded(name, bytes);
        if (loops)
            wantLoop_ = Voice{sound, 0};
        if (!openOutput())
            return;
        if (loops)
            mixer_.loop = wantLoop_;
        else
            mixer_.once.push_back(Voice{sound, 0});
    }

    void stopLoop() {
        wantLoop_.reset();
        mixer_.loop.reset();
    }

    // Closes the output and the decoders, on the audio thread, before it ends.
    void close() {
        delete feeder_;
        feeder_ = nullptr;
        delete sink_;
        mixer_.once.clear();
        mixer_.loop.reset();
        wantLoop_.reset();
        sounds_.clear();
        qDeleteAll(findChildren<QAudioDecoder*>());
    }

private:
    DecodedPtr decoded(const QString& name, const QByteArray& bytes) {
        DecodedPtr sound = sounds_.value(name);
        if (!sound || sound->source != bytes) {
            sound = decode(bytes);
            sounds_.insert(name, sound);
        }
        sound->lastUsed = ++uses_;
        forgetUnused();
        return sound;
    }

    // Decodes from the bytes in memory, never from the file: the decoder reads nothing else.
    DecodedPtr decode(const QByteArray& bytes) {
        auto sound = std::make_shared<Decoded>();
        sound->source = bytes;
        auto* decoder = new QAudioDecoder(this);
        auto* source = new QBuffer(decoder);
        source->setData(bytes);
        source->open(QIODevice::ReadOnly);
        decoder->setAudioFormat(outputFormat());
        decoder->setSourceDevice(source);
        const std::weak_ptr<Decoded> weak = sound;
        connect(decoder, &QAudioDecoder::bufferReady, decoder, [decoder, weak] {
            const QAudioBuffer buffer = decoder->read();
            const DecodedPtr s = weak.lock();
            if (!s || !buffer.isValid())
                return;
            qint64 n = std::min<qint64>(buffer.byteCount(), kMaxDecodedBytes - s->samples.size());
            n -= n % kFrameBytes;
            s->samples.append(buffer.constData<char>(), n);
            if (s->samples.size() + kFrameBytes > kMaxDecodedBytes) {
                qWarning("Sound: a sound longer than %lld minutes plays its first %lld minutes",
                         kMaxDecodedBytes / kFrameBytes / kSampleRate / 60,
                         kMaxDecodedBytes / kFrameBytes / kSampleRate / 60);
                s->finish();
            }
        });
        connect(decoder, &QAudioDecoder::finished, decoder, [weak] {
            if (const DecodedPtr s = weak.lock())
                s->finish();
        });
        connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), decoder,
                [decoder, weak](QAudioDecoder::Error) {
                    qWarning("Sound: cannot decode a sound: %s", qPrintable(decoder->errorString()));
                    if (const DecodedPtr s = weak.lock())
                        s->finish();
                });
        sound->decoder = decoder;
        decoder->start();
        return sound;
    }

    // Lets go of the decoded files used longest ago, except those playing.
    void forgetUnused() {
        while (sounds_.size() > kKeptSounds) {
            auto oldest = sounds_.end();
            for (auto it = sounds_.begin(); it != sounds_.end(); ++it)
                if (!mixer_.plays(it.value()) &&
                    (oldest == sounds_.end() || it.value()->lastUsed < oldest.value()->lastUsed))
                    oldest = it;
            if (oldest == sounds_.end())
                return;
            sounds_.erase(oldest);
        }
    }

    // Opens the output at the first sound and keeps it; false while there is no device.
    bool openOutput() {
        if (sink_)
            return true;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            if (!warnedNoDevice_)
                qWarning("Sound: no audio output device: sounds are not heard");
            warnedNoDevice_ = true;
            return false;
        }
        warnedNoDevice_ = false;
        sink_ = new QAudioSink(device, outputFormat(), this);
        sink_->setBufferSize(outputFormat().bytesForDuration(kOutputBufferMs * 1000));
        connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state != QAudio::StoppedState || !sink_ || sink_->error() == QAudio::NoError)
                return;
            // The sound server went away or the device was lost: the output is opened again at
            // the next sound, and a loop meant to go on tries again after a second.
            qWarning("Sound: the audio output failed (error %d)", int(sink_->error()));
            sink_->disconnect(this);
            sink_->deleteLater();
            sink_ = nullptr;
            mixer_.once.clear();
            mixer_.loop.reset();
            QTimer::singleShot(1000, this, [this] {
                if (wantLoop_ && openOutput())
                    mixer_.loop = wantLoop_;
            });
        });
        output_ = sink_->start();
        if (!feeder_) {
            feeder_ = new QTimer(this);
            feeder_->setTimerType(Qt::PreciseTimer);
            feeder_->setInterval(kFeedMs);
            connect(feeder_, &QTimer::timeout, this, &Engine::feed);
            feeder_->start();
        }
        feed();
        return true;
    }

    // Fills the output's buffer whole: after the thread was held up, it catches up at once.
    void feed() {
        if (!sink_ || !output_)
            return;
        qint64 free = sink_->bytesFree();
        free -= free % kFrameBytes;
        if (free > 0)
            output_->write(mixer_.next(free));
    }

    QHash<QString, DecodedPtr> sounds_;
    quint64 uses_ = 0;
    Mixer mixer_;
    QPointer<QIODevice> output_;
    QTimer* feeder_ = nullptr;
    std::optional<Voice> wantLoop_;
    QPointer<QAudioSink> sink_;
    bool warnedNoDevice_ = false;
};

QThread* audioThread = nullptr;
Engine* engine = nullptr;

// At the program's end: the output and decoders are closed on their thread, which then ends.
// A thread held up by a sound server that does not answer is left behind.
void shutDown() {
    if (!engine)
        return;
    Engine* e = engine;
    engine = nullptr;
    QMetaObject::invokeMethod(
        e,
        [e] {
            e->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (audioThread->wait(3000)) {
        delete e;
        delete audioThread;
    }
    audioThread = nullptr;
}

Engine* started() {
    if (!engine) {
        audioThread = new QThread;
        audioThread->setObjectName(QStringLiteral("sound"));
        engine = new Engine;
        engine->moveToThread(audioThread);
        audioThread->start();
        qAddPostRoutine(shutDown);
    }
    return engine;
}

template <typename Step>
void onAudioThread(Step step) {
    Engine* e = started();
    QMetaObject::invokeMethod(
        e, [e, step] { step(e); }, Qt::QueuedConnection);
}

} // namespace

void playOnce(const QString& name, const QByteArray& bytes) {
    onAudioThread([name, bytes](Engine* e) { e->play(name, bytes, false); });
}

void loop(const QString& name, const QByteArray& bytes) {
    onAudioThread([name, bytes](Engine* e) { e->play(name, bytes, true); });
}

void stopLoop() {
    onAudioThread([](Engine* e) { e->stopLoop(); });
}

} // namespace SoundOutput
