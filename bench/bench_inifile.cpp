// Reading a window-text file key by key: every read looks at the file as it is on disk.
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A file of `sections` sections of 40 keys each, as the window-text file of a full run.
QString makeFile(const QTemporaryDir& dir, int sections) {
    const QString path = dir.filePath(QStringLiteral("djpk_gb.ini"));
    QByteArray text;
    for (int s = 0; s < sections; ++s) {
        text += "[F" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 40; ++k)
            text += "component" + QByteArray::number(k) + "_cap=\xe6\xa8\x99\xe9\xa1\x8c " +
                    QByteArray::number(k) + "\r\n";
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// One window's creation: 80 keys read from a file of 50 windows (2000 keys).
void BM_ReadWindowTexts(benchmark::State& state) {
    QTemporaryDir dir;
    IniFile ini(makeFile(dir, 50));
    for (auto _ : state) {
        for (int k = 0; k < 80; ++k)
            benchmark::DoNotOptimize(
                ini.readString(QStringLiteral("F7"), QStringLiteral("component%1_cap").arg(k % 40)));
    }
}
BENCHMARK(BM_ReadWindowTexts)->Unit(benchmark::kMillisecond);

// One write of a key (the file is written through at once).
void BM_WriteKey(benchmark::State& state) {
    QTemporaryDir dir;
    IniFile ini(makeFile(dir, 50));
    int i = 0;
    for (auto _ : state)
        ini.writeString(QStringLiteral("F7"), QStringLiteral("component1_cap"), QString::number(++i));
}
BENCHMARK(BM_WriteKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
