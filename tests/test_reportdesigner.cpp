#include "AppTestMain.h"
#include "ListWindowSupport.h"
#include "Prompt.h"
#include "ReportDesigner.h"
#include "ReportDesignerView.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Updata.h"
#include "Urptdesign.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A template with a master data band holding a memo, an object and attributes the engine
// does not know, and a page header.
const char* kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.0" ReportOptions.Name="coupon" Custom.Kept="yes">
  <Datasets><item DataSet="frddesign" DataSetName="frddesign"/></Datasets>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" TopMargin="10" RightMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Top="100" Height="120" DataSet="frddesign" DataSetName="frddesign" Odd.Kept="1">
      <TfrxMemoView Name="Memo1" Left="10" Top="10" Width="100" Height="20" Text="No. [frddesign.&#34;pn_num&#34;]" Strange.Attr="7"/>
      <TfrxCheckBoxView Name="CheckBox1" Left="200" Top="10" Width="20" Height="20"/>
    </TfrxMasterData>
    <TfrxPageHeader Name="PageHeader1" Top="20" Height="40"/>
  </TfrxReportPage>
</TfrxReport>
)";

ReportDocument parsed(const char* text = kTemplate) {
    ReportDocument doc;
    QString error;
    if (!parseFr3(QByteArray(text), &doc, &error))
        qWarning("%s", qPrintable(error));
    return doc;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

int bandIndex(const ReportDesigner& d, ReportBandKind kind) {
    const QList<ReportBand>& bands = d.document().pages.at(d.page()).bands;
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).kind == kind)
            return i;
    return -1;
}

} // namespace

class TestReportDesigner : public QObject {
    Q_OBJECT

private slots:
    // Bands show in print order under caption strips, whatever their order in the file;
    // objects are found at their places.
    void layout() {
        ReportDesigner d(parsed());
        const int header = bandIndex(d, ReportBandKind::PageHeader);
        const int data = bandIndex(d, ReportBandKind::MasterData);
        QCOMPARE(d.bandOrder(d.page()), QList<int>({header, data}));
        const QRectF h = d.bandRect(d.page(), header);
        const QRectF m = d.bandRect(d.page(), data);
        QCOMPARE(h.top(), ReportDesigner::CaptionHeight);
        QCOMPARE(m.top(), h.bottom() + ReportDesigner::BandGap + ReportDesigner::CaptionHeight);
        QCOMPARE(d.currentBand(), data); // the data band is current at the start
        QCOMPARE(d.bandAt(d.page(), m.topLeft() + QPointF(5, -5)), data); // its caption
        const ReportObjectPos memo = d.objectAt(d.page(), m.topLeft() + QPointF(15, 15));
        QCOMPARE(d.document().pages.at(memo.page).bands.at(memo.band).objects.at(memo.object).name,
                 s("Memo1"));
        QVERIFY(!d.objectAt(d.page(), m.topLeft() + QPointF(150, 80)).isValid());
        d.selectIn(d.page(), QRectF(m.topLeft(), QSizeF(300, 40)));
        QCOMPARE(d.selection(), QStringList({s("Memo1"), s("CheckBox1")}));
        QVERIFY(!d.isModified());
        QVERIFY(!d.canUndo());
    }

