// Coupons of a 10 000-participant event with the shipped template (a Code 128 barcode each):
// laying the pages out, the first page painted (what the preview waits for), a PDF of all
// of them, against a bare loop that draws the same barcodes and numbers into a PDF; the
// pages as TIFF pictures, against writing them straight to their names.
#include "Fonts.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportRender.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zint.h>

#include <sys/resource.h>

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

// The bounds: a band of a million rows laid out (37 038 pages of the shipped template), and a
// run beyond the bounds (one coupon a page, two million pages) refused.
ReportDocument rowsWithoutData(int bands, double height) {
    ReportDocument doc = shipped();
    ReportBand band = doc.pages[0].bands[0];
    band.dataSet.clear();
    band.rowCount = ReportLimits::RowCount;
    band.height = height;
    doc.pages[0].bands.clear();
    for (int i = 0; i < bands; ++i)
        doc.pages[0].bands.append(band);
    return doc;
}

void BM_Report_LayoutMillionRows(benchmark::State& state) {
    const ReportDocument doc = rowsWithoutData(1, shipped().pages[0].bands[0].height);
    for (auto _ : state) {
        const ReportRenderer report(doc, ReportData());
        if (report.pageCount() == 0)
            state.SkipWithError("not laid out");
    }
}
BENCHMARK(BM_Report_LayoutMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Report_RefusedBeyondBounds(benchmark::State& state) {
    ReportDocument doc = rowsWithoutData(2, 2000);
    for (ReportBand& band : doc.pages[0].bands)
        band.columns = 1;
    for (auto _ : state) {
        const ReportRenderer report(doc, ReportData());
        if (report.limitError().isEmpty())
            state.SkipWithError("not refused");
    }
}
BENCHMARK(BM_Report_RefusedBeyondBounds)->Unit(benchmark::kMillisecond)->Iterations(3);

// Templates that froze the preview or took gigabytes, each as the preview meets it: read, laid
// out and its first page painted at the page width of a 1366 px screen. peak_rss_MB is the
// process's peak so far: run one benchmark alone (--benchmark_filter) to read its own.
void reportPeakRss(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void firstPageOf(benchmark::State& state, const QByteArray& fr3) {
    for (auto _ : state) {
        ReportDocument doc;
        QString error;
        if (!parseFr3(fr3, &doc, &error)) {
            state.counters["refused"] = 1;
            continue;
        }
        const ReportRenderer report(doc, ReportData());
        if (report.pageCount() == 0) {
            state.counters["refused"] = 1;
            continue;
        }
        const double dpi = 96.0 * 1342 / (report.pageSizeMm(0).width() * ReportUnitsPerMm);
        benchmark::DoNotOptimize(report.pageImage(0, dpi));
    }
    reportPeakRss(state);
}

QByteArray onePage(const QByteArray& pageAttributes, const QByteArray& bandAttributes,
                   const QByteArray& objects) {
    return "<TfrxReport><TfrxReportPage Name=\"Page1\" " + pageAttributes +
           "><TfrxMasterData Name=\"MasterData1\" " + bandAttributes + ">" + objects +
           "</TfrxMasterData></TfrxReportPage></TfrxReport>";
}

// A million rows in a band of height 0 (every repaint drew them all on one page).
void BM_Report_FlatBandMillionRows(benchmark::State& state) {
    firstPageOf(state, onePage("", "Height=\"0\" RowCount=\"1000000\"",
                               "<TfrxMemoView Name=\"M\" Width=\"500\" Height=\"30\" Text=\"[Line]\"/>"));
}
BENCHMARK(BM_Report_FlatBandMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tallest page accepted (3 m), as a strip 210 mm wide, and the 60 m page, now refused.
void BM_Report_TallestPage(benchmark::State& state) {
    firstPageOf(state, onePage("PaperWidth=\"210\" PaperHeight=\"3000\"", "Height=\"20\" RowCount=\"1000\"",
                               "<TfrxMemoView Name=\"M\" Width=\"500\" Height=\"20\" Text=\"[Line]\"/>"));
}
BENCHMARK(BM_Report_TallestPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Report_SixtyMetrePage(benchmark::State& state) {
    firstPageOf(state, onePage("PaperWidth=\"210\" PaperHeight=\"60000\"", "Height=\"20\" RowCount=\"10\"",
                               "<TfrxMemoView Name=\"M\" Width=\"500\" Height=\"20\" Text=\"[Line]\"/>"));
}
BENCHMARK(BM_Report_SixtyMetrePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The widest pen and the largest shape accepted, dashed (a dash pattern is laid along the
// whole outline), and the pen of 1e6 units, now refused.
void BM_Report_LargestShapeWidestPen(benchmark::State& state) {
    firstPageOf(state, onePage("", "Height=\"113\" RowCount=\"27\" Columns=\"3\"",
                               "<TfrxShapeView Name=\"S\" Left=\"-6000\" Top=\"-6000\" Width=\"12000\" "
                               "Height=\"12000\" Shape=\"skRoundRectangle\" Frame.Style=\"fsDash\" "
                               "Frame.Width=\"40\"/>"));
}
BENCHMARK(BM_Report_LargestShapeWidestPen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Report_MillionUnitPen(benchmark::State& state) {
    firstPageOf(state,
                onePage("", "Height=\"113\" RowCount=\"27\" Columns=\"3\"",
                        "<TfrxShapeView Name=\"S\" Width=\"100\" Height=\"100\" Frame.Style=\"fsSolid\" "
                        "Frame.Width=\"1e6\"/>"));
}
BENCHMARK(BM_Report_MillionUnitPen)->Unit(benchmark::kMillisecond)->Iterations(3);

// A font and a barcode module far beyond any coupon's are drawn at once: they are not bounded.
void BM_Report_HugeFontAndModule(benchmark::State& state) {
    firstPageOf(state,
                onePage("", "Height=\"400\" RowCount=\"3\"",
                        "<TfrxMemoView Name=\"M\" Width=\"700\" Height=\"400\" Font.Height=\"-1e6\" "
                        "Text=\"[Line] 券號\"/><TfrxBarCodeView Name=\"B\" Width=\"700\" Height=\"400\" "
                        "Zoom=\"1e6\" Text=\"[Line]\"/>"));
}
BENCHMARK(BM_Report_HugeFontAndModule)->Unit(benchmark::kMillisecond)->Iterations(3);

// The most a page may hold (and the designer draw at once): one band of memos, one row.
void BM_Report_FullestPage(benchmark::State& state) {
    QByteArray memos;
    for (int i = 1; i < ReportLimits::PageObjects; ++i)
        memos += "<TfrxMemoView Name=\"M" + QByteArray::number(i) + "\" Left=\"" +
                 QByteArray::number(i % 700) + "\" Top=\"" + QByteArray::number(i / 700 * 4) +
                 "\" Width=\"60\" Height=\"20\" Text=\"[Line]\"/>";
    firstPageOf(state, onePage("", "Height=\"120\" RowCount=\"1\"", memos));
}
BENCHMARK(BM_Report_FullestPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// A template of the largest size whose memo text is '&' throughout (reading was quadratic in
// them: 107 s at 4 MB).
void BM_Report_ReadAmpersands(benchmark::State& state) {
    const QByteArray fr3 = onePage("", "",
                                   "<TfrxMemoView Name=\"M\" Text=\"" +
                                       QByteArray(ReportLimits::TemplateBytes - 200, '&') + "\"/>");
    for (auto _ : state) {
        ReportDocument doc;
        benchmark::DoNotOptimize(parseFr3(fr3, &doc));
    }
    reportPeakRss(state);
}
BENCHMARK(BM_Report_ReadAmpersands)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// The whole event to PDF through the engine.
void pdfExport(benchmark::State& state, const ReportDocument& doc) {
    const ReportData data = coupons();
    QTemporaryDir dir;
    for (auto _ : state) {
        const ReportRenderer report(doc, data);
        if (!ReportExport::toPdf(report, dir.filePath(QStringLiteral("coupons.pdf"))))
            state.SkipWithError("the PDF was not written");
    }
    perCoupon(state);
}

void BM_Report_PdfExport(benchmark::State& state) {
    pdfExport(state, shipped());
}
BENCHMARK(BM_Report_PdfExport)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same with only what the bare loop draws: the number and its barcode.
void BM_Report_PdfNumberAndBarcode(benchmark::State& state) {
    ReportDocument doc = shipped();
    doc.pages[0].bands[0].objects.removeIf([](const ReportObject& o) {
        return !(o.kind == ReportObjectKind::Barcode || o.text.contains(QLatin1String("pn_num")));
    });
    pdfExport(state, doc);
}
BENCHMARK(BM_Report_PdfNumberAndBarcode)->Unit(benchmark::kMillisecond)->Iterations(2);

// Baseline: a bare loop that draws the same coupons' barcodes and numbers into a PDF with
// QPdfWriter: 27 a page (3 across, 9 down), each number encoded by zint as Code 128 and its bars
// drawn in one call, the number as text above it, nothing else of the template. Against
// BM_Report_PdfNumberAndBarcode it shows what the engine itself costs (layout, expressions,
// fonts); BM_Report_PdfExport adds the template's other objects.
void BM_Report_PdfBareLoop(benchmark::State& state) {
    const ReportData data = coupons();
    QList<QByteArray> numbers;
    for (const QVariantMap& row : data.rows)
        numbers.append(row.value(QStringLiteral("pn_num")).toString().toUtf8());
    QTemporaryDir dir;
    const double mm = 600 / 25.4; // device pixels a millimetre
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(QStringLiteral("bare.pdf")));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(14);
        font.setBold(true);
        painter.setFont(font);
        for (int i = 0; i < numbers.size(); ++i) {
            if (i > 0 && i % 27 == 0)
                writer.newPage();
            const int cell = i % 27;
            const QPointF origin((10 + (cell % 3) * 63.33) * mm, (10 + (cell / 3) * 30) * mm);
            painter.drawText(QRectF(origin + QPointF(3 * mm, 7 * mm), QSizeF(57 * mm, 7 * mm)),
                             Qt::AlignCenter, QString::fromUtf8(numbers.at(i)));
            zint_symbol* s = ZBarcode_Create();
            s->symbology = BARCODE_CODE128;
            s->show_hrt = 0;
            if (ZBarcode_Encode_and_Buffer_Vector(
                    s, reinterpret_cast<const unsigned char*>(numbers.at(i).constData()),
                    static_cast<int>(numbers.at(i).size()), 0) < ZINT_ERROR) {
                const double module = 0.4 * mm / 2; // zint's vector X is 2 units
                QList<QRectF> bars;
                for (zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
                    bars.append(QRectF(origin.x() + 3 * mm + r->x * module,
                                       origin.y() + 15 * mm + r->y * module, r->width * module, 12 * mm));
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::black);
                painter.drawRects(bars.constData(), static_cast<int>(bars.size()));
                painter.setPen(Qt::black);
            }
            ZBarcode_Delete(s);
        }
        painter.end();
    }
    perCoupon(state);
}
BENCHMARK(BM_Report_PdfBareLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole event as TIFF pages (371 at 150 dpi) through the engine: written aside, each
// synced, then named, over an earlier set of the same name (its pages replaced).
void BM_Report_TiffPages(benchmark::State& state) {
    const ReportDocument doc = shipped();
    const ReportData data = coupons();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("coupons.tif"));
    const ReportRenderer report(doc, data);
    if (!ReportExport::toImages(report, path, "tiff"))
        state.SkipWithError("the earlier set was not written");
    for (auto _ : state) {
        if (!ReportExport::toImages(report, path, "tiff"))
            state.SkipWithError("the pages were not written");
    }
    state.counters["pages"] = report.pageCount();
    perCoupon(state);
}
BENCHMARK(BM_Report_TiffPages)->Unit(benchmark::kMillisecond)->Iterations(2);

// Baseline: the same pages painted, encoded and written straight to their names, nothing
// set aside, synced or asked.
void BM_Report_TiffPagesBare(benchmark::State& state) {
    const ReportDocument doc = shipped();
    const ReportData data = coupons();
    QTemporaryDir dir;
    const ReportRenderer report(doc, data);
    for (auto _ : state) {
        for (int i = 0; i < report.pageCount(); ++i) {
            QImageWriter writer(
                dir.filePath(QStringLiteral("bare_%1.tif").arg(i + 1, 4, 10, QLatin1Char('0'))), "tiff");
            writer.setCompression(1);
            if (!writer.write(report.pageImage(i, 150)))
                state.SkipWithError("a page was not written");
        }
    }
    perCoupon(state);
}
BENCHMARK(BM_Report_TiffPagesBare)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fonts::installSubstitutions(QStringLiteral("gb")); // as the program: the template's "Arial" and the like
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
