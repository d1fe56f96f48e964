// The program at event scale, measured the way the user meets it, each beside bare SQLite
// doing the same work in the same run: a redemption at the real window (number, Enter,
// Enter on OK: stored, counts reloaded, window repainted), opening the redemption-status
// (F11) and winning-status (F12) lists, and the start up to the login window. The project
// has MVDJ_BENCH_SIZE participants (default 100 000) in 20 teams (one in fifty without a
// team), half as many winners over 12 levels and 30 % of them redeemed.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen MVDJ_BENCH_SIZE=1000000 ./bench_event

#include "Application.h"
#include "BenchTiming.h"
#include "ListWindowSupport.h"
#include "Redemption.h"
#include "Sql.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Updata.h"
#include "Uwdws.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString& kItem = ProjectFixture::item;

int participants() {
    const int n = qEnvironmentVariableIntValue("MVDJ_BENCH_SIZE");
    return n > 0 ? n : 100000;
}

void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(TFdata::ado, sql, params);
}

// The rows are made by SQLite itself from a counter.
void seed(int n) {
    Transaction t(TFdata::ado);
    const QString counter = QStringLiteral("with recursive c(i) as (select 0 union all select i + 1 from c "
                                           "where i < %1) ");
    for (int l = 1; l <= 12; ++l)
        exec(QStringLiteral("insert into jianpin (jx_file, jx_index, jx_level, jx_caption, jx_qty, jx_per) "
                            "values (?, ?, ?, ?, 100000, 10)"),
             {kItem, QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0')), QStringLiteral("Level %1").arg(l),
              QStringLiteral("Prize %1").arg(l)});
    for (int team = 0; team < 20; ++team)
        exec(QStringLiteral("insert into psnteam (ct_file, ct_index, ct_sort, ct_team) values (?, ?, ?, ?)"),
             {kItem, QStringLiteral("T%1").arg(team, 2, 10, QLatin1Char('0')),
              QStringLiteral("%1").arg(19 - team, 2, 10, QLatin1Char('0')),
              QStringLiteral("Team %1").arg(team)});
    exec(counter.arg(n - 1) +
             QStringLiteral(
                 "insert into psnperson (pn_file, pn_num, pn_team, pn_verify, pn_tel) select ?, "
                 "printf('N%07d', i), case when i % 50 = 49 then null else printf('T%02d', i % 20) end, "
                 "printf('V%07d', i), '555-0100' from c"),
         {kItem});
    // Winners: every second participant; one in a hundred invalid.
    exec(counter.arg(n / 2 - 1) +
             QStringLiteral(
                 "insert into win_rut (jw_file, jw_num, jw_lvidx, jw_level, jw_invalid, jw_idxtime, "
                 "jw_idxsort) select ?, printf('N%07d', 2 * i), printf('%02d', 1 + i % 12), "
                 "'Level ' || (1 + i % 12), case when i % 100 = 99 then 'Y' else '' end, "
                 "1 + i / 1000, 1 + i % 1000 from c"),
         {kItem});
    // Redeemed: the first 30 % of the winners (the invalid ones left out).
    exec(counter.arg(n / 2 - 1) +
             QStringLiteral(
                 "insert into dj_rut (dr_file, dr_index, dr_num, dr_verify, dr_level, dr_createname, "
                 "dr_createdate, dr_createtime) select ?, i + 1, printf('N%07d', 2 * i), '', "
                 "'Level ' || (1 + i % 12), 'bench', '2026-01-01 00:00:00', '10:00' from c "
                 "where i % 100 <> 99 and i < ?"),
         {kItem, int(n / 2 * 0.3)});
    t.commit();
    exec(QStringLiteral("analyze"));
    exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

struct Environment {
    std::unique_ptr<ProjectFixture> fx;
    QStringList unredeemed; // valid winners without a redemption, in order
    int next = 0;
    int nextPlain = 0;
};
std::unique_ptr<Environment> env;

void closeWindows() {
    Fmain->childTabs()->CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void key(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}

// ---- a redemption at the window ----

void BM_Redemption_Window(benchmark::State& state) {
    TFmain::runOpener(QStringLiteral("at_wdows"));
    QApplication::setActiveWindow(Fmain);
    QCoreApplication::processEvents();
    std::vector<double> ms;
    // The parts: typing, the number check (first Enter), the recording (second Enter, with
    // its 10 ms pause), the painting.
    std::vector<double> typing, checking, recording, painting;
    auto* cteno = named<QLineEdit>(Fwdws, "cteno");
    auto* lbllast = named<QLabel>(Fwdws, "lbllast");
    for (auto _ : state) {
        const QString number = env->unredeemed.at(env->next++);
        cteno->setFocus();
        const auto t0 = std::chrono::steady_clock::now();
        type(number);
        const auto t1 = std::chrono::steady_clock::now();
        key(Qt::Key_Return);
        const auto t2 = std::chrono::steady_clock::now();
        key(Qt::Key_Return);
        const auto t3 = std::chrono::steady_clock::now();
        // What the changes asked to repaint is painted (the new counts, hint, last operation).
        QCoreApplication::processEvents();
        ms.push_back(msSince(t0));
        typing.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        checking.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        recording.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        painting.push_back(msSince(t3));
        if (!lbllast->text().contains(number))
            state.SkipWithError("the redemption was not recorded");
    }
    reportPercentiles(state, ms);
    // Each part's median and 99th percentile.
    auto part = [&state](const char* name, std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        if (v.empty())
            return;
        state.counters[std::string(name) + "_p50"] = v[v.size() / 2];
        state.counters[std::string(name) + "_p99"] = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    };
    part("type", typing);
    part("check", checking);
    part("record", recording);
    part("paint", painting);
    closeWindows();
}
BENCHMARK(BM_Redemption_Window)->Iterations(300)->Unit(benchmark::kMillisecond);

// Bare SQLite: the insert with its running number, committed, and the counts read.
void BM_Redemption_Sqlite(benchmark::State& state) {
    QSqlQuery insert(Sql::database(TFdata::ado));
    insert.prepare(
        QStringLiteral("insert into dj_rut (dr_file, dr_index, dr_num, dr_verify, dr_level) values "
                       "(?, (select max(dr_index) + 1 from dj_rut where dr_file = ?), ?, '', 'x')"));
    QSqlQuery counts(Sql::database(TFdata::ado));
    counts.prepare(QStringLiteral("select * from state_jx where jx_file = ? order by jx_index"));
    std::vector<double> ms;
    for (auto _ : state) {
        const QString number = env->unredeemed.at(env->unredeemed.size() - 1 - env->nextPlain++);
        const auto t0 = std::chrono::steady_clock::now();
        insert.addBindValue(kItem);
        insert.addBindValue(kItem);
        insert.addBindValue(number);
        if (!insert.exec())
            state.SkipWithError("insert failed");
        counts.addBindValue(kItem);
        counts.exec();
        while (counts.next())
            benchmark::DoNotOptimize(counts.value(4));
        counts.finish();
        ms.push_back(msSince(t0));
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_Redemption_Sqlite)->Iterations(300)->Unit(benchmark::kMillisecond);

// ---- opening the status lists ----

void openList(benchmark::State& state, const QString& opener) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TFmain::runOpener(opener);
        QCoreApplication::processEvents();
        ms.push_back(msSince(t0));
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
    }
    reportPercentiles(state, ms);
}

void BM_OpenF11_Window(benchmark::State& state) {
    openList(state, QStringLiteral("at_statedj"));
}
BENCHMARK(BM_OpenF11_Window)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenF12_Window(benchmark::State& state) {
    openList(state, QStringLiteral("at_statezj"));
}
BENCHMARK(BM_OpenF12_Window)->Iterations(5)->Unit(benchmark::kMillisecond);

// Bare SQLite: the list's plain statement over the view with the cap, every value read.
void readAll(benchmark::State& state, const QString& sql) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QSqlQuery q(Sql::database(TFdata::ado));
        q.setForwardOnly(true);
        q.prepare(sql + QStringLiteral(" limit 10000"));
        q.addBindValue(kItem);
        q.exec();
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
        ms.push_back(msSince(t0));
    }
    reportPercentiles(state, ms);
}