    // Moving keeps objects inside their band; moving to a point in another band moves the
    // object there; resizing keeps a minimum size but lets a line be flat; each is undone.
    void moveAndResize() {
        ReportDesigner d(parsed());
        const int data = bandIndex(d, ReportBandKind::MasterData);
        const int header = bandIndex(d, ReportBandKind::PageHeader);
        d.select(s("Memo1"));
        QVERIFY(d.moveSelection(QPointF(5, 7)));
        QCOMPARE(d.object(s("Memo1"))->rect, QRectF(15, 17, 100, 20));
        QVERIFY(d.moveSelection(QPointF(-100, 500))); // kept inside: left 0, bottom at the band's
        QCOMPARE(d.object(s("Memo1"))->rect, QRectF(0, 100, 100, 20));
        QVERIFY(!d.moveSelection(QPointF(0, 0))); // nothing changed: no undo step
        QVERIFY(d.undo());
        QCOMPARE(d.object(s("Memo1"))->rect, QRectF(15, 17, 100, 20));

        QVERIFY(d.setObjectRect(s("Memo1"), QRectF(20, 30, 1, -50)));
        QCOMPARE(d.object(s("Memo1"))->rect.size(), QSizeF(ReportDesigner::MinObjectSize, 50));
        const QString line = d.addObject(ReportObjectKind::Line, data, QRectF(0, 0, 80, 0));
        QVERIFY(d.setObjectRect(line, QRectF(5, 5, 120, 0)));
        QCOMPARE(d.object(line)->rect, QRectF(5, 5, 120, 0));

        const QRectF h = d.bandRect(d.page(), header);
        QVERIFY(d.moveObjectTo(s("Memo1"), h.topLeft() + QPointF(30, 2)));
        const ReportObjectPos pos = d.find(s("Memo1"));
        QCOMPARE(pos.band, header);
        QCOMPARE(d.object(s("Memo1"))->rect.topLeft(), QPointF(30, 0)); // kept inside the 40 high band
        QVERIFY(d.undo());
        QCOMPARE(d.find(s("Memo1")).band, data);
        for (int step = 0; step < 4; ++step) // the line's rect, the line, the memo's rect, the move
            QVERIFY(d.undo());
        QCOMPARE(d.object(s("Memo1"))->rect, QRectF(10, 10, 100, 20));
        QVERIFY(!d.canUndo());
    }

    // A template made from nothing: a band brings its page, objects of each kind get unique
    // names and are selected, deleting removes the selection, undo brings it back.
    void addAndDelete() {
        ReportDesigner d{ReportDocument()};
        QCOMPARE(d.page(), -1);
        QCOMPARE(d.addObject(ReportObjectKind::Memo, 0), QString()); // no band yet
        const int data = d.addBand(ReportBandKind::MasterData);
        QCOMPARE(data, 0);
        QCOMPARE(d.document().pages.size(), 1);
        QCOMPARE(d.document().pages.at(0).bands.at(0).dataSet, s("frddesign"));
        const int title = d.addBand(ReportBandKind::ReportTitle);
        QCOMPARE(d.addBand(ReportBandKind::ReportTitle), -1); // once at most
        QCOMPARE(d.bandOrder(0), QList<int>({title, data}));

        QStringList names;
        for (ReportObjectKind kind :
             {ReportObjectKind::Memo, ReportObjectKind::Barcode, ReportObjectKind::Picture,
              ReportObjectKind::Line, ReportObjectKind::Memo}) {
            names << d.addObject(kind, data, QRectF(10, 10, 0, 0));
            QCOMPARE(d.selection(), QStringList{names.last()});
        }
        QCOMPARE(names, QStringList({s("Memo1"), s("BarCode1"), s("Picture1"), s("Line1"), s("Memo2")}));
        QCOMPARE(d.object(s("BarCode1"))->rect.topLeft(), QPointF(10, 10));
        QCOMPARE(d.object(s("BarCode1"))->kind, ReportObjectKind::Barcode);

        d.select(s("Memo1"));
        d.select(s("Line1"), true);
        QVERIFY(d.deleteSelection());
        QVERIFY(d.selection().isEmpty());
        QVERIFY(!d.object(s("Memo1")) && !d.object(s("Line1")));
        QCOMPARE(d.document().pages.at(0).bands.at(data).objects.size(), 3);
        QVERIFY(!d.deleteSelection());
        QVERIFY(d.undo());
        QCOMPARE(d.selection(), QStringList({s("Memo1"), s("Line1")}));
        QVERIFY(d.object(s("Memo1")) && d.object(s("Line1")));

        QVERIFY(d.deleteBand(title));
        QCOMPARE(d.document().pages.at(0).bands.size(), 1);
        QVERIFY(d.isModified());
    }

