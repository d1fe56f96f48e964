// The lucky-draw import of 100 000 names and 50 000 winners, from an Access (Jet 4) file and
// from a SQLite file, into a project without names or winners: reading the source, the
// replacement of the names and the winners' look-up and insert, each kind in one
// transaction. A plain SQLite insert loop of the same rows into the same tables (one
// prepared statement each, in one transaction) is measured in the same run for comparison;
// each benchmark reports rows per second. One variant drives a shown progress bar per row
// as the import dialog does, to show what its repainting costs. An event's import of a few
// thousand rows (3 000 names, 1 000 winners) is measured from both sources as well: there
// the start of the Access reader process, once per table, weighs most.

#include "Application.h"
#include "Database.h"
#include "JetWriter.h"
#include "LuckyDrawFixture.h"
#include "LuckyDrawImport.h"
#include "LuckyDrawSource.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QProgressBar>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString project = QStringLiteral("2026001");
constexpr int names = 100000;
constexpr int winners = 50000;
constexpr int rows = names + winners;
constexpr int eventNames = 3000;
constexpr int eventWinners = 1000;

QString numberOf(int i) {
    return QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
}

struct Environment {
    TestProgramFolder folder;
    QString access;
    QString sqlite;
    QString eventAccess; // the first 3 000 names and 1 000 winners
    QString eventSqlite;
    QVector<JetWriter::Table> tables;

