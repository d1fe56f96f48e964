#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cmath>

// A sine tone as a 16-bit PCM WAV file of the given rate and channels, for the tests and
// benchmarks that play sounds into a recorded sink. A whole number of cycles makes a seamless
// loop.
inline QByteArray toneWav(int hz, int ms, int rate, int channels) {
    QByteArray samples;
    QDataStream s(&samples, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    const int frames = rate * ms / 1000;
    for (int k = 0; k < frames; ++k) {
        const auto v = static_cast<qint16>(12000 * std::sin(2 * M_PI * hz * k / rate));
        for (int c = 0; c < channels; ++c)
            s << v;
    }
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + samples.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
      << quint16(channels * 2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(samples.size());
    return wav + samples;
}
