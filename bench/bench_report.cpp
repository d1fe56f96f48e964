// Coupons of a 10 000-participant event with the shipped template (a Code 128 barcode each):
// laying the pages out, the first page painted (what the preview waits for), a PDF of all
// of them, against encoding and drawing the same barcodes with zint alone.
#include "Report.h"
#include "ReportExport.h"
#include "ReportRender.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zint.h>

namespace {

const int kCoupons = 10000;

ReportData coupons() {
    ReportData data;
    for (int i = 1; i <= kCoupons; ++i)
        data.rows.append({{QStringLiteral("pn_num"), QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'))},
                          {QStringLiteral("pn_verify"), QString::number(i * 7919 % 100000)},
                          {QStringLiteral("pn_team"), QStringLiteral("01")},
                          {QStringLiteral("pn_tel"), QString()},
                          {QStringLiteral("pn_remark"), QString()}});
    return data;
}

ReportDocument shipped() {
    ReportDocument doc;
    if (!loadFr3(builtAppDir() + QStringLiteral("rpt_gb/default.fr3"), &doc, nullptr, false))
        qFatal("the shipped template is missing: build the target appfiles");
    return doc;
}

void perCoupon(benchmark::State& state) {
    state.counters["coupons_per_s"] =
        benchmark::Counter(kCoupons, benchmark::Counter::kIsIterationInvariantRate);
}

// What the preview does before it shows anything: lay out all pages, paint the first.
void BM_Report_FirstPage(benchmark::State& state) {
    const ReportDocument doc = shipped();
    const ReportData data = coupons();
    for (auto _ : state) {
        const ReportRenderer report(doc, data);
        benchmark::DoNotOptimize(report.pageImage(0, 96.0));
    }
}
BENCHMARK(BM_Report_FirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every page painted on screen-size images (as paging through the whole preview).
void BM_Report_AllPagesPainted(benchmark::State& state) {
    const ReportDocument doc = shipped();
    const ReportData data = coupons();
    for (auto _ : state) {
        const ReportRenderer report(doc, data);
        for (int i = 0; i < report.pageCount(); ++i)
            benchmark::DoNotOptimize(report.pageImage(i, 96.0));
    }
    perCoupon(state);
}
BENCHMARK(BM_Report_AllPagesPainted)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole event to PDF.
void BM_Report_PdfExport(benchmark::State& state) {
    const ReportDocument doc = shipped();
    const ReportData data = coupons();
    QTemporaryDir dir;
    for (auto _ : state) {
        const ReportRenderer report(doc, data);
        if (!ReportExport::toPdf(report, dir.filePath(QStringLiteral("coupons.pdf"))))
            state.SkipWithError("the PDF was not written");
    }
    perCoupon(state);
}
BENCHMARK(BM_Report_PdfExport)->Unit(benchmark::kMillisecond)->Iterations(2);

// Baseline: the same barcodes encoded by zint and drawn as its own vector rectangles on a
// QPainter, with nothing else of the page.
void BM_Report_ZintAlone(benchmark::State& state) {
    const ReportData data = coupons();
    QList<QByteArray> numbers;
    for (const QVariantMap& row : data.rows)
        numbers.append(row.value(QStringLiteral("pn_num")).toString().toUtf8());
    QImage image(400, 200, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        for (const QByteArray& n : numbers) {
            zint_symbol* s = ZBarcode_Create();
            s->symbology = BARCODE_CODE128;
            s->show_hrt = 0;
            if (ZBarcode_Encode_and_Buffer_Vector(s, reinterpret_cast<const unsigned char*>(n.constData()),
                                                  static_cast<int>(n.size()), 0) < ZINT_ERROR)
                for (zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
                    painter.fillRect(QRectF(r->x, r->y, r->width, r->height), Qt::black);
            ZBarcode_Delete(s);
        }
    }
    perCoupon(state);
}
BENCHMARK(BM_Report_ZintAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
