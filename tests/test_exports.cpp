// Exports never destroy data: a file the program needs, or a name no file system holds, is
// refused with a warning that names it; every exported file is written whole or not at
// all; a chosen name without extension gets the format's; TIFF pages are LZW-compressed.
#include "AppTestMain.h"
#include "Catalogue.h"
#include "Database.h"
#include "Errors.h"
#include "ListGrid.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "Query.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportPreview.h"
#include "ReportPreviewDialog.h"
#include "Seed.h"
#include "Sql.h"
#include "Umain.h"
#include "Upsnteam.h"
#include "XlsxExport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

ReportData rows(int count) {
    ReportData data;
    for (int i = 1; i <= count; ++i)
        data.rows.append({{QStringLiteral("pn_num"), QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0'))}});
    return data;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The temporary files of unfinished writes in `folder`.
QStringList unfinished(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.mvdjtmp-*")}, QDir::Files | QDir::Hidden);
}

// The compression of the first page of a TIFF file (tag 259; 5 is LZW), or -1.
int tiffCompression(const QByteArray& tiff) {
    if (tiff.size() < 8)
        return -1;
    const bool little = tiff.startsWith("II");
    auto u16 = [&](qsizetype at) {
        const auto* p = reinterpret_cast<const uchar*>(tiff.constData() + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    auto u32 = [&](qsizetype at) {
        const auto* p = reinterpret_cast<const uchar*>(tiff.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    const qsizetype ifd = u32(4);
    if (ifd + 2 > tiff.size())
        return -1;
    for (int i = 0; i < u16(ifd); ++i) {
        const qsizetype entry = ifd + 2 + 12 * i;
        if (entry + 12 > tiff.size())
            return -1;
        if (u16(entry) == 259)
            return u16(entry + 8);
    }
    return -1;
}

// The child of the kill test: one long PDF export over `target`.
int runExport(const QString& target) {
    const ReportRenderer report(builtCouponTemplate(), rows(20000));
    std::printf("ready\n");
    std::fflush(stdout);
    QString error;
    return ReportExport::toPdf(report, target, &error) ? 0 : 3;
}

} // namespace

class TestExports : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

    QString app(const QString& name) const { return fx->folder.file(name); }

    // The preview's export button `button`, answered with `file`; returns the warning shown.
    QString exportFromPreview(const char* button, const QString& file, int count = 30) {
        ReportPreviewDialog dialog(Fmain, builtCouponTemplate(), rows(count), QStringLiteral("coupons"),
                                   ReportPreviewOptions());
        dialog.show();
        Prompt::clearAsked();
        Prompt::setNextFileName(file);
        auto* pressed = dialog.findChild<QPushButton*>(QLatin1String(button));
        if (!pressed)
            qFatal("no %s", button);
        QTest::mouseClick(pressed, Qt::LeftButton);
        return Prompt::asked().size() > 1 ? Prompt::asked().at(1).text : QString();
    }

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>(QStringLiteral("ADMIN"));
        Prompt::clearAsked();
    }
    void cleanup() { fx.reset(); }

    // Aimed at the database, its log and index, the data link, a catalogue or the
    // settings, by any spelling, each export is refused with a warning naming the file;
    // nothing is written and the database still opens whole.
    void previewRefusesTheProgramsFiles_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("linkTo"); // `chosen` is made a link to this file first
        QTest::addColumn<QString>("named");  // the file the warning names
        // A typed name gets the format's extension unless it ends in it, so the program's
        // files are reached through links with that extension.
        QTest::newRow("pdf over the database") << QStringLiteral("btnpdf") << QStringLiteral("db.pdf")
                                               << QStringLiteral("mvdj.db") << QStringLiteral("mvdj.db");
        QTest::newRow("csv over its log") << QStringLiteral("btncsv") << QStringLiteral("log.csv")
                                          << QStringLiteral("mvdj.db-wal") << QStringLiteral("mvdj.db-wal");
        QTest::newRow("text over its index")
            << QStringLiteral("btntext") << QStringLiteral("index.txt") << QStringLiteral("mvdj.db-shm")
            << QStringLiteral("mvdj.db-shm");
        QTest::newRow("picture over the data link")
            << QStringLiteral("btnimage") << QStringLiteral("link.png") << QStringLiteral("mvdj.udl")
            << QStringLiteral("mvdj.udl");
        QTest::newRow("pdf over the catalogue")
            << QStringLiteral("btnpdf") << QStringLiteral("msg.pdf") << QStringLiteral("djmsg_gb.ini")
            << QStringLiteral("djmsg_gb.ini");
        QTest::newRow("csv over settings not yet written")
            << QStringLiteral("btncsv") << QStringLiteral("setup.csv") << QStringLiteral("djstp.ini")
            << QStringLiteral("djstp.ini");
        QTest::newRow("another spelling") << QStringLiteral("btnpdf") << QStringLiteral("spelt.pdf")
                                          << QStringLiteral("sound/../mvdj.db") << QStringLiteral("mvdj.db");
        QTest::newRow("a link to the database") << QStringLiteral("btnpdf") << QStringLiteral("link.pdf")
                                                << QString() << QStringLiteral("mvdj.db");
        QTest::newRow("a hard link to the database")
            << QStringLiteral("btntext") << QStringLiteral("hard.txt") << QString()
            << QStringLiteral("mvdj.db");
    }
    void previewRefusesTheProgramsFiles() {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, linkTo);
        QFETCH(QString, named);
        QDir().mkpath(app(QStringLiteral("sound")));
        QVERIFY(QFile::link(app(QStringLiteral("mvdj.db")), app(QStringLiteral("link.pdf"))));
        QVERIFY(::link(QFile::encodeName(app(QStringLiteral("mvdj.db"))).constData(),
                       QFile::encodeName(app(QStringLiteral("hard.txt"))).constData()) == 0);
        if (!linkTo.isEmpty())
            QVERIFY(QFile::link(app(linkTo), app(chosen)));
        QVERIFY(QFile::exists(app(QStringLiteral("mvdj.db-wal"))));
        const QByteArray database = bytesOf(app(QStringLiteral("mvdj.db")));
        const QStringList before =
            QDir(fx->folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);

        const QString warning = exportFromPreview(qPrintable(button), app(chosen), 3);
        QCOMPARE(Prompt::asked().size(), 2);
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningOk));
        const QString reason = CatalogueText(QStringLiteral("0320"), {QDir::toNativeSeparators(app(named))});
        QVERIFY2(warning.contains(reason), qPrintable(warning));
        QCOMPARE(bytesOf(app(QStringLiteral("mvdj.db"))), database);
        QCOMPARE(QDir(fx->folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
        QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
    }

    // A name that a file system cannot hold is refused the same way.
    void previewRefusesUnusableNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("star") << QStringLiteral("*");
        QTest::newRow("question mark") << QStringLiteral("a?.pdf");
        QTest::newRow("too long") << QString(300, QLatin1Char('n')) + QStringLiteral(".pdf");
        QTest::newRow("line break") << QStringLiteral("a\nb.pdf");
    }
    void previewRefusesUnusableNames() {
        QFETCH(QString, name);
        const QStringList before = QDir(fx->folder.path()).entryList(QDir::Files | QDir::Hidden);
        const QString warning = exportFromPreview("btnpdf", app(name));
        QVERIFY2(warning.contains(QDir::toNativeSeparators(app(name))), qPrintable(warning));
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningOk));
        QCOMPARE(QDir(fx->folder.path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // The grid's Excel export is guarded the same way; the error box names the file.
    void excelExportIsGuarded() {
        QVERIFY(QFile::link(app(QStringLiteral("mvdj.db")), app(QStringLiteral("teams.xlsx"))));
        const QByteArray database = bytesOf(app(QStringLiteral("mvdj.db")));
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QVERIFY(Fpsnteam);
        for (const QString& chosen : {QStringLiteral("teams"), QStringLiteral("*")}) {
            Prompt::clearAsked();
            Prompt::setNextFileName(app(chosen));
            actionOf(Fpsnteam, "at_Export")->trigger();
            QCOMPARE(Prompt::asked().size(), 2);
            QCOMPARE(Prompt::asked().at(1).kind, QStringLiteral("error"));
            const QString shown = Prompt::asked().at(1).text;
            QVERIFY2(shown.contains(
                         chosen == QLatin1String("*")
                             ? CatalogueText(QStringLiteral("0321"),
                                             {QDir::toNativeSeparators(app(QStringLiteral("*.xlsx")))})
                             : CatalogueText(QStringLiteral("0320"),
                                             {QDir::toNativeSeparators(app(QStringLiteral("mvdj.db")))})),
                     qPrintable(shown));
        }
        QCOMPARE(bytesOf(app(QStringLiteral("mvdj.db"))), database);
        QVERIFY(!QFile::exists(app(QStringLiteral("*.xlsx"))));
        QVERIFY(QFileInfo(app(QStringLiteral("teams.xlsx"))).isSymLink());
    }

    // A kill during an export keeps the earlier file whole; the next export removes the
    // temporary file the killed one left.
    void killedExportKeepsTheEarlierFile() {
        const QString target = app(QStringLiteral("coupons.pdf"));
        QString error;
        QVERIFY2(ReportExport::toPdf(ReportRenderer(builtCouponTemplate(), rows(3)), target, &error),
                 qPrintable(error));
        const QByteArray earlier = bytesOf(target);

        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--export"), target});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(60000));
        // Killed once the new file is being written (or the earlier one touched).
        QElapsedTimer waited;
        waited.start();
        while (unfinished(fx->folder.path()).isEmpty() && bytesOf(target) == earlier &&
               writer.state() != QProcess::NotRunning && waited.elapsed() < 60000)
            QTest::qWait(5);
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(0, 200)));
        QVERIFY2(writer.state() != QProcess::NotRunning, "the export ended before it could be killed");
        writer.kill();
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(bytesOf(target), earlier);
        QCOMPARE(unfinished(fx->folder.path()).size(), 1);

        QCOMPARE(exportFromPreview("btnpdf", target, 3), QString());
        QVERIFY(unfinished(fx->folder.path()).isEmpty());
        QVERIFY(bytesOf(target).startsWith("%PDF"));
    }

    // A name typed without extension gets the chosen format's; a typed one is kept.
    void namesWithoutExtensionGetTheFormats_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("pdf") << QStringLiteral("btnpdf") << QStringLiteral("a") << QStringLiteral("a.pdf");
        QTest::newRow("csv") << QStringLiteral("btncsv") << QStringLiteral("b") << QStringLiteral("b.csv");
        QTest::newRow("text") << QStringLiteral("btntext") << QStringLiteral("c") << QStringLiteral("c.txt");
        QTest::newRow("picture") << QStringLiteral("btnimage") << QStringLiteral("d")
                                 << QStringLiteral("d.png");
        QTest::newRow("a dot of the name is its own")
            << QStringLiteral("btnpdf") << QStringLiteral("e.v2") << QStringLiteral("e.v2.pdf");
        QTest::newRow("the format's extension kept")
            << QStringLiteral("btnpdf") << QStringLiteral("f.PDF") << QStringLiteral("f.PDF");
        QTest::newRow("the name of the database")
            << QStringLiteral("btnpdf") << QStringLiteral("mvdj.db") << QStringLiteral("mvdj.db.pdf");
        QTest::newRow("the second picture format")
            << QStringLiteral("btnimage") << QStringLiteral("g.tiff") << QStringLiteral("g.tiff");
    }
    void namesWithoutExtensionGetTheFormats() {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const QByteArray typedBefore = bytesOf(app(typed));
        QCOMPARE(exportFromPreview(qPrintable(button), app(typed), 3), QString());
        QVERIFY(QFileInfo(app(written)).size() > 0);
        if (typed != written)
            QCOMPARE(bytesOf(app(typed)), typedBefore); // not made, or left as it was
    }

    // The Excel export of a list: the name keeps its dots and ".xlsx" is added unless it ends
    // in it; every other file stays as it was. (The replace question is the chooser's: see
    // the choosers' test.)
    void excelNameKeepsItsDots_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("written");
        QTest::newRow("dots of a date")
            << s("names2024.12.13") << L({"names2024.12.xlsx"}) << s("names2024.12.13.xlsx");
        QTest::newRow("another extension") << s("report.old") << L({"report.xlsx"}) << s("report.old.xlsx");
        QTest::newRow("no extension") << s("teams") << L({"teams"}) << s("teams.xlsx");
        QTest::newRow("the extension in capitals") << s("T.XLSX") << QStringList() << s("T.XLSX");
    }
    void excelNameKeepsItsDots() {
        QFETCH(QString, typed);
        QFETCH(QStringList, existing);
        QFETCH(QString, written);
        for (const QString& name : existing)
            fx->folder.writeFile(name, "old");
        Seed::team(ProjectFixture::item, QStringLiteral("01"), {{"ct_team", "T1"}});
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QVERIFY(Fpsnteam);
        Prompt::clearAsked();
        Prompt::setNextFileName(app(typed));
        actionOf(Fpsnteam, "at_Export")->trigger();
        QCOMPARE(Prompt::asked().size(), 1);
        for (const QString& name : existing)
            QCOMPARE(bytesOf(app(name)), QByteArray("old"));
        QCOMPARE(readXlsxSheet(app(written)).value(1).value(1), s("T1"));
    }

    // A value is exported whole: the control characters a workbook cannot hold as they are
    // (NUL among them) in Excel's escape "_xHHHH_", which Excel reads back as the character;
    // a text that reads as such an escape keeps its own "_" escaped.
    void excelKeepsControlCharacters_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored"); // the cell's text in the sheet
        QTest::newRow("NUL inside") << QStringLiteral("A") + QChar(0) + QStringLiteral("B") << s("A_x0000_B");
        QTest::newRow("ESC and CR") << QStringLiteral("A\x1b\rB") << s("A_x001B__x000D_B");
        QTest::newRow("tab and line kept") << QStringLiteral("A\tB\nC") << QStringLiteral("A\tB\nC");
        QTest::newRow("an escape as text") << s("_x0041_") << s("_x005F_x0041_");
        QTest::newRow("not an escape") << s("_x004G_ and _x") << s("_x004G_ and _x");
    }
    void excelKeepsControlCharacters() {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        Seed::team(ProjectFixture::item, QStringLiteral("01"), {{"ct_team", value}});
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QVERIFY(Fpsnteam);
        const QString file = app(QStringLiteral("teams.xlsx"));
        Prompt::setNextFileName(file);
        actionOf(Fpsnteam, "at_Export")->trigger();
        QCOMPARE(readXlsxSheet(file).value(1).value(1), stored);
    }

    // Rows that cannot all be read (a failing step of the statement) fail the export: the file
    // of that name stays as it was and nothing else is left in the folder.
    void unreadRowsFailTheExport() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.xlsx"));
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        XlsxExport::Sheet sheet;
        sheet.headers = {QStringLiteral("n")};
        int given = 0;
        sheet.moreRows = [&given](QVariantList* row) {
            if (++given > 3)
                throw DbError(QStringLiteral("disk I/O error"));
            *row = {given};
            return true;
        };
        QVERIFY_THROWS_EXCEPTION(DbError, XlsxExport::write(file, sheet));
        QCOMPARE(bytesOf(file), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("list.xlsx")});
    }

    // A list past the cap of 10 000 rows: the footer counts every row and says that the grid
    // lists the first 10 000; the export holds every row.
    void cappedListCountsAndExportsEveryRow() {
        {
            Transaction t(Database::ado);
            QVariantList file, index, sort, team;
            for (int i = 1; i <= 10001; ++i) {
                file << ProjectFixture::item;
                index << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                sort << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                team << QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
            }
            Seed::batch(QStringLiteral(
                            "insert into psnteam (ct_file, ct_index, ct_sort, ct_team) values (?, ?, ?, ?)"),
                        {file, index, sort, team});
            t.commit();
        }
        TFmain::runOpener(QStringLiteral("at_base_team"));
        QVERIFY(Fpsnteam);
        QCOMPARE(queryOf(Fpsnteam)->recordCount(), 10000);
        QCOMPARE(Fpsnteam->footerText(QStringLiteral("ct_sort")), s("Count:10001"));
        QCOMPARE(named<ListGrid>(Fpsnteam, "cxGrid1")->footerNote(),
                 CatalogueText(QStringLiteral("0381"), {s("10000"), s("10001"), s("10001")}));
        const QString file = app(QStringLiteral("teams.xlsx"));
        Prompt::clearAsked();
        Prompt::setNextFileName(file);
        actionOf(Fpsnteam, "at_Export")->trigger();
        QCOMPARE(Prompt::asked().size(), 1);
        const QList<QStringList> sheet = readXlsxSheet(file);
        QCOMPARE(sheet.size(), 1 + 10001);
        QCOMPARE(sheet.last().value(1), s("T10001"));

        // A row deleted in the window: the count follows it.
        queryOf(Fpsnteam)->locate(QStringLiteral("ct_index"), QStringLiteral("00002"));
        Prompt::setNextAnswer(Prompt::IdYes);
        actionOf(Fpsnteam, "at_delete")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(Fpsnteam->footerText(QStringLiteral("ct_sort")), s("Count:10000"));

        // A team deleted below the cap: the list holds all its rows again, the note goes.
        Sql::exec(Database::ado, QStringLiteral("delete from psnteam where ct_index = '00001'"));
        actionOf(Fpsnteam, "at_Refrech")->trigger();
        QCOMPARE(Fpsnteam->footerText(QStringLiteral("ct_sort")), s("Count:9999"));
        QCOMPARE(named<ListGrid>(Fpsnteam, "cxGrid1")->footerNote(), QString());
    }

    // Each TIFF page is LZW-compressed.
    void tiffPagesAreCompressed() {
        QCOMPARE(exportFromPreview("btnimage", app(QStringLiteral("t.tif"))), QString());
        for (const char* page : {"t_0001.tif", "t_0002.tif"})
            QCOMPARE(tiffCompression(bytesOf(app(QLatin1String(page)))), 5);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--export") == 0) {
        QApplication app(argc, argv);
        return runExport(QString::fromLocal8Bit(argv[2]));
    }
    return AppTest::run<TestExports>(argc, argv, AppTest::Kind::Windows, __FILE__);
}

#include "test_exports.moc"
