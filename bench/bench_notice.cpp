// The winners' notice on a draw of 10 000 winners in 20 levels, opened through its action
// (the filter answered at once with all winners): the time from the action to the notice's
// first painted frame, the memory the open notice adds, the worst frame (a whole screen of
// labels painted for the first time) and one scroll tick (the move and the paint it causes). A plain loop
// that only reads the same rows of the winners view is measured in the same run for comparison. Each
// benchmark reports the median and the 99th percentile of its single steps in milliseconds.
//
// Run it on the screen it is meant for, e.g. xvfb-run -s "-screen 0 1920x1080x24", or
// offscreen (QT_QPA_PLATFORM=offscreen).

#include "BenchTiming.h"
#include "IniFile.h"
#include "NoticeControl.h"
#include "Prompt.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Unotice.h"
#include "Unoticefilter.h"
#include "Updata.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QSqlQuery>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QString project = QStringLiteral("BENCH");
constexpr int winners = 10000;
constexpr int levels = 20;

QString levelKey(int l) {
    return QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0'));
}

void fillProject() {
    Seed::project(project, {{"lt_name", "bench"}});
    Transaction t(TFdata::ado);
    QVariantList files, keys, names, captions;
    for (int l = 1; l <= levels; ++l) {
        files << project;
        keys << levelKey(l);
        names << QString::fromUtf8("第%1等獎").arg(l);
        captions << QString::fromUtf8("獎品 %1").arg(l);
    }
    Seed::batch(
        QStringLiteral("insert into jianpin (jx_file, jx_index, jx_level, jx_caption, jx_qty, jx_per) "
                       "values (?, ?, ?, ?, 500, 10)"),
        {files, keys, names, captions});
    // Each level's winners drawn in batches of 50, one level after the other.
    QVariantList wf, wn, wl, wlv, wt, ws;
    for (int i = 0; i < winners; ++i) {
        const int l = 1 + i / (winners / levels);
        wf << project;
        wn << QStringLiteral("%1").arg(880000 + i * 7, 8, 10, QLatin1Char('0'));
        wl << levelKey(l);
        wlv << names.at(l - 1);
        wt << 1 + i / 50;
        ws << i + 1;
    }
    Seed::batch(
        QStringLiteral("insert into win_rut (jw_file, jw_num, jw_lvidx, jw_level, jw_idxtime, jw_idxsort, "
                       "jw_invalid) values (?, ?, ?, ?, ?, ?, '')"),
        {wf, wn, wl, wlv, wt, ws});
    t.commit();
    Sql::exec(TFdata::ado, QStringLiteral("analyze"));
}

// A notice as an event would set it up: four numbers a row, shadowed and gradient text.
void writeSettings(const QString& apppath) {
    IniFile ini(apppath + QStringLiteral("djstp.ini"));
    const QString win = QStringLiteral("win");
    ini.writeInteger(win, QStringLiteral("num_qty"), 4);
    ini.writeInteger(win, QStringLiteral("num_prefix"), 1);
    ini.writeBool(win, QStringLiteral("bg_trant"), false);
    ini.writeInteger(win, QStringLiteral("bg_nums"), 0xE0FFFF);
    ini.writeInteger(win, QStringLiteral("bg_numd"), 0xFFF0E0);
    ini.writeInteger(QStringLiteral("win_gb"), QStringLiteral("num_size"), 28);
    ini.writeInteger(QStringLiteral("win_gb"), QStringLiteral("level_size"), 30);
    for (const char* section : {"win_eft_num", "win_eft_level"}) {
        const QString s = QLatin1String(section);
        ini.writeBool(s, QStringLiteral("Shadow"), true);
        ini.writeInteger(s, QStringLiteral("ShadowBlur"), 2);
        ini.writeBool(s, QStringLiteral("Gradual"), true);
        ini.writeInteger(s, QStringLiteral("GradualStartColor"), 0x0000C0);
        ini.writeInteger(s, QStringLiteral("GradualEndColor"), 0x800000);
    }
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Opens the notice through its action, all winners; returns once its first frame (the title
// band and the area the list rises into) has been painted. The list itself starts 100
// pixels below the visible area, as the notice always does.
void openNotice() {
    QTimer::singleShot(0, [] {
        if (Fnoticefilter)
            Fnoticefilter->accept();
    });
    NoticeControl::at_noticeopenExecute();
    if (!Fnotice)
        qFatal("the notice did not open");
    PaintCounter counter;
    named<QFrame>(Fnotice, "pannotice")->installEventFilter(&counter);
    while (counter.paints == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    named<QFrame>(Fnotice, "pannotice")->removeEventFilter(&counter);
}

void closeNotice() {
    NoticeControl::at_noticecloseExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void BM_OpenToFirstFrame(benchmark::State& state) {
    std::vector<double> ms;
    long added = 0;
    for (auto _ : state) {
        const long before = residentKb();
        const auto t0 = std::chrono::steady_clock::now();
        openNotice();
        ms.push_back(msSince(t0));
        added = std::max(added, residentKb() - before);
        if (Fnotice->numberlabels().size() != winners)
            state.SkipWithError("not every winner was laid out");
        state.PauseTiming();
        closeNotice();
        state.ResumeTiming();
    }
    reportPercentiles(state, ms);
    state.counters["added_rss_kb"] = static_cast<double>(added);
}

// The same rows read in a plain loop, nothing else.
void BM_PlainRead(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QSqlQuery q(Sql::database(TFdata::ado));
        q.prepare(QStringLiteral("select * from win_qry where jw_file=? order by jw_idxsort"));
        q.addBindValue(project);
        q.exec();
        int rows = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(QStringLiteral("jw_num")).toString());
            benchmark::DoNotOptimize(q.value(QStringLiteral("jw_lvidx")).toString());
            ++rows;
        }
        ms.push_back(msSince(t0));
        if (rows != winners)
            state.SkipWithError("rows missing");
    }
    reportPercentiles(state, ms);
}

// One tick: the panel moves 8 pixels and the strip that comes into view is painted.
void BM_ScrollTick(benchmark::State& state) {
    openNotice();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Fnotice->timenoticeTimer();
        QApplication::processEvents();
        ms.push_back(msSince(t0));
    }
    reportPercentiles(state, ms);
    state.counters["scrolled_px"] = static_cast<double>(ms.size() * 8);
    closeNotice();
}

// The worst single frame: the list moved up to fill the whole visible area with labels that
// were never painted before (every text rendered with its effect).
void BM_FullScreenOfNewLabels(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        openNotice();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        Fnotice->scrolltop = 0;
        named<TNoticeBoard>(Fnotice, "panshow")->move(named<TNoticeBoard>(Fnotice, "panshow")->x(), 0);
        named<QFrame>(Fnotice, "pannotice")->repaint();
        ms.push_back(msSince(t0));
        state.PauseTiming();
        closeNotice();
        state.ResumeTiming();
    }
    reportPercentiles(state, ms);
}

BENCHMARK(BM_PlainRead)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenOfNewLabels)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTick)->Iterations(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    auto folder = std::make_unique<TestProgramFolder>();
    folder->start();
    folder->login(QStringLiteral("ADMIN"), project);
    fillProject();
    writeSettings(folder->path());
    Fdata->OpenProjectQueries();
    Fmain = new TFmain;
    Fmain->show();
    Fmain->setSoundOn(false);
    Prompt::clearAsked();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Fmain;
    folder.reset();
    return 0;
}
