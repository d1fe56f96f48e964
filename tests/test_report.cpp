// The report engine: .fr3 templates read and written, pages laid out over rows and painted,
// barcodes that a reader decodes, and the exports.
#include "AppTestMain.h"
#include "Catalogue.h"
#include "Fonts.h"
#include "Report.h"
#include "ReportBarcode.h"
#include "ReportExport.h"
#include "ReportRender.h"
#include "Sql.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <zint.h>

namespace {

// Exercises the report engine end to end through a Qt Test class: templates are parsed and
// serialized back byte for byte, laid out by ReportRenderer into pages of placed bands, painted to
// images, and exported to PDF, printer, CSV, text and picture files. The helpers in the anonymous
// namespace build numbered coupon rows, load the shipped template, count dark pixels and run
// external tools (zbarimg, pdfinfo) whose output the tests compare. Tests that need a tool skip
// when it is not on the PATH. initTestCase, which Qt Test runs before the other slots, replaces
// the catalogue's messages with short patterns so that refusals compare as exact strings such as
// "damaged@4". The other slots build their own documents, rows and temporary folders.
ReportData couponRows(int count) {
    ReportData data;
    // Rows are numbered from 1, so row i gets pn_num "A" plus i padded to four digits (i = 7 gives
    // "A0007"), pn_verify "V7" and pn_team from i % 3, cycling T1, T2, T0. Phone and remark are
    // present with empty values.
    for (int i = 1; i <= count; ++i)
        data.rows.append({{QStringLiteral("pn_num"), QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'))},
                          {QStringLiteral("pn_verify"), QStringLiteral("V%1").arg(i)},
                          {QStringLiteral("pn_team"), QStringLiteral("T%1").arg(i % 3)},
                          {QStringLiteral("pn_tel"), QString()},
                          {QStringLiteral("pn_remark"), QString()}});
    return data;
}

// The template is read from rpt_<language>/default.fr3 under the built program's folder. The final
// false makes a missing file an error rather than an empty report (see missingAndUnwritable), and
// qFatal ends the whole run because every caller needs a real template.
ReportDocument shippedTemplate(const QString& language = QStringLiteral("gb")) {
    ReportDocument doc;
    QString error;
    if (!loadFr3(builtAppDir() + QStringLiteral("rpt_%1/default.fr3").arg(language), &doc, &error, false))
        qFatal("shipped template: %s", qPrintable(error));
    return doc;
}

// The decoded texts of the barcodes in a picture, or an empty list when zbarimg finds none.
QStringList decodeBarcodes(const QString& imagePath) {
    // --raw prints each symbol as its bare text on its own line, and -q drops zbarimg's summary,
    // so the output is nothing but decoded texts.
    QProcess zbar;
    // Codabar and short Interleaved 2 of 5 symbols are off by default.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Scodabar.enable"),
                QStringLiteral("-Si25.min-length=2"), QStringLiteral("-Scodabar.min-length=2"), imagePath});
    // The result of the wait is not checked: after a timeout, or when the program cannot start,
    // the output read below is empty or partial, and the caller sees fewer decoded texts.
    zbar.waitForFinished(60000);
    QStringList found =
        QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& s : found)
        s = s.trimmed();
    // Sorting makes the list independent of where the symbols sit in the picture, so callers
    // compare against lists in ascending order; the zero-padded coupon numbers sort the same way
    // they count.
    found.sort();
    return found;
}

// The page count pdfinfo reads from a PDF file (-1 when it cannot).
int pdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(60000);
    // pdfinfo prints a line such as "Pages:          38", and the first capture is the count. A
    // failed run gives no output, no match and -1, which never equals an expected count.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(info.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

bool haveTool(const char* name) {
    // findExecutable searches only the PATH; an empty result means the tool is absent, and the
    // calling test skips instead of failing.
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// Dark pixels in a rect of an image.
int darkPixels(const QImage& image, const QRect& rect) {
    int count = 0;
    // Both bounds are inclusive because QRect::bottom() and right() are the last pixel inside the
    // rect, not one past it. A pixel counts as dark when its grey value is below 128, so an
    // anti-aliased edge counts only where it is mostly ink.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++count;
    return count;
}

// A template with parts this engine does not take apart: attributes, a child element of an
// object, an unknown object, an unknown band, a dialog page and report-level children. Its
// Font.Name of Memo2 is GBK bytes (older files write some values in the ANSI code page).
QByteArray fixtureWithUnknownParts() {
    // The Memo.UTF8 value gives its one CJK character as three numeric references, each one UTF-8
    // byte; the round trip expects them to be joined back into that one character. The Font.Name
    // of Memo2 holds a placeholder until the replace below.
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9.72" ScriptText.Text="begin&#13;&#10;end." ReportOptions.Name="Coupons">
  <Datasets>
    <item DataSet="frddesign" DataSetName="frddesign"/>
  </Datasets>
  <Variables><item Name=" Group"/></Variables>
  <TfrxReportPage Name="Page1" PaperWidth="148" PaperHeight="105" Orientation="poLandscape" LeftMargin="5" RightMargin="5" TopMargin="5" BottomMargin="5" Columns="2" ColumnWidth="69" ColumnPositions.Text="0&#13;&#10;69" MirrorMargins="True">
    <TfrxGroupHeader Name="GroupHeader1" Height="20" Top="10" Condition="frddesign.&quot;pn_team&quot;"><TfrxMemoView Name="Memo9" Text="team"/></TfrxGroupHeader>
    <TfrxMasterData Name="MasterData1" Top="40" Height="60.5" DataSet="frddesign" DataSetName="frddesign" RowCount="0" Stretched="True">
      <TfrxMemoView Name="Memo1" Left="1.5" Top="2" Width="100" Height="20" HAlign="haCenter" Font.Height="-16" Font.Style="1" Frame.Typ="15" Color="16777215" Memo.UTF8="No. [frddesign.&quot;pn_num&quot;]&#13;&#10;&#229;&#165;&#150;" OnBeforePrint="Memo1OnBeforePrint">
        <Highlights><item Condition="Value = 0" Font.Color="255"/></Highlights>
      </TfrxMemoView>
      <TfrxMemoView Name="Memo2" Left="0" Top="30" Width="50" Height="18" Font.Name="@GBK@" DataField="pn_tel" DataSetName="frddesign"/>
      <TfrxCheckBoxView Name="CheckBox1" Left="60" Top="30" Width="15" Height="15" CheckStyle="csCross"/>
      <TfrxBarCodeView Name="BarCode1" Left="120" Top="2" Width="80" Height="40" BarType="bcCode39" Expression="&lt;frddesign.&quot;pn_num&quot;&gt;" ShowText="False" Zoom="2" WideBarRatio="3"/>
    </TfrxMasterData>
  </TfrxReportPage>
  <TfrxDialogPage Name="DialogPage1" Width="300"><TfrxButtonControl Name="Button1" Caption="OK"/></TfrxDialogPage>
</TfrxReport>
)";
    // The placeholder is swapped after the literal is built, so the file holds these legacy bytes
    // as they are while its header still declares utf-8.
    xml.replace("@GBK@", "\xcb\xce\xcc\xe5"); // 宋体 in GBK
    return xml;
}

} // namespace

// Qt Test runs each private slot as a test function, and a slot named X_data supplies the table of
// rows that X is run once for. Q_OBJECT and the moc include at the end make the slots visible to
// Qt Test. catalogue_ lives as long as the test object, so the messages set in initTestCase stay
// in force for every slot.
class TestReport : public QObject {
    Q_OBJECT
    Catalogue catalogue_;
private slots:
    // The engine's texts come from the catalogue; here one that shows the code and the values.
    void initTestCase() {
        const std::pair<const char*, const char*> texts[] = {
            {"0290", "notreport"},         {"0291", "damaged@%s"},
            {"0292", "deep@%s/%s"},        {"0293", "large:%s"},
            {"0294", "notregular"},        {"0295", "encoding:%s"},
            {"0296", "cannotopen"},        {"0297", "database"},
            {"0298", "rows:%s,%s,%s"},     {"0299", "columns:%s,%s,%s"},
            {"0300", "text:%s,%s,%s"},     {"0301", "toolarge:%s,%s"},
            {"0302", "nobarcode:%s,%s"},   {"0410", "range:%s,%s,%s,%s,%s"},
            {"0411", "pagefull:%s,%s,%s"}, {"0415", "parts:%s,%s,%s"},
            {"0401", "unknowntype:%s"}};
        for (const auto& [code, text] : texts)
            catalogue_.setMessageForTests(QLatin1String(code), QLatin1String(text));
    }