    Environment() {
        folder.start();
        folder.login(QStringLiteral("ADMIN"), project);
        Seed::project(project, {{"lt_name", "bench"}});
        tables = LuckyDrawFixture::emptyTables();
        auto& people = LuckyDrawFixture::table(tables, QStringLiteral("cj_person")).rows;
        people.reserve(names);
        for (int i = 0; i < names; ++i)
            people.append({QStringLiteral("CJ1"), numberOf(i), QStringLiteral("V%1").arg(i),
                           QStringLiteral("%1").arg(1 + i % 20, 2, 10, QLatin1Char('0')),
                           QStringLiteral("0912-%1").arg(i), QString::fromUtf8("備註 %1").arg(i), QVariant(),
                           QStringLiteral("%1.jpg").arg(numberOf(i)), QStringLiteral("\\number\\")});
        auto& won = LuckyDrawFixture::table(tables, QStringLiteral("win_rut")).rows;
        won.reserve(winners);
        for (int i = 0; i < winners; ++i)
            won.append({QStringLiteral("CJ1"), QStringLiteral("A%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                        QString::fromUtf8("獎項 %1").arg(1 + i % 12), numberOf(i * 2), 1 + i / 100,
                        1 + i % 100, QVariant(), QString()});
        access = folder.file(QStringLiteral("cj.mdb"));
        sqlite = folder.file(QStringLiteral("cj.db"));
        if (!JetWriter::write(access, tables) || !LuckyDrawFixture::writeSqlite(sqlite, tables))
            qFatal("cannot write the lucky-draw databases");
        QVector<JetWriter::Table> event = tables;
        LuckyDrawFixture::table(event, QStringLiteral("cj_person")).rows.resize(eventNames);
        LuckyDrawFixture::table(event, QStringLiteral("win_rut")).rows.resize(eventWinners);
        eventAccess = folder.file(QStringLiteral("event.mdb"));
        eventSqlite = folder.file(QStringLiteral("event.db"));
        if (!JetWriter::write(eventAccess, event) || !LuckyDrawFixture::writeSqlite(eventSqlite, event))
            qFatal("cannot write the lucky-draw databases");
    }

    void clearProject() {
        Sql::exec(Database::ado, QStringLiteral("delete from psnperson where pn_file=?"), {project});
        Sql::exec(Database::ado, QStringLiteral("delete from win_rut where jw_file=?"), {project});
    }
};

std::unique_ptr<Environment> env;

void importFrom(benchmark::State& state, bool fromAccess, QProgressBar* bar = nullptr, bool event = false) {
    const int expectedNames = event ? eventNames : names;
    const int expectedWinners = event ? eventWinners : winners;
    const QString accessFile = event ? env->eventAccess : env->access;
    const QString sqliteFile = event ? env->eventSqlite : env->sqlite;
    LuckyDrawImport::Target target{Database::ado, project, QStringLiteral("CJ1"), QStringLiteral("bench"),
                                   QDate::currentDate()};
    LuckyDrawImport::Progress progress;
    if (bar)
        progress = [bar](int row, int total) {
            if (row == 0)
                bar->setMaximum(total);
            bar->setValue(row);
        };
    for (auto _ : state) {
        state.PauseTiming();
        env->clearProject();
        state.ResumeTiming();
        std::unique_ptr<LuckyDrawSource> source =
            fromAccess ? LuckyDrawSource::openAccess(accessFile)
                       : LuckyDrawSource::openSqlite(sqliteFile, Database::adocj);
        const auto n = LuckyDrawImport::run(LuckyDrawImport::Kind::Names, *source, target, progress);
        const auto w = LuckyDrawImport::run(LuckyDrawImport::Kind::Winners, *source, target, progress);
        if (!n.ok || !w.ok || n.count != expectedNames || w.count != expectedWinners)
            state.SkipWithError("the import failed");
    }
    state.counters["rows/s"] =
        benchmark::Counter(expectedNames + expectedWinners, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Import_Access(benchmark::State& state) {
    importFrom(state, true);
}
BENCHMARK(BM_Import_Access)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Import_Sqlite(benchmark::State& state) {
    importFrom(state, false);
}
BENCHMARK(BM_Import_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ImportEvent_Access(benchmark::State& state) {
    importFrom(state, true, nullptr, true);
}
BENCHMARK(BM_ImportEvent_Access)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_ImportEvent_Sqlite(benchmark::State& state) {
    importFrom(state, false, nullptr, true);
}
BENCHMARK(BM_ImportEvent_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_Import_SqliteWithProgressBar(benchmark::State& state) {
    QProgressBar bar;
    bar.resize(340, 20);
    bar.show();
    importFrom(state, false, &bar);
}
BENCHMARK(BM_Import_SqliteWithProgressBar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Reading the sources alone (all columns the import takes, filtered and ordered).
void readSource(benchmark::State& state, bool fromAccess) {
    for (auto _ : state) {
        std::unique_ptr<LuckyDrawSource> source =
            fromAccess ? LuckyDrawSource::openAccess(env->access)
                       : LuckyDrawSource::openSqlite(env->sqlite, Database::adocj);
        const SourceRows p =
            source->read(QStringLiteral("cj_person"), QStringLiteral("pn_file"), QStringLiteral("CJ1"),
                         QStringLiteral("pn_num"),
                         {QStringLiteral("pn_num"), QStringLiteral("pn_verify"), QStringLiteral("pn_team"),
                          QStringLiteral("pn_tel"), QStringLiteral("pn_remark"),
                          QStringLiteral("pn_photoname"), QStringLiteral("pn_photopath")});
        const SourceRows w = source->read(QStringLiteral("win_rut"), QStringLiteral("jw_file"),
                                          QStringLiteral("CJ1"), QStringLiteral("jw_num"),
                                          {QStringLiteral("jw_num"), QStringLiteral("jw_lvidx"),
                                           QStringLiteral("jw_level"), QStringLiteral("jw_idxtime"),
                                           QStringLiteral("jw_idxsort"), QStringLiteral("jw_invalid")});
        benchmark::DoNotOptimize(p.rows.size() + w.rows.size());
    }
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Read_Access(benchmark::State& state) {
    readSource(state, true);
}
BENCHMARK(BM_Read_Access)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Read_Sqlite(benchmark::State& state) {
    readSource(state, false);
}
BENCHMARK(BM_Read_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The baseline: the same rows inserted by a plain loop of one prepared statement per table.
void BM_PlainSqliteInsertLoop(benchmark::State& state) {
    const auto& people = LuckyDrawFixture::table(env->tables, QStringLiteral("cj_person")).rows;
    const auto& won = LuckyDrawFixture::table(env->tables, QStringLiteral("win_rut")).rows;
    for (auto _ : state) {
        state.PauseTiming();
        env->clearProject();
        state.ResumeTiming();
        Transaction t(Database::ado);
        QSqlQuery q(Sql::database(Database::ado));
        q.prepare(QStringLiteral("insert into psnperson(pn_file,pn_num,pn_verify,pn_team,pn_tel,pn_remark,"
                                 "pn_photoname,pn_photopath) values(?,?,?,?,?,?,?,?)"));
        for (const QVariantList& r : people) {
            q.bindValue(0, project);
            for (int c : {1, 2, 3, 4, 5, 7, 8})
                q.bindValue(c < 7 ? c : c - 1, r.at(c));
            if (!q.exec())
                state.SkipWithError("insert failed");
        }
        q.prepare(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_lvidx,jw_level,jw_idxtime,jw_idxsort,"
                                 "jw_invalid,jw_createname,jw_createdate) values(?,?,?,?,?,?,?,?,?)"));
        for (const QVariantList& r : won) {
            const QVariantList values{project,
                                      r.at(3),
                                      r.at(1),
                                      r.at(2),
                                      r.at(4),
                                      r.at(5),
                                      r.at(7),
                                      QStringLiteral("bench"),
                                      QStringLiteral("2026-01-01 00:00:00")};
            for (int c = 0; c < values.size(); ++c)
                q.bindValue(c, values.at(c));
            if (!q.exec())
                state.SkipWithError("insert failed");
        }
        t.commit();
    }
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainSqliteInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    LuckyDrawSource::readerProgram = QStringLiteral(MVDJ_APP_DIR "/mvdj-mdbread");
    benchmark::Initialize(&argc, argv);
    env = std::make_unique<Environment>();
    benchmark::RunSpecifiedBenchmarks();
    env.reset();
    benchmark::Shutdown();
    return 0;
}
