// Opening a list window of 10000 rows and pasting 10000 lines into one, each beside a plain
// SQLite loop doing the same reads or writes through QSqlQuery. Lists past their cap: the
// export of a 100 000-row list through the window and the footer's totals at 1 000 000 names. The paste into
// the name list, the winners and the teams runs on a project of 100 000 participants and 50 000 winners, each
// beside a bare loop that commits one prepared insert per row.
#include "Application.h"
#include "Basedata.h"
#include "Database.h"
#include "ListForm.h"
#include "ListGrid.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Udjwin.h"
#include "Umain.h"
#include "Upsnmd.h"
#include "Upsnteam.h"
#include "Ustatezj.h"

#include <QClipboard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kRows = 10000;
const QString kItem = QStringLiteral("2026001");

// A list of names with one paste field, as the name list has.
class TFbenchlist : public TListForm {
public:
    explicit TFbenchlist(QWidget* parent = nullptr) : TListForm(QStringLiteral("Fbenchlist"), parent) {
        setWindowTitle(QStringLiteral("Names"));
        setTable(QStringLiteral("psnperson"), {QStringLiteral("pn_file"), QStringLiteral("pn_num")},
                 QStringLiteral("pn_file"));
        setStatements(QStringLiteral("select * from psnperson "), QStringLiteral(" order by pn_num"));
        addField(QStringLiteral("pn_file"), FieldKind::Text, 20);
        addField(QStringLiteral("pn_num"), FieldKind::Text, 20, QStringLiteral("Number"), 3);
        addField(QStringLiteral("pn_verify"), FieldKind::Text, 30, QStringLiteral("Verify"));
        addField(QStringLiteral("pn_team"), FieldKind::Text, 6, QStringLiteral("Team"));
        grid()->addColumn(QStringLiteral("pn_num"), 120);
        grid()->addColumn(QStringLiteral("pn_verify"), 120);
        grid()->addColumn(QStringLiteral("pn_team"), 80);
        grid()->addFooterCount(QStringLiteral("pn_num"));
        setPasteFields({QStringLiteral("pn_num")});
        FormCreate();
    }
};
TFbenchlist* Fbenchlist = nullptr;

