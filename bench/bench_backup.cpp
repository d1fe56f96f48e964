// The backup of a database of about 185 MB (MVDJ_BENCH_MB sets another size), made the
// way the backup dialog makes it, against SQLite's own shell (`sqlite3 FILE ".backup
// TARGET"`) on the same file in the same run; and the program's backup while another
// station writes a redemption every 20 ms. Each benchmark reports MB/s.

#include "Database.h"
#include "DbBackup.h"
#include "Sql.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

struct Environment {
    TestProgramFolder folder;
    QString database;
    QString target;
    qint64 bytes = 0;

    Environment() {
        folder.start();
        database = folder.file(QStringLiteral("mvdj.db"));
        target = folder.file(QStringLiteral("copy.bak"));
        const qint64 wanted = qEnvironmentVariableIntValue("MVDJ_BENCH_MB") > 0
                                  ? qint64(qEnvironmentVariableIntValue("MVDJ_BENCH_MB")) << 20
                                  : qint64(185) << 20;
        // Name lists of 100 000 participants each, with texts of the usual lengths.
        for (int list = 0; QFileInfo(database).size() < wanted; ++list) {
            Transaction t(Database::ado);
            Sql::exec(
                Database::ado,
                QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                               "100000) insert into psnperson (pn_file, pn_num, pn_verify, pn_team, pn_tel, "
                               "pn_remark, pn_photoname, pn_photopath) select ?, printf('N%07d', x), "
                               "hex(randomblob(6)), printf('%02d', x % 20), printf('0912-%06d', x), "
                               "'remark ' || hex(randomblob(8)), printf('N%07d.jpg', x), '\\number\\' "
                               "from c"),
                {QStringLiteral("B%1").arg(list)});
            t.commit();
            Sql::exec(Database::ado, QStringLiteral("pragma wal_checkpoint(truncate)"));
        }
        bytes = QFileInfo(database).size();
        qInfo("database of %.1f MB", double(bytes) / (1 << 20));
    }
};

std::unique_ptr<Environment> env;

void report(benchmark::State& state) {
    state.counters["MB/s"] =
        benchmark::Counter(double(env->bytes) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Backup_Program(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(env->target);
        state.ResumeTiming();
        DbBackup::backup(env->database, env->target);
    }
    report(state);
}
BENCHMARK(BM_Backup_Program)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Backup_SqliteShell(benchmark::State& state) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(env->target);
        state.ResumeTiming();
        if (QProcess::execute(shell, {env->database, QStringLiteral(".backup ") + env->target}) != 0)
            state.SkipWithError("the sqlite3 shell failed");
    }
    report(state);
}
BENCHMARK(BM_Backup_SqliteShell)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Another station records a redemption every 20 ms on a connection of its own.
void BM_Backup_ProgramWhileAStationWrites(benchmark::State& state) {
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread station([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(env->database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 10000);
        for (int i = 1; !stop; ++i) {
            const QByteArray sql = QStringLiteral("insert into dj_rut (dr_file, dr_index, dr_num) values "
                                                  "('W', %1, 'N%1')")
                                       .arg(i)
                                       .toUtf8();
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++written;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        sqlite3_close(db);
    });
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(env->target);
        state.ResumeTiming();
        DbBackup::backup(env->database, env->target);
    }
    stop = true;
    station.join();
    report(state);
    state.counters["rows_written"] = written.load();
}
BENCHMARK(BM_Backup_ProgramWhileAStationWrites)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    env = std::make_unique<Environment>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    env.reset();
    return 0;
}
