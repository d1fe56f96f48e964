// The time from a short sound's play() to its first loud sample on the sound server's sink,
// played once a second as at the redemption counter, the file already played once (decoded).
// What is measured includes the recorder's own capture delay (about 10 ms), so it is an upper
// bound. The median, 99th percentile and maximum in milliseconds.
//
// Run it with a sound server whose null sink it records:
//   tests/support/with-null-audio.sh build/bench/bench_sound
#include "BenchTiming.h"
#include "Sound.h"
#include "ToneWav.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Waits while events run, as the program's window does between sounds.
void pause(int ms) {
    const auto t0 = std::chrono::steady_clock::now();
    while (msSince(t0) < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool hasLoudSample(const QByteArray& raw) {
    const auto* v = reinterpret_cast<const qint16*>(raw.constData());
    for (qsizetype k = 0; k < raw.size() / 2; ++k)
        if (std::abs(v[k]) > 2000)
            return true;
    return false;
}

// The milliseconds from `t0` to the first loud sample recorded, or `limit` when none came.
double heardWithin(QProcess& rec, std::chrono::steady_clock::time_point t0, int limit) {
    while (msSince(t0) < limit) {
        QCoreApplication::processEvents();
        rec.waitForReadyRead(2);
        if (hasLoudSample(rec.readAll()))
            return msSince(t0);
    }
    return limit;
}

void BM_PlayToSink(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("MVDJ_NULL_SINK")) {
        state.SkipWithError("run through tests/support/with-null-audio.sh");
        return;
    }
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    QFile f(tone);
    f.open(QIODevice::WriteOnly);
    // A 200 ms tone, mono at 22 050 Hz as the program's own sounds are.
    f.write(toneWav(440, 200, 22050, 1));
    f.close();

    QProcess rec;
    rec.start(QStringLiteral("parec"),
              {QStringLiteral("-d"), qEnvironmentVariable("MVDJ_NULL_SINK") + QStringLiteral(".monitor"),
               QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
               QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=2"),
               QStringLiteral("--latency-msec=5")});
    if (!rec.waitForStarted(3000) || !rec.waitForReadyRead(3000)) {
        state.SkipWithError("parec cannot record the null sink");
        return;
    }
    // The first play opens the output and decodes the file: timed apart, as "first_ms".
    const auto first = std::chrono::steady_clock::now();
    Sound::playOnce(tone);
    state.counters["first_ms"] = heardWithin(rec, first, 5000);
    pause(1000);

    std::vector<double> ms;
    for (auto _ : state) {
        rec.readAll();
        const auto t0 = std::chrono::steady_clock::now();
        Sound::playOnce(tone);
        const double took = heardWithin(rec, t0, 2000);
        state.SetIterationTime(took / 1000);
        ms.push_back(took);
        pause(1000);
    }
    reportPercentiles(state, ms);
    rec.kill();
    rec.waitForFinished(3000);
}

} // namespace

BENCHMARK(BM_PlayToSink)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
