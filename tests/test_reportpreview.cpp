// The report preview window: title, page navigation, painting a page on demand, exports
// through the file chooser and their failures, and the recorded call while boxes are scripted.
#include "AppTestMain.h"
#include "Catalogue.h"
#include "Format.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

ReportData rows(int count) {
    ReportData data;
    for (int i = 1; i <= count; ++i)
        data.rows.append({{QStringLiteral("pn_num"), QString::number(i)}});
    return data;
}

// Rows numbered from `first`: two runs of the same count differ in every page.
ReportData rowsFrom(int first, int count) {
    ReportData data;
    for (int i = first; i < first + count; ++i)
        data.rows.append({{QStringLiteral("pn_num"), QString::number(i)}});
    return data;
}

// Every file of a folder, hidden ones too, with its contents.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile f(dir.filePath(name));
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not a file>"));
    }
    return files;
}

ReportDocument shipped() {
    ReportDocument doc;
    if (!loadFr3(builtAppDir() + QStringLiteral("rpt_gb/default.fr3"), &doc, nullptr, false))
        qFatal("no shipped template");
    return doc;
}

// The preview's texts, and the engine's, come from the program's catalogue: here "msg" and the
// code, and three patterns.
void fillCatalogue(Catalogue* catalogue) {
    for (int code = 1; code <= 999; ++code) {
        const QString key = QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'));
        catalogue->setMessageForTests(key, QStringLiteral("msg") + key);
    }
    catalogue->setMessageForTests(QStringLiteral("0200"), QStringLiteral("of %s"));
    catalogue->setMessageForTests(QStringLiteral("0203"), QStringLiteral("cannot write %s: %s"));
    catalogue->setMessageForTests(QStringLiteral("0400"), QStringLiteral("replace %s: %s files, %s"));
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

        dialog.show(); // its keys work in a shown window
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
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

    // Pictures of several pages to one name: an earlier set of that name is asked about
    // before anything is written (the chooser asks only about the one-page name); a
    // completed run leaves exactly its own pages, a declined, cancelled or refused one leaves
    // the earlier set whole, and no run leaves anything hidden behind.
    void imagePagesReplaceTheEarlierSet() {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("p.tif"));
        const QString user = dir.filePath(QStringLiteral("p_notes.tif")); // no page of the set
        QFile notes(user);
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("notes") == 5);
        notes.close();
        // What a killed run left aside goes with the next run; a folder of the user stays.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".mvdjpages-Ab12Cd/p_0001.tif")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".mvdjpages-mine")));
        auto exportRun = [&](int first, int count) {
            ReportPreviewDialog dialog(nullptr, shipped(), rowsFrom(first, count), QStringLiteral("t"),
                                       ReportPreviewOptions());
            Prompt::setNextFileName(chosen);
            child<QPushButton>(dialog, "btnimage")->click();
            return dialog.somethingDone();
        };
        QVERIFY(exportRun(1, 27 * 5)); // five pages
        QCOMPARE(Prompt::asked().size(), 1);
        const QMap<QString, QByteArray> five = folderContents(dir.path());
        QCOMPARE(five.keys(), QStringList({QStringLiteral(".mvdjpages-mine"), QStringLiteral("p_0001.tif"),
                                           QStringLiteral("p_0002.tif"), QStringLiteral("p_0003.tif"),
                                           QStringLiteral("p_0004.tif"), QStringLiteral("p_0005.tif"),
                                           QStringLiteral("p_notes.tif")}));

        // Two pages over the five: asked, with the count and a file of the set; No keeps them.
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdNo);
        QVERIFY(!exportRun(1001, 27 * 2));
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningYesNoDefNo));
        QCOMPARE(Prompt::asked().at(1).text,
                 Format(CatalogueText(QStringLiteral("0400")),
                        {QStringLiteral("p.tif"), QStringLiteral("5"), QStringLiteral("p_0001.tif")}));
        QCOMPARE(folderContents(dir.path()), five);

        // Yes: exactly the two new pages stay of the set.
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdYes);
        QVERIFY(exportRun(1001, 27 * 2));
        const QMap<QString, QByteArray> two = folderContents(dir.path());
        QCOMPARE(two.keys(), QStringList({QStringLiteral(".mvdjpages-mine"), QStringLiteral("p_0001.tif"),
                                          QStringLiteral("p_0002.tif"), QStringLiteral("p_notes.tif")}));
        QVERIFY(two.value(QStringLiteral("p_0001.tif")) != five.value(QStringLiteral("p_0001.tif")));
        if (!QStandardPaths::findExecutable(QStringLiteral("tiffinfo")).isEmpty()) {
            QProcess info;
            info.start(QStringLiteral("tiffinfo"), {dir.filePath(QStringLiteral("p_0002.tif"))});
            QVERIFY(info.waitForFinished(60000));
            QCOMPARE(info.exitCode(), 0);
        }

        // A run refused before its end (a page name taken by a folder) leaves the set whole.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("p_0003.tif")));
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdYes);
        QVERIFY(!exportRun(2001, 27 * 4));
        QCOMPARE(Prompt::asked().size(), 3); // the chooser, the question, the failure
        QVERIFY(Prompt::asked().at(2).text.contains(QLatin1String("p_0003.tif")));
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("p_0003.tif")));
        QCOMPARE(folderContents(dir.path()), two);

        // One page over the set: the set goes, the one page takes the chosen name.
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdYes);
        QVERIFY(exportRun(1, 1));
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(folderContents(dir.path()).keys(),
                 QStringList({QStringLiteral(".mvdjpages-mine"), QStringLiteral("p.tif"),
                              QStringLiteral("p_notes.tif")}));
        // And several pages over the one: the one goes too (the chooser asked about it).
        Prompt::clearAsked();
        QVERIFY(exportRun(1, 27 * 2));
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(folderContents(dir.path()).keys(),
                 QStringList({QStringLiteral(".mvdjpages-mine"), QStringLiteral("p_0001.tif"),
                              QStringLiteral("p_0002.tif"), QStringLiteral("p_notes.tif")}));
    }

    // A long run of pictures cancelled half-way leaves the earlier set of the name whole.
    void imagePagesCancelledKeepTheEarlierSet() {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("p.png"));
        {
            ReportPreviewDialog dialog(nullptr, shipped(), rowsFrom(1, 27 * 3), QStringLiteral("t"),
                                       ReportPreviewOptions());
            Prompt::setNextFileName(chosen);
            child<QPushButton>(dialog, "btnimage")->click();
            QVERIFY(dialog.somethingDone());
        }
        const QMap<QString, QByteArray> before = folderContents(dir.path());
        QCOMPARE(before.size(), 3);

        ReportPreviewDialog dialog(nullptr, shipped(), rowsFrom(5001, 27 * 400), QStringLiteral("t"),
                                   ReportPreviewOptions());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int pagesWhenClicked = -1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = dialog.findChild<QProgressDialog*>(QStringLiteral("progress"));
            if (pagesWhenClicked >= 0 || !progress || !progress->isVisible() || progress->value() < 5)
                return;
            pagesWhenClicked = progress->value();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        });
        poll.start(10);
        Prompt::clearAsked();
        Prompt::setNextFileName(chosen);
        Prompt::setNextAnswer(Prompt::IdYes);
        child<QPushButton>(dialog, "btnimage")->click();
        QVERIFY(pagesWhenClicked >= 5 && pagesWhenClicked < dialog.report().pageCount());
        QVERIFY(!dialog.somethingDone());
        QCOMPARE(Prompt::asked().size(), 2); // the chooser and the question; no failure
        QCOMPARE(folderContents(dir.path()), before);
    }

    // The keys and the wheel where the focus is: PgDn and PgUp turn pages from the page box and
    // from the page itself, Ctrl with the wheel or with plus and minus zooms, and the page
    // buttons say what they do.
    void keysAndWheel() {
        ReportPreviewDialog dialog(nullptr, shipped(), rows(27 * 20), QStringLiteral("t"),
                                   ReportPreviewOptions());
        dialog.resize(900, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* page = child<QSpinBox>(dialog, "edtpage");
        auto* scroll = child<QScrollArea>(dialog, "scrollpage");
        for (QWidget* focus : {static_cast<QWidget*>(page), static_cast<QWidget*>(scroll)}) {
            focus->setFocus();
            QVERIFY(QApplication::focusWidget() == focus || focus->isAncestorOf(QApplication::focusWidget()));
            dialog.showPage(4);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QCOMPARE(dialog.currentPage(), 5);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            QCOMPARE(dialog.currentPage(), 3);
        }

        auto* zoom = child<QComboBox>(dialog, "cbxzoom");
        zoom->setCurrentIndex(4); // 100%
        const double before = dialog.zoomFactor();
        QWidget* viewport = scroll->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(120, Qt::ControlModifier);
        QCOMPARE(dialog.zoomFactor(), 1.5);
        wheel(-120, Qt::ControlModifier);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(dialog.zoomFactor(), 0.75);
        wheel(-120, Qt::NoModifier); // scrolls, zooms not
        QCOMPARE(dialog.zoomFactor(), 0.75);
        page->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(dialog.zoomFactor(), 1.5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(dialog.zoomFactor(), before);

        for (const auto& [name, code] : {qMakePair("btnfirst", "msg0403"), qMakePair("btnprior", "msg0404"),
                                         qMakePair("btnnext", "msg0405"), qMakePair("btnlast", "msg0406")})
            QCOMPARE(child<QToolButton>(dialog, name)->toolTip(), QLatin1String(code));
    }

    // A number typed into the page box, as a user types it, digit by digit: every page number
    // is taken, and one beyond the last page shows the last page, not its first digits.
    void pageBoxTakesAnyNumber_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("page"); // 0-based
        QTest::newRow("three digits of 371") << 371 << QStringLiteral("37") << QStringLiteral("37") << 36;
        QTest::newRow("the last of 371") << 371 << QStringLiteral("371") << QStringLiteral("371") << 370;
        QTest::newRow("999 of 371") << 371 << QStringLiteral("999") << QStringLiteral("371") << 370;
        QTest::newRow("999 of 1001") << 1001 << QStringLiteral("999") << QStringLiteral("999") << 998;
        QTest::newRow("1001 of 1001") << 1001 << QStringLiteral("1001") << QStringLiteral("1001") << 1000;
    }
    void pageBoxTakesAnyNumber() {
        QFETCH(int, pages);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, page);
        ReportPreviewDialog dialog(nullptr, shipped(), rows(27 * pages), QStringLiteral("t"),
                                   ReportPreviewOptions());
        QCOMPARE(dialog.report().pageCount(), pages);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* box = child<QSpinBox>(dialog, "edtpage");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(box->text(), shown);
        QCOMPARE(dialog.currentPage(), page);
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
