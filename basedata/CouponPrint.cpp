#include "CouponPrint.h"

#include "MsgBox.h"
#include "Prompt.h"
#include "Query.h"
#include "ReportPreview.h"
#include "Session.h"
#include "Urptdesign.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace CouponPrint {

namespace {
const QString kPrinter = QStringLiteral("MyPrinterName");

// The fields templates see: the declared fields of the query, row by row.
ReportData rowsOf(Query* rows) {
    ReportData data;
    QStringList fields;
    for (QueryField* f : rows->fields())
        if (f->isPersistent())
            fields << f->fieldName();
    for (int r = 0; r < rows->recordCount(); ++r) {
        QVariantMap row;
        for (const QString& name : fields)
            row.insert(name, rows->value(r, rows->columnIndex(name)));
        data.rows << row;
    }
    return data;
}

// The template, or false after saying why it cannot be read. A missing file is an empty
// report.
bool loadTemplate(const QString& file, ReportDocument* doc) {
    QString error;
    if (loadFr3(file, doc, &error, true))
        return true;
    MsgBox(QStringLiteral("0212"), QStringLiteral("010"), Prompt::WarningOk,
           {QDir::toNativeSeparators(file), error});
    return false;
}
} // namespace

void preview(const QString& file, const QString& title, Query* rows) {
    ReportDocument doc;
    if (!loadTemplate(file, &doc))
        return;
    doc.name = title;
    doc.printerName = kPrinter;
    ReportPreviewOptions options;
    options.printerName = kPrinter;
    options.baseFolder = QFileInfo(file).absolutePath();
    showReportPreview(QApplication::activeWindow(), doc, rowsOf(rows), title, options);
}

bool readTemplate(const QString& file, QByteArray* bytes, QString* error) {
    ReportDocument doc;
    return readReportFile(file, ReportLimits::TemplateBytes, bytes, error) &&
           parseFr3(*bytes, &doc, error, Session::current()->language == QLatin1String("big5"));
}

void design(const QString& file, const QString& title, Query* rows) {
    ReportDocument doc;
    if (!loadTemplate(file, &doc))
        return;
    doc.name = title;
    doc.printerName = kPrinter;
    std::unique_ptr<TFrptdesign> designer(new TFrptdesign(QApplication::activeWindow()));
    Frptdesign = designer.get();
    designer->open(file, doc, rowsOf(rows));
    designer->exec();
}

} // namespace CouponPrint
