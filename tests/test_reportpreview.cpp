// The report preview window: title, page navigation, painting a page on demand, exports
// through the file chooser and their failures, and the recorded call while boxes are scripted.
#include "AppTestMain.h"
#include "Catalogue.h"
#include "Prompt.h"
#include "Report.h"
#include "ReportPreview.h"
#include "ReportPreviewDialog.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

ReportData rows(int count) {
    ReportData data;
    for (int i = 1; i <= count; ++i)
        data.rows.append({{QStringLiteral("pn_num"), QString::number(i)}});
    return data;
}

ReportDocument shipped() {
    ReportDocument doc;
    if (!loadFr3(builtAppDir() + QStringLiteral("rpt_gb/default.fr3"), &doc, nullptr, false))
        qFatal("no shipped template");
    return doc;
}

// The preview's texts, and the engine's, come from the program's catalogue: here "msg" and the
// code, and two patterns.
void fillCatalogue(Catalogue* catalogue) {
    for (int code = 1; code <= 999; ++code) {
        const QString key = QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'));
        catalogue->setMessageForTests(key, QStringLiteral("msg") + key);
    }
    catalogue->setMessageForTests(QStringLiteral("0200"), QStringLiteral("of %s"));
    catalogue->setMessageForTests(QStringLiteral("0203"), QStringLiteral("cannot write %s: %s"));
}

