// Reading INI files as the program uses them: a window's texts, the start-up settings, the
// setup dialog's load and the message catalogue, at their usual sizes and at 100 MB (a file
// padded by hand or by a fault). MVDJ_BENCH_LARGE_MB sets the large size (default 100).
#include "Catalogue.h"
#include "Djstp.h"
#include "IniFile.h"
#include "MsgCipher.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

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

qint64 largeBytes() {
    const char* mb = std::getenv("MVDJ_BENCH_LARGE_MB");
    return (mb ? std::atoll(mb) : 100) << 20;
}

// Appends comment lines to the file at `path` until it holds `bytes` (0: left as it is).
void padFile(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return;
    const QByteArray line = QByteArray(";") + QByteArray(1022, 'x') + "\n";
    for (qint64 written = f.size(); written < bytes; written += line.size())
        f.write(line);
}

// One window's creation: 80 keys read from a file of 50 windows (2000 keys), in one use.
void BM_ReadWindowTexts(benchmark::State& state) {
    QTemporaryDir dir;
    IniFile ini(makeFile(dir, 50));
    for (auto _ : state) {
        const IniFile::Snapshot once(ini);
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

// The start-up's reads of cntdj.ini: the language, the data link, the catalogue key, then the
// login's user and project; argument 1: the file padded to the large size.
void BM_StartupSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cntdj.ini"));
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("[Setup]\nLanguage=gb\nUDLDJ=mvdj.udl\n[Login]\nUser=ADMIN\nAccount=1\n");
    }
    padFile(path, state.range(0) ? largeBytes() : 0);
    for (auto _ : state) {
        const IniFile cntdj(path);
        benchmark::DoNotOptimize(cntdj.exists());
        benchmark::DoNotOptimize(cntdj.readString(QStringLiteral("Setup"), QStringLiteral("Language")));
        benchmark::DoNotOptimize(cntdj.readString(QStringLiteral("Setup"), QStringLiteral("UDLDJ")));
        benchmark::DoNotOptimize(Catalogue::keyOf(cntdj));
        benchmark::DoNotOptimize(cntdj.readString(QStringLiteral("Login"), QStringLiteral("User")));
        benchmark::DoNotOptimize(cntdj.readInteger(QStringLiteral("Login"), QStringLiteral("Account"), 1));
    }
}
BENCHMARK(BM_StartupSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The setup dialog's load of djstp.ini (every key it holds); argument 1: padded.
void BM_SetupLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("djstp.ini"));
    {
        IniFile ini(path);
        Djstp::Setup().save(ini, QStringLiteral("gb"));
    }
    padFile(path, state.range(0) ? largeBytes() : 0);
    for (auto _ : state) {
        Djstp::Setup s;
        const IniFile ini(path);
        const IniFile::Snapshot once(ini);
        s.load(ini, QStringLiteral("gb"));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SetupLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The message catalogue of the start (1 019 codes); argument 1: padded.
void BM_LoadCatalogue(benchmark::State& state) {
    const ProgramFolder folder;
    padFile(folder.file(QStringLiteral("djmsg_gb.ini")), state.range(0) ? largeBytes() : 0);
    for (auto _ : state) {
        Catalogue catalogue;
        catalogue.LoadMessages(folder.path(), QStringLiteral("gb"), QByteArray(MsgCipher::DefaultKey));
        state.counters["texts"] = catalogue.size();
    }
}
BENCHMARK(BM_LoadCatalogue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