    // Properties: memo text, barcode expression and type (an unknown type refused), fonts and
    // frames on the selection, band height and columns.
    void properties() {
        ReportDesigner d(parsed());
        const int data = bandIndex(d, ReportBandKind::MasterData);
        const int header = bandIndex(d, ReportBandKind::PageHeader);
        QVERIFY(d.setMemoText(s("Memo1"), s("券號 [frddesign.\"pn_num\"]")));
        QCOMPARE(d.object(s("Memo1"))->text, s("券號 [frddesign.\"pn_num\"]"));
        QVERIFY(!d.setMemoText(s("CheckBox1"), s("x"))); // not a memo

        const QString bar = d.addObject(ReportObjectKind::Barcode, data);
        QVERIFY(d.setBarcode(bar, s("<frddesign.\"pn_verify\">"), s("bcCodeQR")));
        QCOMPARE(d.object(bar)->barType, s("bcCodeQR"));
        QVERIFY(!d.setBarcode(bar, s("x"), s("bcNoSuchCode")));
        QCOMPARE(d.object(bar)->expression, s("<frddesign.\"pn_verify\">"));
        QVERIFY(d.setBarcodeOptions(bar, false, 450, 2));
        QCOMPARE(d.object(bar)->rotation, 90);
        QVERIFY(!d.setBarcodeOptions(bar, false, 45, 2));
        QVERIFY(d.setRotation(s("Memo1"), -90));
        QCOMPARE(d.object(s("Memo1"))->rotation, 270);
        QVERIFY(!d.setRotation(s("Memo1"), 30));
        QVERIFY(!d.setRotation(s("CheckBox1"), 90)); // neither memo nor barcode

        ReportFont font;
        font.name = s("Noto Sans CJK TC");
        font.sizePt = 14;
        font.bold = true;
        ReportFrame frame;
        frame.setAll(true);
        frame.width = 2;
        d.select(s("Memo1"));
        d.select(bar, true);
        QVERIFY(d.setFont(font));
        QVERIFY(d.setFrame(frame));
        for (const QString& name : {s("Memo1"), bar}) {
            QCOMPARE(d.object(name)->font.sizePt, 14.0);
            QVERIFY(d.object(name)->font.bold);
            QVERIFY(d.object(name)->frame.any());
        }

        QVERIFY(d.setBandHeight(header, 60));
        QCOMPARE(d.band(d.page(), header)->height, 60.0);
        // the data band follows the taller header down
        QCOMPARE(d.bandRect(d.page(), data).top(),
                 ReportDesigner::CaptionHeight * 2 + 60 + ReportDesigner::BandGap);
        QVERIFY(!d.setBandHeight(header, 0));
        QVERIFY(d.setBandColumns(data, 3, 240, 10));
        QCOMPARE(d.band(d.page(), data)->columns, 3);
        QCOMPARE(d.band(d.page(), data)->columnWidth, 240.0);
        QVERIFY(!d.setBandColumns(header, 2, 100, 0)); // only a data band has columns
        QVERIFY(!d.setBandColumns(data, 0, 100, 0));
    }

    // Modified means different from what was opened or last saved: undoing every change
    // leaves nothing to save, and so does undoing back to the saved state.
    void modifiedFollowsTheDocument() {
        QTemporaryDir dir;
        ReportDesigner d(parsed());
        d.select(s("Memo1"));
        QVERIFY(d.moveSelection(QPointF(3, 0)));
        QVERIFY(d.setMemoText(s("Memo1"), s("x")));
        QVERIFY(d.isModified());
        QVERIFY(d.undo() && d.undo());
        QVERIFY(!d.isModified());
        QVERIFY(d.moveSelection(QPointF(3, 0)));
        QVERIFY(d.save(dir.filePath(s("t.fr3"))));
        QVERIFY(!d.isModified());
        QVERIFY(d.undo());
        QVERIFY(d.isModified()); // now differs from the saved file
        QVERIFY(d.moveSelection(QPointF(3, 0)));
        QVERIFY(!d.isModified());
    }