template <typename T>
T* child(const QObject& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
    Catalogue catalogue_;
private slots:
    void initTestCase() { fillCatalogue(&catalogue_); }

    void init() {
        Prompt::setScripted(true);
        Prompt::clearAsked();
        clearReportPreviewCalls();
    }

    void titleTextsAndNavigation() {
        ReportPreviewDialog dialog(nullptr, shipped(), rows(100), QStringLiteral("\u734e\u5238\u8a2d\u8a08"),
                                   ReportPreviewOptions());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("\u734e\u5238\u8a2d\u8a08"));
        QVERIFY(dialog.isModal());
        QCOMPARE(child<QPushButton>(dialog, "btnprint")->text(), QStringLiteral("msg0195"));
        QCOMPARE(child<QPushButton>(dialog, "btnimage")->text(), QStringLiteral("msg0199"));
        QCOMPARE(child<QLabel>(dialog, "lblpages")->text(), QStringLiteral("of 4")); // 27 coupons a page
        QCOMPARE(child<QComboBox>(dialog, "cbxzoom")->itemText(0), QStringLiteral("msg0201"));
        QVERIFY(!child<QLabel>(dialog, "imgpage")->pixmap().isNull());
        QVERIFY(!child<QToolButton>(dialog, "btnprior")->isEnabled());

        child<QToolButton>(dialog, "btnnext")->click();
        QCOMPARE(dialog.currentPage(), 1);
        QCOMPARE(child<QSpinBox>(dialog, "edtpage")->value(), 2);
        QTest::keyClick(&dialog, Qt::Key_End);
        QCOMPARE(dialog.currentPage(), 3);
        QVERIFY(!child<QToolButton>(dialog, "btnnext")->isEnabled() &&
                !child<QToolButton>(dialog, "btnlast")->isEnabled());
        child<QSpinBox>(dialog, "edtpage")->setValue(3);
        QCOMPARE(dialog.currentPage(), 2);
        QTest::keyClick(&dialog, Qt::Key_PageUp);
        QCOMPARE(dialog.currentPage(), 1);
        child<QToolButton>(dialog, "btnfirst")->click();
        QCOMPARE(dialog.currentPage(), 0);

        // Fixed zooms paint the page at that scale: 100% is 96 dpi.
        child<QComboBox>(dialog, "cbxzoom")->setCurrentIndex(4);
        QCOMPARE(dialog.zoomFactor(), 1.0);
        const QPixmap page = child<QLabel>(dialog, "imgpage")->pixmap();
        QCOMPARE(qRound(page.width() / page.devicePixelRatio()), qRound(210 / 25.4 * 96));
    }

    // The preview opens at "page width": the page fills the width of the shown viewport.
    void firstZoomFitsThePageWidth() {
        ReportPreviewDialog dialog(nullptr, shipped(), rows(30), QStringLiteral("t"), ReportPreviewOptions());
        dialog.resize(900, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        const QWidget* viewport = child<QScrollArea>(dialog, "scrollpage")->viewport();
        const QPixmap page = child<QLabel>(dialog, "imgpage")->pixmap();
        const double shown = page.width() / page.devicePixelRatio();
        QVERIFY2(std::abs(shown - (viewport->width() - 24)) <= 2,
                 qPrintable(QStringLiteral("%1 in %2").arg(shown).arg(viewport->width())));
    }

    void emptyReport() {
        ReportPreviewDialog dialog(nullptr, ReportDocument(), rows(3), QStringLiteral("x"),
                                   ReportPreviewOptions());
        QCOMPARE(dialog.report().pageCount(), 0);
        QCOMPARE(child<QLabel>(dialog, "lblpages")->text(), QStringLiteral("of 0"));
        QVERIFY(!child<QPushButton>(dialog, "btnprint")->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_End);
        QCOMPARE(dialog.currentPage(), 0);
    }

    void exports() {
        QTemporaryDir dir;
        ReportPreviewDialog dialog(nullptr, shipped(), rows(30), QStringLiteral("t"), ReportPreviewOptions());
        struct Case {
            QPushButton* button;
            QString file;
            QStringList written;
        };
        const QList<Case> cases = {
            {child<QPushButton>(dialog, "btnpdf"), QStringLiteral("a.pdf"), {QStringLiteral("a.pdf")}},
            {child<QPushButton>(dialog, "btncsv"), QStringLiteral("a.csv"), {QStringLiteral("a.csv")}},
            {child<QPushButton>(dialog, "btntext"), QStringLiteral("a.txt"), {QStringLiteral("a.txt")}},
            {child<QPushButton>(dialog, "btnimage"),
             QStringLiteral("b.tif"),
             {QStringLiteral("b_0001.tif"), QStringLiteral("b_0002.tif")}},
            {child<QPushButton>(dialog, "btnimage"),
             QStringLiteral("c"),
             {QStringLiteral("c_0001.png"), QStringLiteral("c_0002.png")}},
        };
        for (const Case& c : cases) {
            Prompt::setNextFileName(dir.filePath(c.file));
            c.button->click();
            for (const QString& f : c.written)
                QVERIFY2(QFileInfo(dir.filePath(f)).size() > 0, qPrintable(f));
        }
        QVERIFY(dialog.somethingDone());
        QVERIFY(Prompt::askedTexts().filter(QStringLiteral("cannot")).isEmpty());
        QCOMPARE(Prompt::asked().first().kind, QStringLiteral("save"));
        QCOMPARE(Prompt::asked().first().caption, QStringLiteral("msg0196"));

        // Cancelled: nothing written, nothing said.
        Prompt::clearAsked();
        Prompt::setNextFileName(QString());
        child<QPushButton>(dialog, "btncsv")->click();
        QCOMPARE(Prompt::asked().size(), 1);

        // A file that cannot be written is named in a warning.
        Prompt::clearAsked();
        Prompt::setNextFileName(dir.filePath(QStringLiteral("missing/x.csv")));
        child<QPushButton>(dialog, "btncsv")->click();
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningOk));
        QVERIFY(Prompt::asked().at(1).text.startsWith(QLatin1String("cannot write x.csv: ")));
    }

    // A long export shows its progress and its button cancels it: the run stops, nothing is
    // reported as done and no failure is shown.
    void longExportCancelled() {
        QTemporaryDir dir;
        ReportPreviewDialog dialog(nullptr, shipped(), rows(20000), QStringLiteral("t"),
                                   ReportPreviewOptions());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        bool clicked = false;
        int pagesWhenClicked = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = dialog.findChild<QProgressDialog*>(QStringLiteral("progress"));
            if (clicked || !progress || !progress->isVisible())
                return;
            QCOMPARE(progress->labelText(), QStringLiteral("msg0304"));
            pagesWhenClicked = progress->value();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            clicked = true;
        });
        poll.start(10);
        const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
        Prompt::setNextFileName(pdf);
        child<QPushButton>(dialog, "btnpdf")->click();
        QVERIFY(clicked);
        QVERIFY(pagesWhenClicked < dialog.report().pageCount());
        QVERIFY(!dialog.somethingDone());
        QCOMPARE(Prompt::asked().size(), 1); // the file chooser only
        // The pages after the click were not painted.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        if (QFile::exists(pdf) && info.waitForFinished(60000)) {
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            const int pages =
                QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out).captured(1).toInt();
            QVERIFY2(pages < dialog.report().pageCount(), qPrintable(out));
        }
    }

    // A report beyond the engine's bounds is refused with a warning; no preview opens.
    void runBeyondLimitsRefused() {
        ReportDocument doc = shipped();
        ReportBand& band = doc.pages[0].bands[0];
        band.dataSet.clear();
        band.rowCount = ReportLimits::RowCount;
        band.columns = 1;
        band.height = 2000; // a page a row
        doc.pages[0].bands.append(band);
        QVERIFY(
            !showReportPreview(nullptr, doc, ReportData(), QStringLiteral("cap"), ReportPreviewOptions()));
        QCOMPARE(reportPreviewCalls().size(), 0);
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().first().flags, int(Prompt::WarningOk));
        QCOMPARE(Prompt::asked().first().text, QStringLiteral("msg0301"));
    }

    void scriptedCallIsRecorded() {
        ReportDocument doc = shipped();
        QVERIFY(!showReportPreview(nullptr, doc, rows(2), QStringLiteral("cap")));
        QCOMPARE(reportPreviewCalls().size(), 1);
        QCOMPARE(reportPreviewCalls().first().caption, QStringLiteral("cap"));
        QCOMPARE(reportPreviewCalls().first().printerName, QStringLiteral("MyPrinterName"));
        QCOMPARE(reportPreviewCalls().first().data.rows.size(), 2);
    }
};

MVDJ_TEST_MAIN(TestReportPreview)
#include "test_reportpreview.moc"