    // Three stages on the fixture: parse it and check what the model takes apart; serialize it
    // twice and require identical bytes plus every untouched fragment; then edit the model and
    // check that only the edits change.
    void roundTripKeepsUnknownParts() {
        ReportDocument doc;
        QString error;
        QVERIFY2(parseFr3(fixtureWithUnknownParts(), &doc, &error), qPrintable(error));

        // What the model takes apart.
        QCOMPARE(doc.name, QStringLiteral("Coupons"));
        // The dialog page is kept as a page of kind Unknown rather than dropped, so it counts as
        // the second page and is written back.
        QCOMPARE(doc.pages.size(), 2);
        const ReportPage& page = doc.pages.at(0);
        QCOMPARE(page.paperWidth, 148.0);
        QVERIFY(page.landscape);
        QCOMPARE(page.columns, 2);
        QCOMPARE(page.bands.size(), 2);
        // The group header is not a band kind the model knows, so it becomes an Unknown band.
        // Bands stay in file order, which leaves the master data second.
        QCOMPARE(page.bands.at(0).kind, ReportBandKind::Unknown);
        const ReportBand& band = page.bands.at(1);
        QCOMPARE(band.kind, ReportBandKind::MasterData);
        QCOMPARE(band.height, 60.5);
        // Four objects in file order: memo, memo, the check box kept as Unknown, and the barcode.
        QCOMPARE(band.objects.size(), 4);
        const ReportObject& memo = band.objects.at(0);
        // The Memo.UTF8 references are read as the bytes of one UTF-8 sequence, so three
        // references become one character, and the &#13;&#10; pair becomes a single newline.
        QCOMPARE(memo.text, QStringLiteral("No. [frddesign.\"pn_num\"]\n\u5956"));
        QCOMPARE(memo.hAlign, ReportHAlign::Center);
        QVERIFY(memo.font.bold);
        // Font.Height -16 is a size in pixels at 96 per inch: 16 * 72 / 96 = 12 points. Font.Style
        // 1 is read as bold.
        QCOMPARE(memo.font.sizePt, 12.0);
        // Frame.Typ 15 turns on all four sides of the frame.
        QVERIFY(memo.frame.left && memo.frame.right && memo.frame.top && memo.frame.bottom);
        // Color 16777215 is 0xFFFFFF, read as white.
        QCOMPARE(memo.fill, QColor(Qt::white));
        QCOMPARE(band.objects.at(1).font.name, QStringLiteral("\u5b8b\u4f53"));
        // A memo that has DataField and DataSetName but no text gets the equivalent bracketed
        // field expression as its text.
        QCOMPARE(band.objects.at(1).text, QStringLiteral("[frddesign.\"pn_tel\"]"));
        QCOMPARE(band.objects.at(2).kind, ReportObjectKind::Unknown);
        QCOMPARE(band.objects.at(3).barType, QStringLiteral("bcCode39"));
        QCOMPARE(band.objects.at(3).zoom, 2.0);
        QVERIFY(!band.objects.at(3).showText);
        QCOMPARE(doc.pages.at(1).kind, ReportPageKind::Unknown);

        // Saved unchanged, read again, saved again: nothing is lost or altered.
        const QByteArray once = serializeFr3(doc);
        ReportDocument again;
        QVERIFY2(parseFr3(once, &again, &error), qPrintable(error));
        QCOMPARE(serializeFr3(again), once);
        // Each fragment must appear verbatim in the first output: attributes the model does not
        // read, child elements such as Highlights, and the dialog page with its control.
        for (const char* kept :
             {"ScriptText.Text=\"begin&#13;&#10;end.\"", "<Variables>", "MirrorMargins=\"True\"",
              "ColumnPositions.Text=\"0&#13;&#10;69\"", "Condition=\"frddesign.&quot;pn_team&quot;\"",
              "<TfrxMemoView Name=\"Memo9\" Text=\"team\"/>", "Stretched=\"True\"",
              "OnBeforePrint=\"Memo1OnBeforePrint\"", "<Highlights>",
              "<item Condition=\"Value = 0\" Font.Color=\"255\"/>", "CheckStyle=\"csCross\"",
              "WideBarRatio=\"3\"", "<TfrxDialogPage Name=\"DialogPage1\" Width=\"300\">",
              "<TfrxButtonControl Name=\"Button1\" Caption=\"OK\"/>", "DataField=\"pn_tel\"",
              "Font.Height=\"-16\"", "Left=\"1.5\"", "Color=\"16777215\""})
            QVERIFY2(once.contains(kept), kept);
        // The memo keeps the attribute its text came from; the legacy bytes become UTF-8.
        QVERIFY(once.contains("Memo.UTF8=\"No. [frddesign.&quot;pn_num&quot;]&#13;&#10;\xe5\xa5\x96\""));
        // No plain Text attribute is written beside Memo.UTF8.
        QVERIFY(!once.contains("Text=\"No."));
        // The GBK font name comes out as UTF-8 bytes and reads back as the same two characters.
        QVERIFY(once.contains("Font.Name=\"\xe5\xae\x8b\xe4\xbd\x93\""));
        QCOMPARE(again.pages.at(0).bands.at(1).objects.at(1).font.name, QStringLiteral("\u5b8b\u4f53"));

        // Edits reach the file; the rest stays.
        ReportObject& m = again.pages[0].bands[1].objects[0];
        m.rect.moveTo(10, 12);
        m.text = QStringLiteral("[frddesign.\"pn_verify\"]");
        m.font.italic = true;
        m.frame.setAll(false);
        m.fill = QColor();
        // uniqueName looks across the whole document: BarCode1 already exists in the fixture, so
        // the new object becomes BarCode2, as checked below.
        ReportObject added = newReportObject(ReportObjectKind::Barcode);
        added.name = again.uniqueName(QStringLiteral("BarCode"));
        added.barType = QStringLiteral("bcCodeQR");
        again.pages[0].bands[1].objects.append(added);
        // The band height also changes, from 60.5 to 80, so band attributes are checked for
        // rewriting as well as object ones.
        again.pages[0].bands[1].height = 80;
        ReportDocument third;
        QVERIFY(parseFr3(serializeFr3(again), &third, &error));
        const ReportBand& b3 = third.pages.at(0).bands.at(1);
        QCOMPARE(b3.height, 80.0);
        // The moved memo keeps its 100 x 20 size; only its origin changed.
        QCOMPARE(b3.objects.at(0).rect, QRectF(10, 12, 100, 20));
        QCOMPARE(b3.objects.at(0).text, QStringLiteral("[frddesign.\"pn_verify\"]"));
        // Italic is added while the bold from Font.Style survives, so the style written back
        // combines both.
        QVERIFY(b3.objects.at(0).font.italic && b3.objects.at(0).font.bold);
        // Clearing every frame side and setting an invalid fill must both reach the file, so the
        // next read gives no frame and no fill instead of the old values.
        QVERIFY(!b3.objects.at(0).frame.any());
        QVERIFY(!b3.objects.at(0).fill.isValid());
        QCOMPARE(b3.objects.size(), 5);
        QCOMPARE(b3.objects.at(4).name, QStringLiteral("BarCode2"));
        QCOMPARE(b3.objects.at(4).barType, QStringLiteral("bcCodeQR"));
        // An object made by newReportObject already carries the element tag it is written as, here
        // the barcode view tag.
        QCOMPARE(b3.objects.at(4).xml.tag, QStringLiteral("TfrxBarCodeView"));
        // Attributes the model never reads survive a second round trip, one that went through
        // edits.
        QVERIFY(serializeFr3(third).contains("OnBeforePrint=\"Memo1OnBeforePrint\""));
    }

    // An 8 x 4 red PNG is embedded in a picture object. After a serialize and a parse the bytes
    // must be identical, not just an equal picture, so imageData is carried through without being
    // encoded again.
    void embeddedPictureRoundTrip() {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        ReportDocument doc;
        doc.pages.append(newReportPage());
        doc.pages[0].bands.append(newReportBand(ReportBandKind::ReportTitle));
        ReportObject picture = newReportObject(ReportObjectKind::Picture);
        picture.name = QStringLiteral("Picture1");
        picture.imageData = png;
        doc.pages[0].bands[0].objects.append(picture);
        ReportDocument back;
        QVERIFY(parseFr3(serializeFr3(doc), &back));
        QCOMPARE(back.pages.at(0).bands.at(0).objects.at(0).imageData, png);
    }

