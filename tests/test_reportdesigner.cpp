#include "AppTestMain.h"
#include "ReportDesigner.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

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
