// Opening a list window of 10000 rows and pasting 10000 lines into one, each beside a plain
// SQLite loop doing the same reads or writes through QSqlQuery.
#include "Application.h"
#include "Basedata.h"
#include "ListForm.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Updata.h"
#include "Upsnteam.h"

#include <QClipboard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <memory>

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
        addGridColumn(QStringLiteral("pn_num"), 120);
        addGridColumn(QStringLiteral("pn_verify"), 120);
        addGridColumn(QStringLiteral("pn_team"), 80);
        addFooterCount(QStringLiteral("pn_num"));
        pastefields = QStringList{QStringLiteral("pn_num")};
        FormCreate();
    }
};
TFbenchlist* Fbenchlist = nullptr;

struct Environment {
    TestProgramFolder folder;
    Environment() {
        folder.start();
        Sql::exec(TFdata::ado, QStringLiteral("insert into dj_item (lt_file, lt_name) values (?, ?)"),
                  {kItem, QStringLiteral("Bench")});
        folder.login(QStringLiteral("ADMIN"), kItem);
        Fmain = new TFmain;
        Fmain->resize(1200, 800);
        Fmain->show();
        Basedata::registerWindows();
    }
    ~Environment() {
        delete Fmain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
std::unique_ptr<Environment> env;

void clearRows() {
    Sql::exec(TFdata::ado, QStringLiteral("delete from psnteam"));
    Sql::exec(TFdata::ado, QStringLiteral("delete from psnperson"));
}

void fillTeams() {
    clearRows();
    Transaction t(TFdata::ado);
    QSqlQuery q(Sql::database(TFdata::ado));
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
    Fmain->CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- opening a list of 10000 rows ----

void BM_OpenList_Window(benchmark::State& state) {
    fillTeams();
    for (auto _ : state) {
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QCoreApplication::processEvents();
        if (!Fpsnteam || Fpsnteam->qy->recordCount() != kRows)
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
    for (auto _ : state) {
        Fpsnteam->at_Refrech->trigger();
        QCoreApplication::processEvents();
    }
    closeWindows();
}
BENCHMARK(BM_OpenList_Refresh)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenList_SqliteBaseline(benchmark::State& state) {
    fillTeams();
    for (auto _ : state) {
        QSqlQuery q(Sql::database(TFdata::ado));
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
        Fmain->ShowChildForm(Fbenchlist);
        QApplication::clipboard()->setText(text);
        state.ResumeTiming();
        Fbenchlist->at_Paste->trigger();
        QCoreApplication::processEvents();
        if (Fbenchlist->qy->recordCount() != kRows)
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
        state.ResumeTiming();
        Fpsnteam->at_Paste->trigger();
        QCoreApplication::processEvents();
        if (Fpsnteam->qy->recordCount() != kRows)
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
        QSqlQuery q(Sql::database(TFdata::ado));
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

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env = std::make_unique<Environment>();
    benchmark::RunSpecifiedBenchmarks();
    env.reset();
    benchmark::Shutdown();
    return 0;
}