struct Environment {
    TestProgramFolder folder;
    Environment() {
        folder.start();
        Seed::project(kItem, {{"lt_name", "Bench"}});
        folder.login(QStringLiteral("ADMIN"), kItem);
        Fmain = new TFmain;
        Fmain->resize(1200, 800);
        Fmain->show();
        Basedata::registerWindows();
        Redemption::registerWindows();
    }
    ~Environment() {
        delete Fmain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
std::unique_ptr<Environment> env;

void clearRows() {
    Sql::exec(Database::ado, QStringLiteral("delete from psnteam"));
    Sql::exec(Database::ado, QStringLiteral("delete from psnperson"));
}

void fillTeams() {
    clearRows();
    Transaction t(Database::ado);
    QSqlQuery q(Sql::database(Database::ado));
    q.prepare(QStringLiteral(
        "insert into psnteam (ct_file, ct_index, ct_sort, ct_team, ct_remark) values (?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kRows; ++i) {
        q.addBindValue(kItem);
        q.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Team %1").arg(i));
        q.addBindValue(QStringLiteral("Remark of team %1").arg(i));
        q.exec();
    }
    t.commit();
}

QString pasteText() {
    QString text;
    for (int i = 1; i <= kRows; ++i)
        text += QStringLiteral("N%1\r\n").arg(i, 6, 10, QLatin1Char('0'));
    return text;
}

void closeWindows() {
    Fmain->childTabs()->CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- opening a list of 10000 rows ----

void BM_OpenList_Window(benchmark::State& state) {
    fillTeams();
    for (auto _ : state) {
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QCoreApplication::processEvents();
        if (!Fpsnteam || queryOf(Fpsnteam)->recordCount() != kRows)
            state.SkipWithError("the list was not opened");
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenList_Window)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenList_Refresh(benchmark::State& state) {
    fillTeams();
    TFmain::runOpener(QStringLiteral("at_base_team"));
    QAction* refresh = actionOf(Fpsnteam, "at_Refrech");
    for (auto _ : state) {
        refresh->trigger();
        QCoreApplication::processEvents();
    }
    closeWindows();
}
BENCHMARK(BM_OpenList_Refresh)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenList_SqliteBaseline(benchmark::State& state) {
    fillTeams();
    for (auto _ : state) {
        QSqlQuery q(Sql::database(Database::ado));
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from psnteam where ct_file=? order by ct_sort"));
        q.addBindValue(kItem);
        q.exec();
        QList<QVector<QVariant>> rows;
        while (q.next()) {
            QVector<QVariant> row(q.record().count());
            for (int i = 0; i < row.size(); ++i)
                row[i] = q.value(i);
            rows.append(std::move(row));
        }
        if (rows.size() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_OpenList_SqliteBaseline)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- pasting 10000 lines, each row written at once ----

void BM_Paste_Window(benchmark::State& state) {
    const QString text = pasteText();
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        Fbenchlist = new TFbenchlist(Fmain);
        Fmain->childTabs()->ShowChildForm(Fbenchlist);
        QApplication::clipboard()->setText(text);
        QAction* paste = actionOf(Fbenchlist, "at_Paste");
        state.ResumeTiming();
        paste->trigger();
        QCoreApplication::processEvents();
        if (queryOf(Fbenchlist)->recordCount() != kRows)
            state.SkipWithError("the rows were not pasted");
        state.PauseTiming();
        Fbenchlist->CloseForm();
        Fbenchlist = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste_Window)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Paste_Teams(benchmark::State& state) {
    const QString text = pasteText();
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QApplication::clipboard()->setText(text);
        QAction* paste = actionOf(Fpsnteam, "at_Paste");
        state.ResumeTiming();
        paste->trigger();
        QCoreApplication::processEvents();
        if (queryOf(Fpsnteam)->recordCount() != kRows)
            state.SkipWithError("the rows were not pasted");
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste_Teams)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Paste_SqliteBaseline(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        state.ResumeTiming();
        // One statement per row, each committed on its own, as the paste writes each row at once.
        QSqlQuery q(Sql::database(Database::ado));
        q.prepare(QStringLiteral("insert into psnperson (pn_file, pn_num) values (?, ?)"));
        for (int i = 1; i <= kRows; ++i) {
            q.addBindValue(kItem);
            q.addBindValue(QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0')));
            if (!q.exec())
                state.SkipWithError("insert failed");
        }
    }
}
BENCHMARK(BM_Paste_SqliteBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- pasting 10000 lines into the lists of a project of 100 000 participants ----

constexpr int kParticipants = 100000;
constexpr int kWinners = 50000;
constexpr int kLevels = 12;

QString participant(int i) {
    return QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Teams "01" to "20", 12 prize levels, 100 000 names in team "01", the first 50 000 winners.
void fillLargeProject() {
    clearRows();
    Sql::exec(Database::ado, QStringLiteral("delete from win_rut"));
    Sql::exec(Database::ado, QStringLiteral("delete from jianpin"));
    Transaction t(Database::ado);
    QVariantList tf, tk, tn;
    for (int i = 1; i <= 20; ++i) {
        tf << kItem;
        tk << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        tn << QStringLiteral("Team %1").arg(i);
    }
    Seed::batch(
        QStringLiteral("insert into psnteam (ct_file, ct_index, ct_sort, ct_team) values (?, ?, ?, ?)"),
        {tf, tk, tk, tn});
    QVariantList lf, lk, ln;
    for (int l = 1; l <= kLevels; ++l) {
        lf << kItem;
        lk << QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0'));
        ln << QStringLiteral("Level %1").arg(l);
    }
    Seed::batch(QStringLiteral("insert into jianpin (jx_file, jx_index, jx_level, jx_qty, jx_per, jx_md) "
                               "values (?, ?, ?, 5000, 10, '00')"),
                {lf, lk, ln});
    QVariantList pf, pn, pt;
    for (int i = 0; i < kParticipants; ++i) {
        pf << kItem;
        pn << participant(i);
        pt << QStringLiteral("01");
    }
    Seed::batch(QStringLiteral("insert into psnperson (pn_file, pn_num, pn_team) values (?, ?, ?)"),
                {pf, pn, pt});
    QVariantList wf, wn, wk, wl;
    for (int i = 0; i < kWinners; ++i) {
        wf << kItem;
        wn << participant(i);
        wk << lk.at(i % kLevels);
        wl << ln.at(i % kLevels);
    }
    Seed::batch(
        QStringLiteral("insert into win_rut (jw_file, jw_num, jw_lvidx, jw_level, jw_idxtime, jw_idxsort, "
                       "jw_invalid) values (?, ?, ?, ?, 1, 1, '')"),
        {wf, wn, wk, wl});
    t.commit();
    Sql::exec(Database::ado, QStringLiteral("analyze"));
}

// The rows a paste added go again, so that every run pastes into the same project.
void dropPasted() {
    Sql::exec(Database::ado, QStringLiteral("delete from psnperson where pn_num like 'P%'"));
    Sql::exec(Database::ado, QStringLiteral("delete from win_rut where jw_idxtime > 1"));
    Sql::exec(Database::ado, QStringLiteral("delete from psnteam where ct_team like 'Pasted%'"));
}

enum class PasteList { Names, Winners, Teams };
const char* const kListNames[] = {"names", "winners", "teams"};

// Milliseconds of each run, per list: the window's paste and the bare loop.
std::map<int, std::vector<double>> windowMs;
std::map<int, std::vector<double>> bareMs;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString largePasteText(PasteList list) {
    QString text;
    for (int i = 0; i < kRows; ++i) {
        switch (list) {
        case PasteList::Names:
            text += QStringLiteral("P%1\r\n").arg(i, 6, 10, QLatin1Char('0'));
            break;
        case PasteList::Winners: // numbers of the name list that are no winners yet
            text += QStringLiteral("Level %1\t%2\r\n").arg(1 + i % kLevels).arg(participant(kWinners + i));
            break;
        case PasteList::Teams:
            text += QStringLiteral("Pasted %1\r\n").arg(i);
            break;
        }
    }
    return text;
}

void ensureLargeProject() {
    static bool ready = false;
    if (!ready)
        fillLargeProject();
    ready = true;
}

void BM_PasteLarge_Window(benchmark::State& state) {
    const auto list = static_cast<PasteList>(state.range(0));
    ensureLargeProject();
    const QString text = largePasteText(list);
    const char* opener[] = {"at_base_mingdan", "at_win_mana", "at_base_team"};
    for (auto _ : state) {
        state.PauseTiming();
        dropPasted();
        TFmain::runOpener(QString::fromLatin1(opener[state.range(0)]));
        QCoreApplication::processEvents();
        TListForm* form = list == PasteList::Names     ? static_cast<TListForm*>(Fpsnmd)
                          : list == PasteList::Winners ? static_cast<TListForm*>(Fdjwin)
                                                       : static_cast<TListForm*>(Fpsnteam);
        QApplication::clipboard()->setText(text);
        const QString table = list == PasteList::Names     ? QStringLiteral("psnperson")
                              : list == PasteList::Winners ? QStringLiteral("win_rut")
                                                           : QStringLiteral("psnteam");
        const int before =
            Sql::scalar(Database::ado, QStringLiteral("select count(*) from ") + table).toInt();
        // Each pasted row is committed on its own: no transaction is open around the paste.
        if (Sql::inTransaction(Database::ado))
            state.SkipWithError("a transaction is open");
        QAction* paste = actionOf(form, "at_Paste");
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        paste->trigger();
        QCoreApplication::processEvents();
        windowMs[state.range(0)].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        const int after = Sql::scalar(Database::ado, QStringLiteral("select count(*) from ") + table).toInt();
        if (after - before != kRows)
            state.SkipWithError("the rows were not pasted");
        closeWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteLarge_Window)
    ->ArgName("list")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- lists past their cap of 10 000 rows: the footer's totals and the export of every row ----

// Peak resident memory of the process so far, in MB.
double peakMb() {
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The winning-status list of the large project (100 000 names) exported through the window:
// every row of its statement, read while the workbook is written.
void BM_CappedList_Export(benchmark::State& state) {
    ensureLargeProject();
    Prompt::setScripted(true);
    TFmain::runOpener(QStringLiteral("at_statezj"));
    QCoreApplication::processEvents();
    const QString file = env->folder.file(QStringLiteral("state.xlsx"));
    const double before = peakMb();
    for (auto _ : state) {
        Prompt::clearAsked();
        Prompt::setNextFileName(file);
        actionOf(Fstatezj, "at_Export")->trigger();
    }
    state.counters["peak_growth_MB"] = peakMb() - before;
    const QList<QStringList> sheet = readXlsxSheet(file);
    if (sheet.size() != 1 + kParticipants)
        state.SkipWithError("the export does not hold every row");
    state.counters["rows"] = static_cast<double>(sheet.size() - 1);
    closeWindows();
}
BENCHMARK(BM_CappedList_Export)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows read from the statement without writing them: what the export adds is the
// workbook.
void BM_CappedList_ReadBaseline(benchmark::State& state) {
    ensureLargeProject();
    for (auto _ : state) {
        QSqlQuery q = Sql::run(
            Database::ado, QStringLiteral("select * from state_zj where pn_file=? order by ct_sort,pn_num"),
            {kItem});
        int rows = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(2));
            ++rows;
        }
        if (rows != kParticipants)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_CappedList_ReadBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kMillion = 1000000;

// 1 000 000 names in team "01" of the large project (its winners stay).
void ensureMillion() {
    static bool ready = false;
    if (ready)
        return;
    ensureLargeProject();
    Transaction t(Database::ado);
    QVariantList pf, pn, pt;
    for (int i = kParticipants; i < kMillion; ++i) {
        pf << kItem;
        pn << participant(i);
        pt << QStringLiteral("01");
    }
    Seed::batch(QStringLiteral("insert into psnperson (pn_file, pn_num, pn_team) values (?, ?, ?)"),
                {pf, pn, pt});
    t.commit();
    Sql::exec(Database::ado, QStringLiteral("analyze"));
    ready = true;
}

// The winning-status list at 1 000 000 names: opened (its first 10 000 rows and the footer's
// totals of the whole project), then refreshed, then its state filter switched.
void BM_CappedList_MillionNames(benchmark::State& state) {
    ensureMillion();
    const int step = static_cast<int>(state.range(0));
    if (step > 0) {
        TFmain::runOpener(QStringLiteral("at_statezj"));
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        switch (step) {
        case 0:
            TFmain::runOpener(QStringLiteral("at_statezj"));
            QCoreApplication::processEvents();
            break;
        case 1:
            actionOf(Fstatezj, "at_Refrech")->trigger();
            QCoreApplication::processEvents();
            break;
        default:
            actionOf(Fstatezj, "at_win")->trigger();
            actionOf(Fstatezj, "at_all")->trigger();
            QCoreApplication::processEvents();
            break;
        }
        if (Fstatezj->footerText(QStringLiteral("pn_num")) != QStringLiteral("Count:%1").arg(kMillion))
            state.SkipWithError("the footer does not count every name");
        if (step == 0) {
            state.PauseTiming();
            closeWindows();
            state.ResumeTiming();
        }
    }
    closeWindows();
}
BENCHMARK(BM_CappedList_MillionNames)
    ->ArgName("open_refresh_filter")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The list's own read of its first 10 000 rows at 1 000 000 names, without the totals.
void BM_CappedList_MillionFirstRowsBaseline(benchmark::State& state) {
    ensureMillion();
    for (auto _ : state) {
        QSqlQuery q = Sql::run(
            Database::ado,
            QStringLiteral("select * from state_zj where pn_file=? order by ct_sort,pn_num limit 10000"),
            {kItem});
        int rows = 0;
        while (q.next())
            ++rows;
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_CappedList_MillionFirstRowsBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same inserts as the windows write, one prepared statement per row, each in its own
// transaction begun and committed as the windows' writes are.
void BM_PasteLarge_SqliteBaseline(benchmark::State& state) {
    const auto list = static_cast<PasteList>(state.range(0));
    ensureLargeProject();
    for (auto _ : state) {
        state.PauseTiming();
        dropPasted();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        QSqlQuery q(Sql::database(Database::ado));
        QSqlQuery begin(Sql::database(Database::ado));
        QSqlQuery commit(Sql::database(Database::ado));
        begin.prepare(QStringLiteral("BEGIN IMMEDIATE"));
        commit.prepare(QStringLiteral("COMMIT"));
        switch (list) {
        case PasteList::Names:
            q.prepare(QStringLiteral("insert into psnperson (pn_file, pn_num, pn_team) values (?, ?, ?)"));
            break;
        case PasteList::Winners:
            q.prepare(QStringLiteral("insert into win_rut (jw_file, jw_num, jw_level, jw_lvidx, jw_idxtime, "
                                     "jw_idxsort, jw_createname, jw_createdate, jw_invalid) "
                                     "values (?, ?, ?, ?, 2, ?, 'ADMIN', '2026-01-01 00:00:00', '')"));
            break;
        case PasteList::Teams:
            q.prepare(QStringLiteral(
                "insert into psnteam (ct_file, ct_index, ct_sort, ct_team) values (?, ?, ?, ?)"));
            break;
        }
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, kItem);
            switch (list) {
            case PasteList::Names:
                q.bindValue(1, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
                q.bindValue(2, QStringLiteral("01"));
                break;
            case PasteList::Winners:
                q.bindValue(1, participant(kWinners + i));
                q.bindValue(2, QStringLiteral("Level %1").arg(1 + i % kLevels));
                q.bindValue(3, QStringLiteral("%1").arg(1 + i % kLevels, 2, 10, QLatin1Char('0')));
                q.bindValue(4, i + 1);
                break;
            case PasteList::Teams:
                q.bindValue(1, QString::number(21 + i));
                q.bindValue(2, QString::number(21 + i));
                q.bindValue(3, QStringLiteral("Pasted %1").arg(i));
                break;
            }
            if (!begin.exec() || !q.exec() || !commit.exec())
                state.SkipWithError("insert failed");
        }
        bareMs[state.range(0)].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_PasteLarge_SqliteBaseline)
    ->ArgName("list")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- a paste of 100 000 winners, as a large draw hands them over ----

// The window's paste of 100 000 new winners (numbers outside the name list), its progress
// shown as a user sees it: the time from the action until the last row is written.
void BM_PasteWinners100k_Window(benchmark::State& state) {
    constexpr int kLines = 100000;
    ensureLargeProject();
    QString text;
    for (int i = 0; i < kLines; ++i)
        text += QStringLiteral("Level %1\tW%2\r\n").arg(1 + i % kLevels).arg(i, 6, 10, QLatin1Char('0'));
    for (auto _ : state) {
        state.PauseTiming();
        dropPasted();
        TFmain::runOpener(QStringLiteral("at_win_mana"));
        QCoreApplication::processEvents();
        QApplication::clipboard()->setText(text);
        QAction* paste = actionOf(Fdjwin, "at_Paste");
        state.ResumeTiming();
        paste->trigger();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const int pasted =
            Sql::scalar(Database::ado, QStringLiteral("select count(*) from win_rut where jw_idxtime > 1"))
                .toInt();
        if (pasted != kLines)
            state.SkipWithError("the rows were not pasted");
        closeWindows();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PasteWinners100k_Window)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env = std::make_unique<Environment>();
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [list, ms] : windowMs) {
        const double window = median(ms);
        const double bare = median(bareMs[list]);
        std::printf("paste 10000 lines, %s: window %.0f ms, bare per-row commits %.0f ms, ratio %.2f\n",
                    kListNames[list], window, bare, bare > 0 ? window / bare : 0.0);
    }
    env.reset();
    benchmark::Shutdown();
    return 0;
}
