#include "Report.h"

#include <QSet>

bool ReportXmlNode::has(const QString& name) const {
    for (const auto& a : attributes)
        if (a.first == name)
            return true;
    return false;
}

QString ReportXmlNode::value(const QString& name, const QString& fallback) const {
    for (const auto& a : attributes)
        if (a.first == name)
            return a.second;
    return fallback;
}

void ReportXmlNode::set(const QString& name, const QString& value) {
    for (auto& a : attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    attributes.append({name, value});
}

void ReportXmlNode::remove(const QString& name) {
    attributes.removeIf([&](const QPair<QString, QString>& a) { return a.first == name; });
}

int reportQuarterTurns(int degrees) {
    return ((degrees % 360 + 360 + 45) % 360) / 90;
}

QStringList reportBarcodeTypes() {
    return {QStringLiteral("bcCode128"),
            QStringLiteral("bcCode39"),
            QStringLiteral("bcCodeEAN13"),
            QStringLiteral("bcCodeQR"),
            QStringLiteral("bcCode39Extended"),
            QStringLiteral("bcCode93"),
            QStringLiteral("bcCodeEAN8"),
            QStringLiteral("bcCodeUPC_A"),
            QStringLiteral("bcCode_2_5_interleaved"),
            QStringLiteral("bcCodeCodabar"),
            QStringLiteral("bcCodeDataMatrix"),
            QStringLiteral("bcCodePDF417")};
}

double ReportPage::printableWidthUnits() const {
    return (paperWidth - leftMargin - rightMargin) * ReportUnitsPerMm;
}

double ReportPage::printableHeightUnits() const {
    return (paperHeight - topMargin - bottomMargin) * ReportUnitsPerMm;
}

bool ReportDocument::isEmpty() const {
    for (const ReportPage& p : pages)
        if (p.kind == ReportPageKind::Report && !p.bands.isEmpty())
            return false;
    return true;
}

ReportObject* ReportDocument::findObject(const QString& objectName) {
    for (ReportPage& p : pages)
        for (ReportBand& b : p.bands)
            for (ReportObject& o : b.objects)
                if (o.name.compare(objectName, Qt::CaseInsensitive) == 0)
                    return &o;
    return nullptr;
}

QString ReportDocument::uniqueName(const QString& prefix) const {
    QSet<QString> used;
    for (const ReportPage& p : pages) {
        used.insert(p.name.toLower());
        for (const ReportBand& b : p.bands) {
            used.insert(b.name.toLower());
            for (const ReportObject& o : b.objects)
                used.insert(o.name.toLower());
        }
    }
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toLower()))
            return name;
    }
}

ReportObject newReportObject(ReportObjectKind kind) {
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ReportObjectKind::Memo:
        o.xml.tag = QStringLiteral("TfrxMemoView");
        o.rect = QRectF(0, 0, 94.5, 18.9);
        break;
    case ReportObjectKind::Barcode:
        o.xml.tag = QStringLiteral("TfrxBarCodeView");
        o.rect = QRectF(0, 0, 120, 50);
        o.expression = QStringLiteral("<frddesign.\"pn_num\">");
        break;
    case ReportObjectKind::Picture:
        o.xml.tag = QStringLiteral("TfrxPictureView");
        o.rect = QRectF(0, 0, 75.6, 75.6);
        break;
    case ReportObjectKind::Line:
        o.xml.tag = QStringLiteral("TfrxLineView");
        o.rect = QRectF(0, 0, 94.5, 0);
        o.frame.top = true;
        break;
    case ReportObjectKind::Shape:
        o.xml.tag = QStringLiteral("TfrxShapeView");
        o.rect = QRectF(0, 0, 94.5, 56.7);
        break;
    case ReportObjectKind::Unknown:
        break;
    }
    return o;
}

ReportBand newReportBand(ReportBandKind kind) {
    ReportBand b;
    b.kind = kind;
    b.height = 37.8;
    switch (kind) {
    case ReportBandKind::ReportTitle:
        b.xml.tag = QStringLiteral("TfrxReportTitle");
        b.dataSet.clear();
        break;
    case ReportBandKind::PageHeader:
        b.xml.tag = QStringLiteral("TfrxPageHeader");
        b.dataSet.clear();
        break;
    case ReportBandKind::MasterData:
        b.xml.tag = QStringLiteral("TfrxMasterData");
        b.height = 113.4;
        break;
    case ReportBandKind::PageFooter:
        b.xml.tag = QStringLiteral("TfrxPageFooter");
        b.dataSet.clear();
        break;
    case ReportBandKind::ReportSummary:
        b.xml.tag = QStringLiteral("TfrxReportSummary");
        b.dataSet.clear();
        break;
    case ReportBandKind::Unknown:
        b.dataSet.clear();
        break;
    }
    return b;
}

ReportPage newReportPage() {
    ReportPage p;
    p.xml.tag = QStringLiteral("TfrxReportPage");
    return p;
}