    // Saving writes the edits and keeps what the engine does not know; a saved designer is
    // unmodified until the next edit.
    void saveKeepsUnknownParts() {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("coupon.fr3"));
        ReportDesigner d(parsed());
        const int data = bandIndex(d, ReportBandKind::MasterData);
        const QString bar = d.addObject(ReportObjectKind::Barcode, data, QRectF(120, 30, 150, 60));
        QVERIFY(d.setMemoText(s("Memo1"), s("[frddesign.\"pn_team\"]")));
        QVERIFY(d.setBandColumns(data, 2, 300, 8));
        QVERIFY(d.isModified());
        QString error;
        QVERIFY2(d.save(path, &error), qPrintable(error));
        QVERIFY(!d.isModified());

        ReportDesigner again;
        QVERIFY(again.load(path, &error));
        QCOMPARE(again.object(s("Memo1"))->text, s("[frddesign.\"pn_team\"]"));
        QCOMPARE(again.object(bar)->rect, QRectF(120, 30, 150, 60));
        QCOMPARE(again.object(bar)->barType, s("bcCode128"));
        QCOMPARE(again.band(again.page(), bandIndex(again, ReportBandKind::MasterData))->columns, 2);
        QVERIFY(again.object(s("CheckBox1")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        for (const char* kept : {"Custom.Kept=\"yes\"", "Odd.Kept=\"1\"", "Strange.Attr=\"7\"", "<Datasets>"})
            QVERIFY2(saved.contains(kept), kept);

        // A missing file opens as an empty template; a place that cannot be written is refused.
        QVERIFY(again.load(dir.filePath(s("missing.fr3"))));
        QCOMPARE(again.page(), -1);
        QVERIFY(!d.save(dir.filePath(s("no/such/folder/x.fr3")), &error));
        QVERIFY(!error.isEmpty());
    }

    // What the reader would refuse is refused where it is put in (a memo text beyond the
    // bound, a picture that makes the file too large) with the reader's reason, and anything
    // else at the save, which then leaves the file as it was: a saved template opens again.
    void refusesWhatWouldNotOpenAgain() {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("coupon.fr3"));
        ReportDesigner d(parsed());
        const QString picture = d.addObject(
            ReportObjectKind::Picture, bandIndex(d, ReportBandKind::MasterData), QRectF(300, 10, 50, 50));
        QString why;
        QVERIFY(!d.setMemoText(s("Memo1"), QString(ReportLimits::TextChars + 1, QLatin1Char('x')), &why));
        QVERIFY2(why.contains(s("Memo1")) && why.contains(QString::number(ReportLimits::TextChars + 1)),
                 qPrintable(why));
        QCOMPARE(d.object(s("Memo1"))->text, s("No. [frddesign.\"pn_num\"]"));
        QVERIFY(d.setMemoText(s("Memo1"), QString(ReportLimits::TextChars, QLatin1Char('x'))));

        // Embedded, a picture takes twice its bytes in the file.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8);
        why.clear();
        QVERIFY(
            !d.setPicture(picture, QString(), png + QByteArray(ReportLimits::TemplateBytes / 2, 'p'), &why));
        QVERIFY2(why.contains(QString::number(ReportLimits::TemplateBytes >> 20)), qPrintable(why));
        QVERIFY(d.object(picture)->imageData.isEmpty());
        QVERIFY(d.setPicture(picture, QString(), png + QByteArray(1 << 20, 'p')));

        QVERIFY(d.save(path));
        const QByteArray saved = fileBytes(path);
        QVERIFY(d.setObjectRect(s("Memo1"), QRectF(0, 0, 1e9, 20)));
        why.clear();
        QVERIFY(!d.save(path, &why));
        QVERIFY2(why.contains(s("Memo1")) && why.contains(s("Width")), qPrintable(why));
        QCOMPARE(fileBytes(path), saved);
        QVERIFY(d.isModified());
        QVERIFY(d.undo());
        QVERIFY(d.save(path));
        ReportDesigner again;
        QVERIFY(again.load(path, &why));
        QCOMPARE(again.object(picture)->imageData.size(), png.size() + (1 << 20));
    }

