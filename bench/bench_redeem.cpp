// One redemption at the counter on a project of 100 000 participants, 50 000 winners and
// 30 000 redemptions: from the number's Enter to the stored record and the reloaded
// per-level counts (number check, prize look-up, checks before recording, the write with
// its running number, the read-back and qy_state over state_jx). A plain SQLite insert on
// the same database is measured in the same run for comparison. Each benchmark reports
// the median and the 99th percentile of its single steps in milliseconds.
//
// Every statement of the redemption searches an index (tests/test_redeem_rules.cpp checks
// the query plans).

#include "BenchTiming.h"
#include "Database.h"
#include "Query.h"
#include "Redeem.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Updata.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const QString project = QStringLiteral("BENCH");
constexpr int participants = 100000;
constexpr int winners = 50000;
constexpr int redemptions = 30000;
constexpr int levels = 12;

QString numberOf(int i) {
    return QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString levelKey(int l) {
    return QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0'));
}
QString levelName(int l) {
    return QStringLiteral("Level %1").arg(l);
}

void fillProject() {
    Transaction t(TFdata::ado);
    QVariantList files, keys, names, captions;
    for (int l = 1; l <= levels; ++l) {
        files << project;
        keys << levelKey(l);
        names << levelName(l);
        captions << QStringLiteral("Prize %1").arg(l);
    }
    Seed::batch(
        QStringLiteral("insert into jianpin (jx_file, jx_index, jx_level, jx_caption, jx_qty, jx_per) "
                       "values (?, ?, ?, ?, 5000, 10)"),
        {files, keys, names, captions});

    QVariantList pf, pn;
    for (int i = 0; i < participants; ++i) {
        pf << project;
        pn << numberOf(i);
    }
    Seed::batch(QStringLiteral("insert into psnperson (pn_file, pn_num) values (?, ?)"), {pf, pn});

    // Winners: the first 50 000 numbers, spread over the levels; one in a hundred invalid.
    QVariantList wf, wn, wl, wlv, wi;
    for (int i = 0; i < winners; ++i) {
        const int l = 1 + i % levels;
        wf << project;
        wn << numberOf(i);
        wl << levelKey(l);
        wlv << levelName(l);
        wi << (i % 100 == 99 ? QStringLiteral("Y") : QStringLiteral(""));
    }
    Seed::batch(QStringLiteral("insert into win_rut (jw_file, jw_num, jw_lvidx, jw_level, jw_invalid) "
                               "values (?, ?, ?, ?, ?)"),
                {wf, wn, wl, wlv, wi});

    // Redemptions of the first valid winners.
    QVariantList df, dx, dn, dv, dl;
    int index = 0;
    for (int i = 0; index < redemptions; ++i) {
        if (i % 100 == 99)
            continue;
        ++index;
        df << project;
        dx << index;
        dn << numberOf(i);
        dv << QStringLiteral("V%1").arg(i);
        dl << levelName(1 + i % levels);
    }
    Seed::batch(
        QStringLiteral("insert into dj_rut (dr_file, dr_index, dr_num, dr_verify, dr_level, dr_createname, "
                       "dr_createdate, dr_createtime) values (?, ?, ?, ?, ?, 'bench', '2024-01-01 00:00:00', "
                       "'10:00')"),
        {df, dx, dn, dv, dl});
    t.commit();
    Sql::exec(TFdata::ado, QStringLiteral("analyze"));
}

struct Fixture {
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<Query> qy;
    int nextWinner = 0; // the next candidate for a redemption
};
Fixture* fixture = nullptr;

// The next valid winner that has no redemption yet.
QString nextUnredeemed() {
    const Redeem redeem(TFdata::ado, project);
    for (;;) {
        const int i = fixture->nextWinner++;
        if (i >= winners)
            qFatal("the benchmark ran out of winners");
        if (i % 100 == 99)
            continue;
        const QString n = numberOf(i);
        if (redeem.redemptionCount(n) == 0)
            return n;
    }
}

void BM_Redemption(benchmark::State& state) {
    const Redeem redeem(TFdata::ado, project);
    const QString verifyvalue = QStringLiteral("*");
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        const QString typed = nextUnredeemed();
        const QString code = QStringLiteral("K") + typed;
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        const Redeem::NumberCheck check = redeem.checkNumber(typed);
        const PrizeInfo prize = redeem.prizeOfLevel(check.level);
        const Redeem::Check before = redeem.checkRecording(check.number, code, verifyvalue, false);
        const Redeem::Written w =
            redeem.write({check.number, code, QStringLiteral("bench"), false, QDateTime::currentDateTime()});
        const bool stored = redeem.isStored(w.number);
        Fdata->qy_state->close();
        Fdata->qy_state->open();
        ms.push_back(msSince(t0));

        if (check.status != Redeem::NumberStatus::Found || !prize.found ||
            before.refusal != Redeem::Refusal::None || w.check.refusal != Redeem::Refusal::None || !stored)
            state.SkipWithError("a redemption was refused");
        benchmark::DoNotOptimize(Fdata->qy_state->recordCount());
    }
    reportPercentiles(state, ms);
}

// The per-level counts alone.
void BM_ReloadCounts(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Fdata->qy_state->close();
        Fdata->qy_state->open();
        ms.push_back(msSince(t0));
        benchmark::DoNotOptimize(Fdata->qy_state->recordCount());
    }
    reportPercentiles(state, ms);
}

// The check that the database file is still the one its name points at, made by every
// recording under its write lock and at its read-back (part of BM_Redemption).
void BM_FileReplacedCheck(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Database::fileReplaced(TFdata::ado));
}

// A plain insert of one row into dj_rut, committed on its own.
void BM_PlainInsert(benchmark::State& state) {
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Sql::exec(
            TFdata::ado,
            QStringLiteral("insert into dj_rut (dr_file, dr_index, dr_num, dr_verify) values (?, ?, ?, ?)"),
            {QStringLiteral("PLAIN"), ++i, numberOf(i), QString()});
        ms.push_back(msSince(t0));
    }
    reportPercentiles(state, ms);
}

BENCHMARK(BM_Redemption)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadCounts)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileReplacedCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainInsert)->Iterations(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    Fixture f;
    fixture = &f;
    f.folder = std::make_unique<TestProgramFolder>();
    f.folder->start();
    f.folder->login(QStringLiteral("ADMIN"), project);
    fillProject();
    Fdata->OpenProjectQueries();
    Redeem(TFdata::ado, project).loadPrizes(Fdata->qy_jianpin);
    f.qy = std::make_unique<Query>(nullptr, QStringLiteral("qy"));
    f.qy->setSql(QStringLiteral("select * from dj_rut where dr_file = ? and dr_index = 0"), {project});
    f.qy->setUpdateTable(QStringLiteral("dj_rut"), {QStringLiteral("dr_file"), QStringLiteral("dr_index")});
    f.qy->open();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.qy.reset();
    f.folder.reset();
    fixture = nullptr;
    return 0;
}