void BM_OpenF11_Sqlite(benchmark::State& state) {
    readAll(state,
            QStringLiteral("select * from state_dj where jw_file=? order by jw_idxtime,jw_idxsort,jw_num"));
}
BENCHMARK(BM_OpenF11_Sqlite)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenF12_Sqlite(benchmark::State& state) {
    readAll(state, QStringLiteral("select * from state_zj where pn_file=? order by ct_sort,pn_num"));
}
BENCHMARK(BM_OpenF12_Sqlite)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- start up to the login window ----

// The data module opening the seeded database (schema check, counts taken as stored) and
// the login window shown; the file's quick check runs beside it.
void BM_StartToLogin_Program(benchmark::State& state) {
    std::vector<double> ms;
    TFdata* program = Fdata;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TFdata data(env->fx->folder.path());
        if (!data.DataModuleCreate())
            state.SkipWithError("the database did not open");
        {
            TFlogin login;
            login.show();
            QCoreApplication::processEvents();
            ms.push_back(msSince(t0));
        }
        state.PauseTiming();
        data.CheckIntegrity();
        state.ResumeTiming();
    }
    Fdata = program;
    reportPercentiles(state, ms);
}

// Bare: the connection opened and the users read.
void BM_StartToLogin_Sqlite(benchmark::State& state) {
    std::vector<double> ms;
    const QString file = env->fx->folder.file(QStringLiteral("mvdj.db"));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("select ur_no from sys_user"));
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
        ms.push_back(msSince(t0));
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_StartToLogin_Sqlite)->Iterations(5)->Unit(benchmark::kMillisecond);
// Last: it opens the program's database anew.
BENCHMARK(BM_StartToLogin_Program)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env = std::make_unique<Environment>();
    env->fx = std::make_unique<ProjectFixture>();
    Redemption::registerWindows();
    Fdata->username = QStringLiteral("bench");
    const auto t0 = std::chrono::steady_clock::now();
    seed(participants());
    std::printf("seeded %d participants in %.0f ms\n", participants(), msSince(t0));
    {
        QSqlQuery q =
            Sql::run(TFdata::ado,
                     QStringLiteral("select jw_num from win_rut w where jw_file = ? and jw_invalid = '' "
                                    "and not exists (select 1 from dj_rut d where d.dr_file = w.jw_file "
                                    "and d.dr_num = w.jw_num) order by jw_num"),
                     {kItem});
        while (q.next())
            env->unredeemed << q.value(0).toString();
    }
    Fdata->OpenProjectQueries();
    benchmark::RunSpecifiedBenchmarks();
    env.reset();
    benchmark::Shutdown();
    return 0;
}