    // The same through the designer window: a long text pasted into the memo's text box and
    // applied, and a picture file too large to embed, are refused with the reader's reason and
    // leave the memo and the picture as they were; the template saved opens again.
    void windowRefusesAtTheInsert() {
        ProjectFixture fx;
        QTemporaryDir dir;
        const QString file = dir.filePath(s("coupon.fr3"));
        ReportDocument doc = parsed();
        TFrptdesign w(Fmain);
        w.open(file, doc, ReportData());
        const QString picture = w.designer().addObject(ReportObjectKind::Picture,
                                                       bandIndex(w.designer(), ReportBandKind::MasterData),
                                                       QRectF(300, 10, 50, 50));
        w.view()->refresh();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto clickOn = [&](const QString& name) {
            const QRectF r = w.designer().objectRect(w.designer().find(name));
            QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, w.view()->mapFromScene(r.center()));
            QCOMPARE(w.designer().selection(), QStringList{name});
        };

        clickOn(s("Memo1"));
        auto* text = w.findChild<QPlainTextEdit*>(s("edttext"));
        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        text->selectAll();
        QGuiApplication::clipboard()->setText(QString(150000, QLatin1Char('x')));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text->toPlainText().size(), 150000);
        Prompt::clearAsked();
        w.findChild<QPushButton*>(s("btnapply"))->click();
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).text,
                 Fdata->FormatMsg(s("0414"),
                                  {Fdata->FormatMsg(s("0300"), {s("Memo1"), s("150000"), s("100000")})}));
        QCOMPARE(w.designer().object(s("Memo1"))->text, s("No. [frddesign.\"pn_num\"]"));

        // A 9 MB picture: within the bound of picture files, but twice that in the template.
        clickOn(picture);
        const QString big = dir.filePath(s("big.bmp"));
        QImage image(1800, 1700, QImage::Format_RGB888);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(big, "BMP"));
        QVERIFY(QFileInfo(big).size() > 9000000);
        Prompt::clearAsked();
        Prompt::setNextFileName(big);
        w.findChild<QPushButton*>(s("btnpicfile"))->click();
        QCOMPARE(Prompt::asked().size(), 2); // the chooser, then the refusal
        QCOMPARE(Prompt::asked().at(1).text,
                 Fdata->FormatMsg(s("0413"),
                                  {QDir::toNativeSeparators(big), Fdata->FormatMsg(s("0293"), {s("16")})}));
        QVERIFY(w.designer().object(picture)->imageData.isEmpty());

        Prompt::clearAsked();
        QVERIFY(w.btnsaveClick());
        QVERIFY(Prompt::asked().isEmpty());
        ReportDocument again;
        QString why;
        QVERIFY2(loadFr3(file, &again, &why), qPrintable(why));
        QVERIFY(again.findObject(picture));
    }

    // The shipped coupon template opens in the designer, and an edit saved leaves everything
    // else of the file as it was.
    void shippedTemplate() {
        const QString shipped = builtAppDir() + s("rpt_big5/default.fr3");
        ReportDesigner d;
        QString error;
        QVERIFY2(d.load(shipped, &error), qPrintable(error));
        const int data = bandIndex(d, ReportBandKind::MasterData);
        QVERIFY(data >= 0);
        const ReportBand* band = d.band(d.page(), data);
        QVERIFY(!band->objects.isEmpty());
        const QString first = band->objects.first().name;
        const QRectF before = band->objects.first().rect;

        QTemporaryDir dir;
        const QString copy = dir.filePath(s("copy.fr3"));
        QVERIFY(d.save(copy, &error));
        ReportDesigner unchanged;
        QVERIFY(unchanged.load(copy));
        d.select(first);
        QVERIFY(d.moveSelection(QPointF(2, 1)));
        QVERIFY(d.save(copy, &error));

        ReportDesigner again;
        QVERIFY(again.load(copy));
        QCOMPARE(again.object(first)->rect, before.translated(2, 1));
        QVERIFY(again.undo() == false);
        // Moving it back gives the same file as saving without the edit.
        again.select(first);
        QVERIFY(again.moveSelection(QPointF(-2, -1)));
        QCOMPARE(serializeFr3(again.document()), serializeFr3(unchanged.document()));
    }
};

MVDJ_TEST_MAIN(TestReportDesigner)
#include "test_reportdesigner.moc"
