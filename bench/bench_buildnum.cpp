// The number builder: numbers per second for the range 1..100000, built through the panel
// (the walk on its own thread, blocking hand-overs of small batches, rows written in chunks),
// on an empty project and on one that already holds every second number; beside it the
// same rows written by a plain SQLite insert loop in one transaction, the store alone
// without the thread, and the hand-over alone without the store.

#include "BuildPanel.h"
#include "Database.h"
#include "NumberStore.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Ubuildnum.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

const QString project = QStringLiteral("P1");
constexpr int count = 100000;

QString numberOf(int i) {
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); // as the panel builds them for end "100000"
}

int rowsOfProject() {
    return Sql::scalar(Database::ado, QStringLiteral("select count(*) from psnperson where pn_file = ?"),
                       {project})
        .toInt();
}

// Empties the project; with `half`, gives it every odd number (in another team).
void prepareProject(bool half) {
    Sql::exec(Database::ado, QStringLiteral("delete from psnperson where pn_file = ?"), {project});
    if (!half)
        return;
    Transaction transaction(Database::ado);
    QSqlQuery q(Sql::database(Database::ado));
    q.prepare(QStringLiteral("insert into psnperson (pn_file, pn_num, pn_team) values (?, ?, ?)"));
    for (int i = 1; i <= count; i += 2) {
        q.bindValue(0, project);
        q.bindValue(1, numberOf(i));
        q.bindValue(2, QStringLiteral("02"));
        q.exec();
    }
    transaction.commit();
}

void BM_BuildPanel(benchmark::State& state) {
    const bool half = state.range(0) != 0;
    TBuildPanel panel;
    panel.setCurrentTeam([] { return QStringLiteral("01"); });
    panel.edtbegin->setText(QStringLiteral("1"));
    panel.edtend->setText(QString::number(count));
    panel.show();
    for (auto _ : state) {
        state.PauseTiming();
        prepareProject(half);
        state.ResumeTiming();
        QEventLoop loop;
        QObject::connect(&panel, &TBuildPanel::buildEnded, &loop, &QEventLoop::quit);
        panel.btnbuildClick();
        if (panel.isBuilding())
            loop.exec();
    }
    if (rowsOfProject() != count)
        state.SkipWithError("the build did not give every number");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildPanel)
    ->ArgName("half")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The baseline: the same rows by a prepared insert in one transaction ("or ignore" where
// the project already holds half of them).
void BM_PlainInsertLoop(benchmark::State& state) {
    const bool half = state.range(0) != 0;
    const QString sql =
        QStringLiteral("insert or ignore into psnperson (pn_file, pn_num, pn_team) values (?, ?, ?)");
    for (auto _ : state) {
        state.PauseTiming();
        prepareProject(half);
        state.ResumeTiming();
        Transaction transaction(Database::ado);
        QSqlQuery q(Sql::database(Database::ado));
        q.prepare(sql);
        for (int i = 1; i <= count; ++i) {
            q.bindValue(0, project);
            q.bindValue(1, numberOf(i));
            q.bindValue(2, QStringLiteral("01"));
            q.exec();
        }
        q.finish();
        transaction.commit();
    }
    if (rowsOfProject() != count)
        state.SkipWithError("the loop did not write every number");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainInsertLoop)
    ->ArgName("half")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The store alone, on the user-interface thread, no walk and no hand-over.
void BM_StoreOnly(benchmark::State& state) {
    const bool half = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareProject(half);
        state.ResumeTiming();
        NumberStore store(project, [] { return QStringLiteral("01"); });
        store.load();
        for (int i = 1; i <= count; ++i)
            store.AddNumber(numberOf(i));
        store.flush();
    }
    if (rowsOfProject() != count)
        state.SkipWithError("the store did not write every number");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StoreOnly)
    ->ArgName("half")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The walk and its blocking hand-over alone: the sink only counts.
void BM_HandOverOnly(benchmark::State& state) {
    for (auto _ : state) {
        int received = 0;
        QEventLoop loop;
        Tbuildnum::Digits all;
        all.fill(true);
        auto* builder = new Tbuildnum(QString(), QString(), QStringLiteral("1"), QString::number(count), true,
                                      all, [&received](const QStringList& numbers, qint64) {
                                          received += static_cast<int>(numbers.size());
                                          return true;
                                      });
        QObject::connect(builder, &Tbuildnum::ended, &loop, &QEventLoop::quit);
        builder->start();
        loop.exec();
        if (received != count)
            state.SkipWithError("numbers were lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HandOverOnly)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestProgramFolder folder;
    folder.start();
    folder.login(QStringLiteral("ADMIN"), project);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