    // Pictures (a file in stored form relative to the template folder, and embedded bytes),
    // filled memos, shapes and lines land where the template puts them.
    void objectsPainted() {
        // The picture file goes in a pics subfolder of a temporary folder, and that folder is
        // later given to the renderer as the template folder.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pics")));
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("pics/red.png"))));
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QByteArray bluePng;
        QBuffer buffer(&bluePng);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && blue.save(&buffer, "PNG"));

        ReportDocument doc;
        ReportPage page = newReportPage();
        // With zero margins, drawn at 96 dots per inch, one report unit is one pixel, so each
        // object's rect is its pixel rect in the image; the red picture at 0..50 has its centre at
        // (25, 25).
        page.leftMargin = page.topMargin = 0;
        ReportBand title = newReportBand(ReportBandKind::ReportTitle);
        title.height = 200;
        auto object = [](ReportObjectKind kind, const QRectF& rect) {
            ReportObject o = newReportObject(kind);
            o.rect = rect;
            return o;
        };
        ReportObject file = object(ReportObjectKind::Picture, QRectF(0, 0, 50, 50));
        // The stored form uses a backslash and a path relative to the template folder; the
        // renderer must resolve it to pics/red.png under dir for red to appear.
        file.fileName = QStringLiteral("pics\\red.png");
        ReportObject embedded = object(ReportObjectKind::Picture, QRectF(60, 0, 50, 50));
        embedded.imageData = bluePng;
        ReportObject memo = object(ReportObjectKind::Memo, QRectF(120, 0, 50, 50));
        memo.fill = Qt::green;
        ReportObject shape = object(ReportObjectKind::Shape, QRectF(0, 60, 50, 50));
        shape.shape = ReportShape::Ellipse;
        shape.fill = Qt::yellow;
        // A line of zero height from (60, 80) to (160, 80), 4 units thick: (110, 80) lies on it
        // and (110, 90) is clear of it.
        ReportObject line = object(ReportObjectKind::Line, QRectF(60, 80, 100, 0));
        line.frame.width = 4;
        title.objects = {file, embedded, memo, shape, line};
        page.bands.append(title);
        doc.pages.append(page);

        const QImage image = ReportRenderer(doc, ReportData(), dir.path()).pageImage(0, 96);
        // Each point is chosen inside one object or gap: the centres of the two pictures, the
        // filled memo and the ellipse; (2, 62), a corner of the ellipse's box that the ellipse
        // does not cover; the line and a point just below it; and (185, 25), right of the memo,
        // where nothing is drawn.
        const QList<QPair<QPoint, QColor>> expected = {
            {{25, 25}, Qt::red},  {{85, 25}, Qt::blue},   {{145, 25}, Qt::green}, {{25, 85}, Qt::yellow},
            {{2, 62}, Qt::white}, {{110, 80}, Qt::black}, {{110, 90}, Qt::white}, {{185, 25}, Qt::white}};
        // On a mismatch the message gives the point and the colour found there, as #rrggbb.
        for (const auto& [point, colour] : expected)
            QVERIFY2(image.pixelColor(point) == colour, qPrintable(QStringLiteral("%1,%2: %3")
                                                                       .arg(point.x())
                                                                       .arg(point.y())
                                                                       .arg(image.pixelColor(point).name())));
    }

    // A missing template is an empty report when asked for; a place that cannot be written
    // is refused on saving.
    void missingAndUnwritable() {
        QTemporaryDir dir;
        ReportDocument doc;
        QString error;
        // With the default last argument a missing file is no error: loadFr3 succeeds and leaves
        // an empty document, which lays out to no pages even with five rows.
        QVERIFY(loadFr3(dir.filePath(QStringLiteral("none.fr3")), &doc, &error));
        QVERIFY(doc.isEmpty());
        QCOMPARE(ReportRenderer(doc, couponRows(5)).pageCount(), 0);
        // The same call with false, as shippedTemplate uses, refuses the missing file.
        QVERIFY(!loadFr3(dir.filePath(QStringLiteral("none.fr3")), &doc, &error, false));
        // Saving into a folder that does not exist must fail and set a reason.
        QVERIFY(!saveFr3(dir.filePath(QStringLiteral("no/such/folder/x.fr3")), shippedTemplate(), &error));
        QVERIFY(!error.isEmpty());
    }

    // Files that are no readable template are refused with the reason from the catalogue and
    // leave an empty report: damaged XML at its line, other XML, nesting beyond the bound (a
    // million levels), row and column counts beyond the bounds, a huge memo, a file too large.
    void loadFailures_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "<?xml version=\"1.0\"?>\n<TfrxReport>\n";
        const QByteArray tail = "</TfrxReport>\n";
        // page builds a minimal template with one page and one master data band. It splices raw
        // attribute text into the page and band tags and inner bytes into the band, so each row
        // can break one value.
        auto page = [&](const QByteArray& pageAttrs, const QByteArray& bandAttrs,
                        const QByteArray& inner) -> QByteArray {
            return head + "<TfrxReportPage Name=\"Page1\" " + pageAttrs +
                   ">\n<TfrxMasterData Name=\"MasterData1\" " + bandAttrs + ">" + inner +
                   "</TfrxMasterData>\n</TfrxReportPage>\n" + tail;
        };
        // Empty input, input that is not XML, a root other than TfrxReport and two roots all give
        // notreport, with no line.
        QTest::newRow("empty") << QByteArray() << "notreport";
        QTest::newRow("not xml") << QByteArray("hello") << "notreport";
        QTest::newRow("other root") << QByteArray("<TfrxDialog/>") << "notreport";
        QTest::newRow("two roots") << QByteArray("<TfrxReport/>\n<TfrxReport/>") << "notreport";
        QTest::newRow("unterminated") << head + "<TfrxReportPage Name=\"P\">\n"
                                      << "damaged@4";
        QTest::newRow("mismatched") << head + "<TfrxReportPage>\n</TfrxReport>"
                                    << "damaged@4";
        QTest::newRow("unquoted") << QByteArray("<TfrxReport\n\nName=P/>") << "damaged@3";
        // Invalid bytes inside a broken tag still give a line number, not an encoding refusal.
        QTest::newRow("raw bytes in a broken tag") << head + "<Tfrx\xff\xfe \x01=>"
                                                   << "damaged@3";
        QByteArray deep = head;
        for (int i = 0; i < 1000000; ++i)
            deep += "<a>";
        QTest::newRow("a million levels") << deep << "deep@3/32";
        // Counts are checked against their bounds: each rows and columns message gives the
        // object's name, the value and the bound.
        QTest::newRow("huge row count")
            << page("", "RowCount=\"2000000000\"", "") << "rows:MasterData1,2000000000,1000000";
        QTest::newRow("huge page columns")
            << page("Columns=\"2000000000\"", "", "") << "columns:Page1,2000000000,100";
        // This Columns value, written as 1e12, is reported in full digits, while the RowCount
        // 1e300 below is reported as written.
        QTest::newRow("huge band columns")
            << page("", "Columns=\"1e12\"", "") << "columns:MasterData1,1000000000000,100";
        // A Text of 200 000 characters against a bound of 100 000.
        QTest::newRow("huge memo") << page("", "",
                                           "<TfrxMemoView Name=\"Memo1\" Text=\"" + QByteArray(200000, 'x') +
                                               "\"/>")
                                   << "text:Memo1,200000,100000";
        // A '<' followed by three zero bytes is recognised as UTF-32 and refused by the name of
        // its encoding.
        QTest::newRow("utf-32") << QByteArray("<\0\0\0T\0\0\0", 8) << "encoding:UTF-32";
        // Counts and geometry that would freeze the preview and the designer or take gigabytes:
        // refused naming the object and the value as written.
        QTest::newRow("row count 1e300")
            << page("", "RowCount=\"1e300\"", "") << "rows:MasterData1,1e300,1000000";
        // Width, Height and Frame.Width are all far out of range, but only Width is named, with
        // its written value and the range -12000 to 12000.
        QTest::newRow("huge shape")
            << page("", "",
                    "<TfrxShapeView Name=\"S\" Left=\"0\" Top=\"0\" Width=\"1e308\" Height=\"1e308\" "
                    "Shape=\"skRoundRectangle\" Frame.Style=\"fsDash\" Frame.Width=\"1e308\"/>")
            << "range:S,Width,1e308,-12000,12000";
        // Pen widths have their own range, 0 to 40, so 1e6 and -3 are both refused under
        // Frame.Width.
        QTest::newRow("pen of 1e6") << page("", "",
                                            "<TfrxShapeView Name=\"S\" Width=\"100\" Height=\"100\" "
                                            "Frame.Style=\"fsSolid\" Frame.Width=\"1e6\"/>")
                                    << "range:S,Frame.Width,1e6,0,40";
        QTest::newRow("negative pen")
            << page("", "", "<TfrxLineView Name=\"Line1\" Width=\"100\" Frame.Width=\"-3\"/>")
            << "range:Line1,Frame.Width,-3,0,40";
        // PaperHeight is in millimetres and allowed from 1 to 3000, so 60000, a page 60 m tall, is
        // refused.
        QTest::newRow("60 m page") << page("PaperHeight=\"60000\"", "", "")
                                   << "range:Page1,PaperHeight,60000,1,3000";
        // Only the second column position, 1e300, is out of the ±3000 range, and the message gives
        // it as written.
        QTest::newRow("page column far off")
            << page("Columns=\"2\" ColumnPositions.Text=\"0&#13;&#10;1e300\"", "", "")
            << "range:Page1,ColumnPositions.Text,1e300,-3000,3000";
        // The loop runs PageObjects + 1 times, one memo over the bound. The expected message is
        // hard-coded as 20002 parts against 20000, so this row holds only while PageObjects is
        // 20000.
        QByteArray memos;
        for (int i = 0; i <= ReportLimits::PageObjects; ++i)
            memos += "<TfrxMemoView/>";
        QTest::newRow("too many objects") << page("", "", memos) << "parts:Page1,20002,20000";
        // A band height of 1e9 is checked against the same ±12000 range as object geometry.
        QTest::newRow("band of 1e9") << page("", "Height=\"1e9\"", "")
                                     << "range:MasterData1,Height,1e9,-12000,12000";
        // A value that is not a number is reported through the same range message, written as nan.
        QTest::newRow("not a number") << page("", "", "<TfrxMemoView Name=\"Memo1\" Left=\"nan\"/>")
                                      << "range:Memo1,Left,nan,-12000,12000";
    }
    // The bytes go through a real file, so loadFr3's checks on the file run as well as the
    // parsing. The document starts with a name, so the last check shows that a failed load clears
    // what the document held, and not only that it adds nothing.
    void loadFailures() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ReportDocument doc;
        doc.name = QStringLiteral("left over");
        QString error;
        QVERIFY(!loadFr3(path, &doc, &error));
        QCOMPARE(error, reason);
        QVERIFY(doc.isEmpty() && doc.name.isEmpty());
    }

    // A band's Top only orders the bands: the places the designer gives many tall bands are
    // read, a place that is no number is not.
    void bandPlacesOnlyOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tall.fr3"));
        // load rewrites the same file with one 5000-unit band at the given Top and loads it into a
        // fresh document. It also returns false when the file cannot be opened.
        auto load = [&](const QByteArray& top, QString* error) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write("<?xml version=\"1.0\"?>\n<TfrxReport>\n<TfrxReportPage Name=\"Page1\">\n"
                    "<TfrxMasterData Name=\"MasterData1\" Top=\"" +
                    top + "\" Height=\"5000\"/>\n</TfrxReportPage>\n</TfrxReport>\n");
            f.close();
            ReportDocument doc;
            return loadFr3(path, &doc, error);
        };
        QString error;
        // Top 15096 is above the 12000 bound that Height and Left use elsewhere, yet it loads,
        // because Top only orders the bands.
        QVERIFY2(load("15096", &error), qPrintable(error));
        // A Top that is no number is still refused, with a range message.
        QVERIFY(!load("nan", &error));
        QVERIFY(error.startsWith(QLatin1String("range:")));
    }

    // Only regular files of bounded size are read, as templates and as the pictures they name:
    // a pipe is refused at once (it would block the reader), a folder, a file too large and the
    // database the program holds open (closing a descriptor of it would drop SQLite's locks).
    void onlyBoundedRegularFiles() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.fr3"));
        // mkfifo makes a named pipe; opening one for reading blocks until a writer appears, so
        // loadFr3 has to refuse it by its file type.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString large = dir.filePath(QStringLiteral("large.fr3"));
        {
            QFile f(large);
            // resize makes a file one byte over TemplateBytes without writing its content; the
            // refusal carries a value from the engine, 16 here.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(ReportLimits::TemplateBytes + 1));
        }
        const QString db = dir.filePath(QStringLiteral("mvdj.db"));
        // The database is opened under the connection name reportdb, so the program holds the file
        // open as it does in normal use; loading it as a template must give the database reason.
        Sql::openSqlite(QStringLiteral("reportdb"), db);
        const QList<QPair<QString, QString>> cases = {{fifo, QStringLiteral("notregular")},
                                                      {dir.path(), QStringLiteral("notregular")},
                                                      {large, QStringLiteral("large:16")},
                                                      {db, QStringLiteral("database")}};
        for (const auto& [path, reason] : cases) {
            ReportDocument doc;
            QString error;
            QVERIFY2(!loadFr3(path, &doc, &error), qPrintable(path));
            QCOMPARE(error, reason);
        }
        // The connection is closed and removed so that it does not outlive the temporary folder.
        Sql::database(QStringLiteral("reportdb")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("reportdb"));

        // A picture that names a pipe prints as no picture, without waiting for a writer.
        ReportDocument doc;
        ReportPage page = newReportPage();
        ReportBand title = newReportBand(ReportBandKind::ReportTitle);
        ReportObject picture = newReportObject(ReportObjectKind::Picture);
        picture.fileName = QStringLiteral("pipe.fr3");
        title.objects.append(picture);
        page.bands.append(title);
        doc.pages.append(page);
        // The picture names the pipe relative to dir; painting must return with the page blank,
        // without a dark pixel anywhere.
        const QImage image = ReportRenderer(doc, ReportData(), dir.path()).pageImage(0, 96);
        QCOMPARE(darkPixels(image, image.rect()), 0);
    }

    // Templates saved in UTF-16, with or without a byte order mark, read as the UTF-8 ones.
    void utf16Templates() {
        // The document name and the memo text hold non-ASCII characters and quoted entities, so a
        // wrong decoding shows in the comparisons below.
        const QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<TfrxReport ReportOptions.Name=\"\u734e\u5238\">"
            "<TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"MasterData1\" Height=\"40\" "
            "DataSet=\"frddesign\">"
            "<TfrxMemoView Name=\"Memo1\" Text=\"No. [frddesign.&quot;pn_num&quot;]\"/></TfrxMasterData>"
            "</TfrxReportPage></TfrxReport>");
        // le starts with the FF FE byte order mark; be gets none, so the big-endian case relies on
        // recognising the encoding from the content.
        QByteArray le("\xff\xfe");
        QByteArray be;
        // Every character here is in the Basic Multilingual Plane, so each QChar is one UTF-16
        // unit of two bytes, low byte first for le and high byte first for be.
        for (QChar c : xml) {
            le += static_cast<char>(c.unicode() & 0xFF);
            le += static_cast<char>(c.unicode() >> 8);
            be += static_cast<char>(c.unicode() >> 8);
            be += static_cast<char>(c.unicode() & 0xFF);
        }
        for (const QByteArray& bytes : {le, be}) {
            ReportDocument doc;
            QString error;
            QVERIFY2(parseFr3(bytes, &doc, &error), qPrintable(error));
            QCOMPARE(doc.name, QStringLiteral("\u734e\u5238"));
            QCOMPARE(doc.findObject(QStringLiteral("Memo1"))->text,
                     QStringLiteral("No. [frddesign.\"pn_num\"]"));
        }
    }

    void shippedTemplateInBothFolders() {
        // Four files: default.fr3 and default.sys in both rpt_gb and rpt_big5. Each must load
        // strictly, have three columns on its first band, and hold both a memo and a Code 128
        // barcode that use pn_num.
        for (const char* language : {"gb", "big5"}) {
            for (const char* file : {"default.fr3", "default.sys"}) {
                ReportDocument doc;
                QString error;
                const QString path =
                    builtAppDir() +
                    QStringLiteral("rpt_%1/%2").arg(QLatin1String(language), QLatin1String(file));
                QVERIFY2(loadFr3(path, &doc, &error, false), qPrintable(path + QLatin1Char(' ') + error));
                const ReportBand& band = doc.pages.at(0).bands.at(0);
                QCOMPARE(band.columns, 3);
                bool numberText = false;
                bool numberBarcode = false;
                for (const ReportObject& o : band.objects) {
                    numberText |=
                        o.kind == ReportObjectKind::Memo && o.text.contains(QLatin1String("pn_num"));
                    numberBarcode |= o.kind == ReportObjectKind::Barcode &&
                                     o.barType == QLatin1String("bcCode128") &&
                                     o.expression.contains(QLatin1String("pn_num"));
                }
                QVERIFY(numberText && numberBarcode);
            }
        }
    }

    void layout_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("onLastPage");
        // The shipped template: 3 across, 9 down.
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("full page") << 27 << 1 << 27;
        QTest::newRow("one over") << 28 << 2 << 1;
        QTest::newRow("ten thousand") << 10000 << 371 << 10;
    }
    void layout() {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, onLastPage);
        const ReportRenderer report(shippedTemplate(), couponRows(rows));
        QCOMPARE(report.pageCount(), pages);
        // Only the data band is placed here, so the bands of the last page are its rows.
        QCOMPARE(report.pageInfo(pages - 1).bands.size(), onLastPage);
        // With four rows or more, the first page has a second line of cells to check.
        if (rows >= 4) {
            // Left to right, then down; each row exactly once, in order.
            const auto& first = report.pageInfo(0).bands;
            // Rows 0, 1 and 2 share a y and grow in x; row 3 returns to the left edge one line
            // down.
            QCOMPARE(first.at(0).row, 0);
            QCOMPARE(first.at(1).origin.y(), first.at(0).origin.y());
            QVERIFY(first.at(1).origin.x() > first.at(0).origin.x());
            QCOMPARE(first.at(3).origin.x(), first.at(0).origin.x());
            QVERIFY(first.at(3).origin.y() > first.at(0).origin.y());
            // Walking all pages in order must meet the row indices 0, 1, 2 and so on, with no gap
            // or repeat, ending at the row count.
            int next = 0;
            for (int p = 0; p < report.pageCount(); ++p)
                for (const ReportPlacedBand& b : report.pageInfo(p).bands)
                    QCOMPARE(b.row, next++);
            QCOMPARE(next, rows);
        }
    }

    // Title, header, footer and summary bands with page columns: data flows down a column,
    // then the next; the footer closes every page; the title is on the first page only.
    void layoutWithBandsAndPageColumns() {
        ReportDocument doc;
        ReportPage page = newReportPage();
        page.paperWidth = 100;
        page.paperHeight = 100;
        page.leftMargin = page.topMargin = page.rightMargin = page.bottomMargin = 0;
        page.columns = 2;
        // mm converts millimetres into report units, so band heights and expected origins can be
        // written in millimetres.
        const double mm = ReportUnitsPerMm;
        auto band = [&](ReportBandKind kind, double heightMm) {
            ReportBand b = newReportBand(kind);
            b.height = heightMm * mm;
            return b;
        };
        // The bands are listed in no meaningful order, footer first; the layout must place them by
        // their kind.
        page.bands = {band(ReportBandKind::PageFooter, 10), band(ReportBandKind::MasterData, 20),
                      band(ReportBandKind::ReportTitle, 10), band(ReportBandKind::PageHeader, 10),
                      band(ReportBandKind::ReportSummary, 10)};
        doc.pages.append(page);
        // Page 1: title + header leave 70 mm, less the footer 60: 3 rows a column, 6 a page.
        // Page 2: header only: 4 rows a column; the 7 left and the summary.
        const ReportRenderer report(doc, couponRows(13));
        QCOMPARE(report.pageCount(), 2);
        auto kinds = [&](int p) {
            QList<ReportBandKind> list;
            for (const ReportPlacedBand& b : report.pageInfo(p).bands)
                list.append(doc.pages.at(0).bands.at(b.band).kind);
            return list;
        };
        using K = ReportBandKind;
        // Page 1: title, header, six data rows and the footer last. Page 2 repeats the header and,
        // after the seven remaining rows, adds the summary before the footer.
        QCOMPARE(kinds(0),
                 QList<K>({K::ReportTitle, K::PageHeader, K::MasterData, K::MasterData, K::MasterData,
                           K::MasterData, K::MasterData, K::MasterData, K::PageFooter}));
        QCOMPARE(kinds(1),
                 QList<K>({K::PageHeader, K::MasterData, K::MasterData, K::MasterData, K::MasterData,
                           K::MasterData, K::MasterData, K::MasterData, K::ReportSummary, K::PageFooter}));
        const auto& p1 = report.pageInfo(0).bands;
        // The first data row starts below the 10 mm title and the 10 mm header, at 20 mm.
        QCOMPARE(p1.at(2).origin, QPointF(0, 20 * mm));
        QCOMPARE(p1.at(5).origin, QPointF(50 * mm, 20 * mm)); // 4th row: top of the second column
        QCOMPARE(p1.last().origin, QPointF(0, 90 * mm));      // footer at the bottom
        // The summary follows the last row, in the second column of page 2.
        const auto& p2 = report.pageInfo(1).bands;
        // On page 2 the first column takes four rows from 10 mm to 90 mm and the second takes
        // three, from 10 mm to 70 mm. The summary, index 8 after the header and seven rows, starts
        // at 70 mm in that second column.
        QCOMPARE(p2.at(8).origin, QPointF(50 * mm, 70 * mm));
    }

    // Runs beyond the bounds of pages and printed bands are refused at once, with the reason
    // from the catalogue and nothing laid out; far above 100 000 names stays within them.
    void runsBeyondLimits() {
        // repeated makes a page of master data bands with no dataset and RowCount at its bound, so
        // each band prints RowCount rows without data; Top = i gives the bands distinct places in
        // the order.
        auto repeated = [](int bands, double height) {
            ReportDocument doc;
            ReportPage page = newReportPage();
            for (int i = 0; i < bands; ++i) {
                ReportBand band = newReportBand(ReportBandKind::MasterData);
                band.dataSet.clear();
                band.rowCount = ReportLimits::RowCount;
                band.height = height;
                band.top = i;
                page.bands.append(band);
            }
            doc.pages.append(page);
            return doc;
        };
        // The refusal gives both bounds, pages and printed bands, whichever one was crossed.
        const QString refused =
            QStringLiteral("toolarge:%1,%2").arg(ReportLimits::Pages).arg(ReportLimits::PrintedBands);
        // A band taller than the page: a page a row, two million pages.
        const ReportRenderer pages(repeated(2, 2000), ReportData());
        // A page count of 0 with the message means nothing was laid out at all.
        QCOMPARE(pages.pageCount(), 0);
        QCOMPARE(pages.limitError(), refused);
        // Flat bands, five million of them on few pages.
        const ReportRenderer bands(repeated(5, 0.01), ReportData());
        QCOMPARE(bands.pageCount(), 0);
        QCOMPARE(bands.limitError(), refused);
        // Within the bounds: a million rows of a band.
        const ReportRenderer million(repeated(1, 10), ReportData());
        QVERIFY(million.limitError().isEmpty());
        // 1000000 / 104 is 9615 in integer arithmetic; because 104 does not divide a million, the
        // last page holds the rest, and the count is 9616.
        QCOMPARE(million.pageCount(), 1000000 / 104 + 1); // 1046.9 units a page: 104 rows
    }

    // Rows of a flat data band flow over pages at the least row height instead of piling up
    // on one page (a million memos drawn at every repaint); a page that would still draw more
    // objects than the bound is refused naming the page and the band.
    void crowdedPages() {
        ReportDocument flat;
        // One memo 30 units tall in a band of height 0, repeated a million times by RowCount.
        QVERIFY(parseFr3(R"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
<TfrxMasterData Name="MasterData1" Top="18" Height="0" RowCount="1000000">
<TfrxMemoView Name="M" Width="500" Height="30" Text="[Line]"/></TfrxMasterData></TfrxReportPage></TfrxReport>)",
                         &flat));
        const ReportRenderer report(flat, ReportData());
        QVERIFY(report.limitError().isEmpty());
        const QList<ReportPlacedBand>& first = report.pageInfo(0).bands;
        // Consecutive rows are MinRowHeight apart, not 0.
        QCOMPARE(first.at(1).origin.y() - first.at(0).origin.y(), ReportLimits::MinRowHeight);
        const int perPage = static_cast<int>(first.size());
        QVERIFY(perPage < 300);
        // Ceiling division: every page but the last is full with perPage rows.
        QCOMPARE(report.pageCount(), (1000000 + perPage - 1) / perPage);
        // Ink near the top left shows that the memos of page 1 are drawn.
        QVERIFY(darkPixels(report.pageImage(0, 96), QRect(0, 0, 200, 200)) > 0);

        // Many objects in many rows on one tall page.
        ReportDocument crowded;
        ReportPage page = newReportPage();
        // PaperMm is the tallest page allowed, so as many 4-unit rows as possible fit on one page,
        // and with 100 memos a row the objects on page 1 exceed PageObjects.
        page.paperHeight = ReportLimits::PaperMm;
        ReportBand band = newReportBand(ReportBandKind::MasterData);
        band.name = QStringLiteral("MasterData1");
        band.dataSet.clear();
        band.rowCount = 1000;
        band.height = 4;
        for (int i = 0; i < 100; ++i)
            band.objects.append(newReportObject(ReportObjectKind::Memo));
        page.bands.append(band);
        crowded.pages.append(page);
        const ReportRenderer refused(crowded, ReportData());
        QCOMPARE(refused.pageCount(), 0);
        // The page is numbered from 1, and the band is named.
        QCOMPARE(refused.limitError(),
                 QStringLiteral("pagefull:1,%1,MasterData1").arg(ReportLimits::PageObjects));
    }

    // The picture of a page of the largest paper stays within its bound of pixels at any
    // resolution asked for; it is drawn coarser and keeps its size on paper.
    void largestPagePicture() {
        ReportDocument doc;
        ReportPage page = newReportPage();
        page.paperWidth = page.paperHeight = ReportLimits::PaperMm;
        ReportBand title = newReportBand(ReportBandKind::ReportTitle);
        title.height = 100;
        page.bands.append(title);
        doc.pages.append(page);
        // At 150 dots per inch the largest paper would exceed the pixel bound, so the image comes
        // back at a lower resolution.
        const QImage image = ReportRenderer(doc, ReportData()).pageImage(0, 150);
        QVERIFY(!image.isNull());
        QVERIFY(qint64(image.width()) * image.height() <= ReportLimits::PageImagePixels);
        // dotsPerMeterX records the resolution actually used, so width / dots per metre * 1000
        // gives the width in millimetres, which must be within 10 mm of the paper.
        QVERIFY(qAbs(image.width() * 1000.0 / image.dotsPerMeterX() - ReportLimits::PaperMm) < 10);
    }

    // Entities are decoded where they are complete and short; an '&' that starts none stays
    // as written, also when a ';' follows far later.
    void entities() {
        ReportDocument doc;
        // a&amp;b gives a&b, and &lt;&#x41;&#66;&gt; gives <AB> through a named, a hexadecimal and
        // a decimal reference. &&;, &amp without its ';', the long &abcdefghijklmnop; and the lone
        // & of x & y all stay as written.
        QVERIFY(parseFr3("<TfrxReport ReportOptions.Name=\"a&amp;b &lt;&#x41;&#66;&gt; &&; &amp "
                         "&abcdefghijklmnop; x & y;\"/>",
                         &doc));
        QCOMPARE(doc.name, QStringLiteral("a&b <AB> &&; &amp &abcdefghijklmnop; x & y;"));
    }

    // A memo's Rotation turns its text counter-clockwise with its box: at 90 degrees a
    // left-aligned text runs up from the bottom of a tall narrow box, at 270 down from its
    // top, whole and inside the box.
    void memoRotation() {
        // inkOf paints one unwrapped 12 pt memo in a 30 x 250 box at (10, 10), on a page with zero
        // margins at 96 dpi so that units are pixels. It returns the bounding rect of every dark
        // pixel in the top-left 300 x 400.
        auto inkOf = [](int rotation) {
            ReportDocument doc;
            ReportPage page = newReportPage();
            page.leftMargin = page.topMargin = 0;
            ReportBand title = newReportBand(ReportBandKind::ReportTitle);
            title.height = 300;
            ReportObject memo = newReportObject(ReportObjectKind::Memo);
            memo.rect = QRectF(10, 10, 30, 250);
            memo.text = QStringLiteral("NO. 12345");
            memo.font.sizePt = 12;
            memo.wordWrap = false;
            memo.rotation = rotation;
            title.objects.append(memo);
            page.bands.append(title);
            doc.pages.append(page);
            const QImage image = ReportRenderer(doc, ReportData()).pageImage(0, 96);
            QRect ink;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 300; ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            return ink;
        };
        const QRect box(10, 10, 30, 250);
        // Unturned, the line is wider than the box and cut at its edge.
        QVERIFY(box.contains(inkOf(0)));
        for (int rotation : {90, 270}) {
            const QRect ink = inkOf(rotation);
            QVERIFY2(box.contains(ink), qPrintable(QStringLiteral("%1").arg(rotation)));
            // More than 60 pixels tall and under 20 wide means the text runs along the length of
            // the box.
            QVERIFY(ink.height() > 60 && ink.width() < 20); // standing upright
            if (rotation == 90)
                QVERIFY(ink.bottom() > 240 && ink.top() > 100); // from the bottom up
            else
                QVERIFY(ink.top() < 30 && ink.bottom() < 170); // from the top down
        }
        // The rotation is kept by the file.
        ReportDocument doc;
        // The rotation must survive a serialize and a parse.
        doc.pages.append(newReportPage());
        doc.pages[0].bands.append(newReportBand(ReportBandKind::ReportTitle));
        ReportObject memo = newReportObject(ReportObjectKind::Memo);
        memo.rotation = 270;
        doc.pages[0].bands[0].objects.append(memo);
        ReportDocument back;
        QVERIFY(parseFr3(serializeFr3(doc), &back));
        QCOMPARE(back.pages.at(0).bands.at(0).objects.at(0).rotation, 270);
    }

    void expressions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Every row is evaluated for row index 1, the second coupon: pn_num A0002, pn_verify V2,
        // pn_team T2 and Line# 2.
        QTest::newRow("field") << "[frddesign.\"pn_num\"]"
                               << "A0002";
        QTest::newRow("plain around") << "No. [frddesign.\"pn_num\"] (T)"
                                      << "No. A0002 (T)";
        QTest::newRow("unquoted field") << "[frddesign.pn_verify]"
                                        << "V2";
        QTest::newRow("angle brackets") << "[<frddesign.\"pn_team\">]"
                                        << "T2";
        QTest::newRow("field name in any case") << "[FRDDESIGN.\"PN_NUM\"]"
                                                << "A0002";
        QTest::newRow("sum") << "[frddesign.\"pn_num\" + '-' + frddesign.\"pn_verify\"]"
                             << "A0002-V2";
        // A ']' inside quotes does not close the expression; the quoted string is its value.
        QTest::newRow("quoted bracket") << "[']']x"
                                        << "]x";
        // Page and total pages are 1/1, since three rows fit on one page.
        QTest::newRow("pages") << "[Page#]/[TotalPages#]"
                               << "1/1";
        QTest::newRow("line") << "[Line#]"
                              << "2";
        // A field of a dataset other than frddesign evaluates to empty, leaving only the literal
        // '!'.
        QTest::newRow("other dataset") << "[other.\"pn_num\"]!"
                                       << "!";
        QTest::newRow("unknown field") << "[frddesign.\"pn_file\"]"
                                       << "";
        // An unclosed '[' is left as literal text.
        QTest::newRow("unclosed") << "a [b"
                                  << "a [b";
        QTest::newRow("no expression") << "plain"
                                       << "plain";
    }
    void expressions() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const ReportRenderer report(shippedTemplate(), couponRows(3));
        QCOMPARE(report.evaluateText(text, 1, 0), expected);
    }

    void barcodeData() {
        // barcodeText at row index 2 (A0003, V3, Line# 3). An expression in angle brackets, a bare
        // field, or bracketed parts with literal text each give the data. An empty expression
        // falls back to the object's text, evaluated as a memo would be, which gives T:A0003.
        const ReportRenderer report(shippedTemplate(), couponRows(3));
        const QList<QPair<QString, QString>> cases = {
            {QStringLiteral("<frddesign.\"pn_num\">"), QStringLiteral("A0003")},
            {QStringLiteral("frddesign.\"pn_verify\""), QStringLiteral("V3")},
            {QStringLiteral("[frddesign.\"pn_num\"]-[Line#]"), QStringLiteral("A0003-3")},
            {QString(), QStringLiteral("T:A0003")}};
        for (const auto& [expression, expected] : cases) {
            ReportObject barcode = newReportObject(ReportObjectKind::Barcode);
            barcode.expression = expression;
            barcode.text = QStringLiteral("T:[frddesign.\"pn_num\"]");
            QCOMPARE(report.barcodeText(barcode, 2, 0), expected);
        }
    }

    // The shipped template painted: the number printed as text in each cell, the barcode
    // readable, nothing outside the cells.
    void renderedPage() {
        if (!haveTool("zbarimg"))
            QSKIP("zbarimg is not installed (scripts/setup-deps.sh)");
        const ReportRenderer report(shippedTemplate(), couponRows(4));
        const double dpi = 200;
        const QImage page = report.pageImage(0, dpi);
        const double px = dpi / 96.0;
        // The width of A4 at 200 dpi: 210 / 25.4 * 200 = 1653.5, rounded to 1654 pixels.
        QCOMPARE(page.width(), qRound(210 / 25.4 * dpi));
        // Cell origin of row i: 10 mm margins, 3 cells of 239.37 units across, 113.39 down.
        auto cell = [&](int i, double x, double y, double w, double h) {
            const double left = 10 * ReportUnitsPerMm + (i % 3) * 239.3702;
            const double top = 10 * ReportUnitsPerMm + (i / 3) * 113.3858;
            return QRect(qRound((left + x) * px), qRound((top + y) * px), qRound(w * px), qRound(h * px));
        };
        for (int i = 0; i < 4; ++i) {
            // The number area and the barcode area of each of the four filled cells must both
            // carry ink.
            QVERIFY2(darkPixels(page, cell(i, 20, 28, 200, 22)) > 100, "number text missing");
            QVERIFY2(darkPixels(page, cell(i, 20, 60, 200, 40)) > 1000, "barcode missing");
        }
        // Row 5 and after are empty.
        QCOMPARE(darkPixels(page, cell(4, 20, 28, 200, 75)), 0);
        QCOMPARE(darkPixels(page, cell(7, 20, 28, 200, 75)), 0);

        // Each barcode decodes to its number.
        QTemporaryDir dir;
        QStringList decoded;
        for (int i = 0; i < 4; ++i) {
            const QString file = dir.filePath(QStringLiteral("bar%1.png").arg(i));
            // Each barcode is cut out on its own, so one decode gives one text; the list then
            // reads A0001 to A0004.
            QVERIFY(page.copy(cell(i, 4, 54, 231, 50)).save(file));
            decoded += decodeBarcodes(file);
        }
        QCOMPARE(decoded, QStringList({QStringLiteral("A0001"), QStringLiteral("A0002"),
                                       QStringLiteral("A0003"), QStringLiteral("A0004")}));
    }

    void barcodeTypes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<int>("rotation");
        QTest::newRow("code 128") << "bcCode128"
                                  << "A0001-x"
                                  << "A0001-x" << 0;
        QTest::newRow("code 128 turned") << "bcCode128"
                                         << "20240001"
                                         << "20240001" << 90;
        QTest::newRow("code 39") << "bcCode39"
                                 << "NO 123"
                                 << "NO 123" << 0;
        QTest::newRow("qr chinese") << "bcCodeQR"
                                    << "\u734e\u5238 0001"
                                    << "\u734e\u5238 0001" << 0;
    }
    void barcodeTypes() {
        if (!haveTool("zbarimg"))
            QSKIP("zbarimg is not installed (scripts/setup-deps.sh)");
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, decoded);
        QFETCH(int, rotation);
        // paintReportBarcode is called directly on a 600 x 600 white image, without the renderer,
        // with each module 3 pixels wide and the symbol centred in a 500 x 300 rect. A rotation of
        // 90 must still decode.
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportBarcodeStyle style;
        style.barType = type;
        style.rotation = rotation;
        style.moduleWidth = 3;
        style.alignment = Qt::AlignHCenter;
        QString error;
        QVERIFY2(paintReportBarcode(painter, QRectF(50, 150, 500, 300), style, data, &error),
                 qPrintable(error));
        painter.end();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("code.png"));
        QVERIFY(image.save(file));
        QCOMPARE(decodeBarcodes(file), QStringList(decoded));
    }

    // Every offered symbology prints the symbol it names, at 4 and at 12 digits: EAN and UPC
    // numbers padded with leading zeros and given their check digit, read back by a decoder;
    // data a symbology cannot hold prints as an error text in the object's box (red ink) and
    // no symbol. Data Matrix and PDF417, which the decoder does not read, are compared with
    // zint's own drawing of the symbol.
    void offeredSymbologies_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("decoded"); // empty: the error text
        const QString four = QStringLiteral("1234");
        const QString twelve = QStringLiteral("123456789012");
        QStringList covered;
        // row records each type it is given, so the check at the end fails the data function when
        // reportBarcodeTypes offers a symbology that has no row.
        auto row = [&](const char* type, const QString& data, const char* decoded) {
            covered << QLatin1String(type);
            QTest::addRow("%s %s", type, qPrintable(data))
                << QString::fromLatin1(type) << data << QString::fromLatin1(decoded);
        };
        for (const char* type : {"bcCode128", "bcCode39", "bcCode39Extended", "bcCode93", "bcCodeQR",
                                 "bcCode_2_5_interleaved"}) {
            row(type, four, "1234");
            row(type, twelve, "123456789012");
        }
        // EAN-13 pads 1234 to 000000001234 and appends its check digit: weights 1 and 3 alternate
        // from the left, giving 1*1 + 2*3 + 3*1 + 4*3 = 22, and 10 - 2 gives 8.
        row("bcCodeEAN13", four, "0000000012348");
        row("bcCodeEAN13", twelve, "1234567890128");
        row("bcCodeEAN13", QStringLiteral("1234567890128"), "1234567890128"); // with its check digit
        row("bcCodeEAN13", QStringLiteral("1234567890123"), "");              // a wrong check digit
        row("bcCodeEAN13", QStringLiteral("12AB"), "");                       // letters
        // EAN-8 pads 1234 to 0001234; with weights 3 and 1 alternating from the left, 1*1 + 2*3 +
        // 3*1 + 4*3 = 22 again gives the check digit 8.
        row("bcCodeEAN8", four, "00012348");
        row("bcCodeEAN8", twelve, ""); // more than EAN-8 holds
        row("bcCodeUPC_A", four, "0000000012348");
        // 123456789012 is eleven digits followed by its correct check digit 2, so it prints
        // unchanged and is expected back in the 13-digit form with a leading 0.
        row("bcCodeUPC_A", twelve, "0123456789012"); // its own check digit is right
        // The same number ending in 3 has a wrong check digit, so it must print the error text.
        row("bcCodeUPC_A", QStringLiteral("123456789013"), "");
        row("bcCodeCodabar", four, "A1234A"); // framed by start and stop characters
        row("bcCodeCodabar", twelve, "A123456789012A");
        row("bcCodeCodabar", QStringLiteral("12-34$5"), "A12-34$5A");
        row("bcCodeCodabar", QStringLiteral("A1234B"), "A1234B"); // its own are kept
        row("bcCodeCodabar", QStringLiteral("VIP-2026-09"), "");  // letters it cannot hold
        // The Data Matrix and PDF417 rows carry "zint" as the expected value, which sends them to
        // the module comparison with zint's own drawing.
        row("bcCodeDataMatrix", four, "zint");
        row("bcCodeDataMatrix", twelve, "zint");
        row("bcCodePDF417", four, "zint");
        row("bcCodePDF417", twelve, "zint");
        for (const QString& offered : reportBarcodeTypes())
            QVERIFY2(covered.contains(offered), qPrintable(offered));
    }
    void offeredSymbologies() {
        if (!haveTool("zbarimg"))
            QSKIP("zbarimg is not installed (scripts/setup-deps.sh)");
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, decoded);
        // A 100 x 60 mm page with the barcode over the number of the one row.
        ReportDocument doc;
        ReportPage page = newReportPage();
        page.paperWidth = 100;
        page.paperHeight = 60;
        page.leftMargin = page.topMargin = page.rightMargin = page.bottomMargin = 0;
        ReportBand band = newReportBand(ReportBandKind::MasterData);
        // One band 200 units tall holds the barcode, 340 x 170 units at (20, 20), without its
        // human-readable text.
        band.height = 200;
        ReportObject barcode = newReportObject(ReportObjectKind::Barcode);
        barcode.rect = QRectF(20, 20, 340, 170);
        barcode.barType = type;
        barcode.showText = false;
        barcode.hAlign = ReportHAlign::Center;
        band.objects.append(barcode);
        page.bands.append(band);
        doc.pages.append(page);
        ReportData rows;
        rows.rows.append({{QStringLiteral("pn_num"), data}});
        const ReportRenderer report(doc, rows);
        // At 300 dpi, px = 300 / 96 turns the barcode's units into the pixel box that is scanned
        // for red ink.
        const QImage image = report.pageImage(0, 300);
        const double px = 300 / 96.0;
        const QRect box(qRound(20 * px), qRound(20 * px), qRound(340 * px), qRound(170 * px));
        int red = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
        // An empty expectation means the symbology cannot hold the data: the box must show the red
        // error text, and no decoding is tried.
        if (decoded.isEmpty()) {
            QVERIFY2(red > 50, "no error text in the box");
            return;
        }
        // A valid symbol may not leave a single red pixel in its box.
        QCOMPARE(red, 0);
        if (decoded == QLatin1String("zint")) {
            // zint's own picture of the symbol, sampled module by module in ours.
            zint_symbol* own = ZBarcode_Create();
            // The same data is encoded by zint into its own bitmap; ZBarcode_Encode_and_Buffer
            // returns a value below ZINT_ERROR on success or on a mere warning.
            own->symbology = type == QLatin1String("bcCodePDF417") ? BARCODE_PDF417 : BARCODE_DATAMATRIX;
            const QByteArray bytes = data.toLatin1();
            QVERIFY(ZBarcode_Encode_and_Buffer(own, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                               static_cast<int>(bytes.size()), 0) < ZINT_ERROR);
            const int columns = own->width;
            const int rowsOf = own->rows;
            const QImage drawn = image.copy(box);
            // Our symbol's extent: the dark pixels' bounds.
            QRect ink;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (qGray(drawn.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            int differing = 0;
            for (int r = 0; r < rowsOf; ++r)
                for (int c = 0; c < columns; ++c) {
                    // zx, zy is the centre of module (c, r) in zint's bitmap: with 10 columns, c =
                    // 0 gives bitmap_width / 20. The bitmap holds 3 bytes a pixel, so pixel[0] is
                    // its red byte, enough to tell dark from light.
                    const int zx = (2 * c + 1) * own->bitmap_width / (2 * columns);
                    const int zy = (2 * r + 1) * own->bitmap_height / (2 * rowsOf);
                    const unsigned char* pixel = own->bitmap + 3 * (zy * own->bitmap_width + zx);
                    const bool zintDark = pixel[0] < 128;
                    // Our drawing spans the first to the last dark module of the symbol.
                    const QPointF at(ink.left() + (c + 0.5) * ink.width() / columns,
                                     ink.top() + (r + 0.5) * ink.height() / rowsOf);
                    const bool ourDark = qGray(drawn.pixel(at.toPoint())) < 128;
                    differing += zintDark != ourDark;
                }
            ZBarcode_Delete(own);
            // Every module must agree in colour.
            QCOMPARE(differing, 0);
            return;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("code.png"));
        QVERIFY(image.save(file));
        QCOMPARE(decodeBarcodes(file), QStringList(decoded));
    }

    // What cannot be a barcode draws nothing and says why: an unknown type as such, data the
    // symbology cannot hold as that. A page shows the reason in the object's box.
    void barcodeRefusals() {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportBarcodeStyle style;
        struct Case {
            QString type;
            QString data;
            QString reason;
        };
        // The reason names the symbology by its readable name and gives the data; an unknown type
        // gets its own message; empty data is refused in the same way as data the symbology cannot
        // hold.
        const QList<Case> cases = {
            {QStringLiteral("bcCodeEAN13"), QStringLiteral("12AB"), QStringLiteral("nobarcode:EAN-13,12AB")},
            {QStringLiteral("bcCode128"), QStringLiteral("\u734e"),
             QStringLiteral("nobarcode:Code 128,\u734e")},
            {QStringLiteral("bcCodeCodabar"), QStringLiteral("A12"), QStringLiteral("nobarcode:Codabar,A12")},
            {QStringLiteral("bcNoSuchCode"), QStringLiteral("1"), QStringLiteral("unknowntype:bcNoSuchCode")},
            {QStringLiteral("bcCode128"), QString(), QStringLiteral("nobarcode:Code 128,")}};
        for (const Case& c : cases) {
            style.barType = c.type;
            QString error;
            QVERIFY2(!paintReportBarcode(painter, QRectF(0, 0, 200, 100), style, c.data, &error),
                     qPrintable(c.type));
            QCOMPARE(error, c.reason);
        }
        painter.end();
        // No refused call may leave ink on the image.
        QCOMPARE(darkPixels(image, image.rect()), 0);

        // The painter checks above do not need poppler, so the skip comes only after them.
        if (!haveTool("pdftotext"))
            QSKIP("poppler-utils missing (scripts/setup-deps.sh)");
        ReportDocument doc;
        ReportPage page = newReportPage();
        ReportBand band = newReportBand(ReportBandKind::MasterData);
        band.height = 200;
        ReportObject barcode = newReportObject(ReportObjectKind::Barcode);
        barcode.rect = QRectF(20, 20, 500, 170);
        barcode.barType = QStringLiteral("bcNoSuchCode");
        band.objects.append(barcode);
        page.bands.append(band);
        doc.pages.append(page);
        ReportData rows;
        rows.rows.append({{QStringLiteral("pn_num"), QStringLiteral("42")}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("unknown.pdf"));
        QString error;
        // The page with the unknown type still exports to PDF. pdftotext must find the
        // unknown-type reason printed in the object's box, and not the bad-data one.
        QVERIFY2(ReportExport::toPdf(ReportRenderer(doc, rows), pdf, &error), qPrintable(error));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        // simplified joins the extracted lines with single spaces before the search.
        const QString extracted = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(extracted.contains(QLatin1String("unknowntype:bcNoSuchCode")), qPrintable(extracted));
        QVERIFY2(!extracted.contains(QLatin1String("nobarcode")), qPrintable(extracted));
    }

    // A thousand coupons to PDF: the right number of pages, and a reader decodes the
    // barcodes of a page drawn from the file.
    void pdfExport() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("coupons.pdf"));
        const ReportRenderer report(shippedTemplate(), couponRows(1000));
        QString error;
        // The export is checked before the tool skip, so it runs even where poppler is absent.
        QVERIFY2(ReportExport::toPdf(report, pdf, &error), qPrintable(error));
        if (!haveTool("pdfinfo") || !haveTool("pdftoppm") || !haveTool("zbarimg"))
            QSKIP("poppler-utils or zbarimg missing (scripts/setup-deps.sh)");
        // 1000 rows at 27 a page: 37 full pages hold 999 rows, so there are 38 pages.
        QCOMPARE(pdfPages(pdf), 38); // 27 a page
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(60000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo names a known paper size in parentheses after the page size, so "(A4)" confirms
        // the paper.
        QVERIFY2(text.contains(QLatin1String("(A4)")), qPrintable(text));

        // A full page as a reader sees it.
        QProcess ppm;
        // -f 2 -l 2 renders only page 2 at 200 dpi. pdftoppm adds the page number to the output
        // name, so the file is found by pattern.
        ppm.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-f"), QStringLiteral("2"),
                   QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"), pdf,
                   dir.filePath(QStringLiteral("page"))});
        QVERIFY(ppm.waitForFinished(60000));
        const QStringList images = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
        QCOMPARE(images.size(), 1);
        QStringList expected;
        // Page 2 holds rows 28 to 54, numbered A0028 to A0054, which is already their sorted
        // order.
        for (int i = 28; i <= 54; ++i)
            expected.append(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')));
        QCOMPARE(decodeBarcodes(dir.filePath(images.first())), expected);

        // Printing a range: only those pages reach the printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(printed);
        // Pages 3 to 5 are inclusive, so three pages reach the PDF printer.
        QVERIFY2(ReportExport::print(report, printer, 3, 5, &error), qPrintable(error));
        QCOMPARE(pdfPages(printed), 3);

        // A folder that does not exist makes toPdf fail.
        QVERIFY(!ReportExport::toPdf(report, dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &error));
    }

    // The text of an exported PDF reads back: every coupon number of a few pages, in both
    // languages' templates with the program's font substitutions in force (the templates name
    // Windows fonts, "Arial" among them).
    void pdfTextExtracts() {
        if (!haveTool("pdftotext"))
            QSKIP("poppler-utils missing (scripts/setup-deps.sh)");
        ReportData data;
        QStringList numbers;
        for (int i = 1; i <= 60; ++i) {
            // Three shapes of number in turn: i = 1 gives B000001, i = 2 gives 2-7/9 and i = 3
            // gives A03, so the slash and the hyphen must also come through extraction inside one
            // word.
            numbers << (i % 3 == 0   ? QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'))
                        : i % 3 == 1 ? QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'))
                                     : QStringLiteral("%1-7/9").arg(i));
            data.rows.append({{QStringLiteral("pn_num"), numbers.last()},
                              {QStringLiteral("pn_team"), QStringLiteral("\u7d44 3")}});
        }
        for (const char* language : {"gb", "big5"}) {
            // The substitutions are installed for each language before that language's template is
            // rendered and exported.
            Fonts::installSubstitutions(QLatin1String(language));
            const ReportRenderer report(shippedTemplate(QLatin1String(language)), data);
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("coupons.pdf"));
            QString error;
            QVERIFY2(ReportExport::toPdf(report, pdf, &error), qPrintable(error));
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(60000));
            const QString extracted = QString::fromUtf8(text.readAllStandardOutput());
            // Splitting on whitespace turns the output into words, so a number broken into pieces
            // in the PDF text would not match.
            const QStringList words =
                extracted.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            for (const QString& n : numbers)
                QVERIFY2(words.contains(n), qPrintable(n + QStringLiteral(" not in: ") + extracted));
            QVERIFY2(extracted.contains(QStringLiteral("\u7d44")), language); // and the Chinese
        }
    }

    void textExports() {
        ReportDocument doc;
        doc.pages.append(newReportPage());
        ReportBand band = newReportBand(ReportBandKind::MasterData);
        ReportObject a = newReportObject(ReportObjectKind::Memo);
        // Memo a sits at x = 100 and b at x = 0, and the literal at 200; the expected output puts
        // b first, then a, then the literal, so fields follow their position left to right, not
        // the list order.
        a.rect = QRectF(100, 0, 50, 20);
        a.text = QStringLiteral("[frddesign.\"pn_remark\"]");
        ReportObject b = newReportObject(ReportObjectKind::Memo);
        b.rect = QRectF(0, 0, 50, 20);
        b.text = QStringLiteral("No. [frddesign.\"pn_num\"]");
        // Not printed, and printed as it stands.
        ReportObject hiddenMemo = newReportObject(ReportObjectKind::Memo);
        hiddenMemo.text = QStringLiteral("hidden");
        hiddenMemo.xml.set(QStringLiteral("Visible"), QStringLiteral("False"));
        ReportObject literal = newReportObject(ReportObjectKind::Memo);
        literal.rect = QRectF(200, 0, 50, 20);
        literal.text = QStringLiteral("[x]");
        literal.xml.set(QStringLiteral("AllowExpressions"), QStringLiteral("False"));
        // The default barcode and the hidden memo add no field, so each line has three.
        band.objects = {a, b, newReportObject(ReportObjectKind::Barcode), hiddenMemo, literal};
        doc.pages[0].bands.append(band);
        ReportData data;
        data.rows = {{{QStringLiteral("pn_num"), QStringLiteral("1")},
                      {QStringLiteral("pn_remark"), QStringLiteral("a;b")}},
                     {{QStringLiteral("pn_num"), QStringLiteral("2")},
                      {QStringLiteral("pn_remark"), QStringLiteral("say \"hi\"")}},
                     {{QStringLiteral("pn_num"), QStringLiteral("3")},
                      {QStringLiteral("pn_remark"), QStringLiteral("\u734e")}}};
        const ReportRenderer report(doc, data);
        QTemporaryDir dir;
        QString error;
        QVERIFY(ReportExport::toCsv(report, dir.filePath(QStringLiteral("c.csv")), QLatin1Char(';'), &error));
        QFile csv(dir.filePath(QStringLiteral("c.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray csvBytes = csv.readAll();
        // The CSV starts with a UTF-8 byte order mark, skipped before comparing.
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
        // Fields holding the separator or a quote are quoted, with inner quotes doubled; lines end
        // in CRLF; the CJK remark stays unquoted.
        QCOMPARE(QString::fromUtf8(csvBytes.mid(3)),
                 QStringLiteral("No. 1;\"a;b\";[x]\r\nNo. 2;\"say \"\"hi\"\"\";[x]\r\nNo. 3;\u734e;[x]\r\n"));
        QVERIFY(ReportExport::toText(report, dir.filePath(QStringLiteral("t.txt")), &error));
        QFile txt(dir.filePath(QStringLiteral("t.txt")));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        // The text export joins fields with tabs and quotes nothing, even a field with a ';' or a
        // quote in it.
        QCOMPARE(QString::fromUtf8(txt.readAll()),
                 QStringLiteral("No. 1\ta;b\t[x]\r\nNo. 2\tsay \"hi\"\t[x]\r\nNo. 3\t\u734e\t[x]\r\n"));
        // A folder that does not exist fails the export and sets the reason.
        QVERIFY(
            !ReportExport::toCsv(report, dir.filePath(QStringLiteral("no/x.csv")), QLatin1Char(';'), &error));
        QVERIFY(!error.isEmpty());
    }

    void pictureExports() {
        QTemporaryDir dir;
        const ReportRenderer report(shippedTemplate(), couponRows(30)); // two pages
        QString error;
        // toImages puts each page's number into the base name, so c.tif gives c_0001.tif and
        // c_0002.tif for the 27 + 3 rows.
        QVERIFY2(ReportExport::toImages(report, dir.filePath(QStringLiteral("c.tif")), "tiff", 100, &error),
                 qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("c_*.tif")}),
                 QStringList({QStringLiteral("c_0001.tif"), QStringLiteral("c_0002.tif")}));
        const QImage second(dir.filePath(QStringLiteral("c_0002.tif")));
        // A4 at 100 dpi: 210 / 25.4 * 100 = 826.8, rounded to 827, by 297 / 25.4 * 100 = 1169.3,
        // rounded to 1169.
        QCOMPARE(second.size(), QSize(qRound(210 / 25.4 * 100), qRound(297 / 25.4 * 100)));
        const ReportRenderer one(shippedTemplate(), couponRows(2));
        // A one-page report is written under the name as given, with no page number added.
        QVERIFY(ReportExport::toImages(one, dir.filePath(QStringLiteral("one.png")), "png", 100, &error));
        QVERIFY(QImage(dir.filePath(QStringLiteral("one.png"))).width() > 0);
    }
};

MVDJ_TEST_MAIN(TestReport)
#include "test_report.moc"
