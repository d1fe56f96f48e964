#include "ReportRender.h"

#include "Paths.h"
#include "PlatformText.h"
#include "ReportBarcode.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

bool hidden(const ReportXmlNode& xml) {
    return xml.value(QStringLiteral("Visible")).compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

struct BandSet {
    int title = -1;
    int header = -1;
    int footer = -1;
    int summary = -1;
    QList<int> masters; // in the order they stand on the page
};

BandSet bandsOf(const ReportPage& page) {
    BandSet set;
    for (int i = 0; i < page.bands.size(); ++i) {
        if (hidden(page.bands.at(i).xml))
            continue;
        switch (page.bands.at(i).kind) {
        case ReportBandKind::ReportTitle:
            if (set.title < 0)
                set.title = i;
            break;
        case ReportBandKind::PageHeader:
            if (set.header < 0)
                set.header = i;
            break;
        case ReportBandKind::PageFooter:
            if (set.footer < 0)
                set.footer = i;
            break;
        case ReportBandKind::ReportSummary:
            if (set.summary < 0)
                set.summary = i;
            break;
        case ReportBandKind::MasterData:
            set.masters.append(i);
            break;
        case ReportBandKind::Unknown:
            break;
        }
    }
    std::stable_sort(set.masters.begin(), set.masters.end(),
                     [&](int a, int b) { return page.bands.at(a).top < page.bands.at(b).top; });
    return set;
}

// Page column offsets in report units, from ColumnPositions.Text when the file has them.
QList<double> pageColumnOffsets(const ReportPage& page, double* width) {
    const int count = std::max(1, page.columns);
    const double w =
        page.columnWidth > 0 ? page.columnWidth * ReportUnitsPerMm : page.printableWidthUnits() / count;
    *width = w;
    QList<double> offsets;
    const QStringList given = page.xml.value(QStringLiteral("ColumnPositions.Text"))
                                  .split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const double mm = i < given.size()
                              ? QString(given.at(i)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                              : 0;
        offsets.append(ok ? mm * ReportUnitsPerMm : i * w);
    }
    return offsets;
}

QString fieldValue(const QVariantMap& row, const QString& field) {
    const auto it = row.constFind(field);
    if (it != row.constEnd())
        return it->toString();
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return i->toString();
    return QString();
}

QString unquote(QString s) {
    s = s.trimmed();
    if (s.size() >= 2 && ((s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) ||
                          (s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')))))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Splits at top-level '+' (outside quotes).
QStringList splitTerms(const QString& expr) {
    QStringList terms;
    QString current;
    QChar quote;
    for (const QChar c : expr) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char('+')) {
            terms.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    terms.append(current);
    return terms;
}

// The families a report font is drawn with. Qt's PDF writer gives the Latin letters and
// digits of the CJK fonts (CFF outlines) no text mapping, so a PDF's text would lose them
// ("A02" extracts as "A"). Where a name resolves to such a font (the Windows names "Arial",
// "宋体", ... do), a Latin font of its style comes first and the named font draws the Chinese
// characters.
QStringList printFamilies(const QString& name) {
    const QString resolved = QFontInfo(QFont(name)).family();
    if (!resolved.contains(QLatin1String("CJK")))
        return {name};
    if (name.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ||
        resolved.contains(QLatin1String("Mono")))
        return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), name};
    if (resolved.contains(QLatin1String("Serif")))
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), name};
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), name};
}

// A font of `f` drawn with `families`, whose size comes out right on the painter's device
// while the painter works in report units (1/96 inch).
QFont deviceFont(const ReportFont& f, const QStringList& families, const QPaintDevice* device) {
    QFont font;
    font.setFamilies(families);
    const int dpi = device ? device->logicalDpiY() : 96;
    font.setPointSizeF(std::max(1.0, f.sizePt) * 96.0 / dpi);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

void paintFrame(QPainter& p, const QRectF& r, const ReportFrame& f) {
    if (!f.any())
        return;
    QPen pen(f.color, f.width, f.style);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
}

Qt::Alignment alignmentOf(ReportHAlign h, ReportVAlign v) {
    Qt::Alignment a;
    switch (h) {
    case ReportHAlign::Left:
        a = Qt::AlignLeft;
        break;
    case ReportHAlign::Center:
        a = Qt::AlignHCenter;
        break;
    case ReportHAlign::Right:
        a = Qt::AlignRight;
        break;
    case ReportHAlign::Block:
        a = Qt::AlignJustify;
        break;
    }
    switch (v) {
    case ReportVAlign::Top:
        a |= Qt::AlignTop;
        break;
    case ReportVAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    case ReportVAlign::Bottom:
        a |= Qt::AlignBottom;
        break;
    }
    return a;
}

} // namespace

struct ReportRenderer::Private {
    ReportDocument doc;
    ReportData data;
    QString baseFolder;
    QList<ReportPageLayoutInfo> pages;
    QString limitError;
    Progress progress;
    mutable QHash<QString, QImage> pictures;
    mutable QHash<QString, QStringList> families; // printFamilies() by font name

    void layout();
    QFont font(const ReportFont& f, const QPaintDevice* device) const {
        auto it = families.find(f.name);
        if (it == families.end())
            it = families.insert(f.name, printFamilies(f.name));
        return deviceFont(f, it.value(), device);
    }
    const QVariantMap* row(int index) const {
        if (index < 0)
            index = 0;
        return index < data.rows.size() ? &data.rows.at(index) : nullptr;
    }
};

void ReportRenderer::Private::layout() {
    qint64 printed = 0;
    qint64 pageObjects = 0; // objects drawn on the page being laid out
    QString pageTooFull;
    // Checked once per printed row: a run beyond the bounds stops there.
    auto beyondLimits = [&] {
        return pages.size() > ReportLimits::Pages || printed > ReportLimits::PrintedBands ||
               !pageTooFull.isEmpty();
    };
    for (int pi = 0; pi < doc.pages.size() && !beyondLimits(); ++pi) {
        const ReportPage& page = doc.pages.at(pi);
        if (page.kind != ReportPageKind::Report)
            continue;
        const BandSet set = bandsOf(page);
        double columnWidth = 0;
        const QList<double> offsets = pageColumnOffsets(page, &columnWidth);
        const double left = page.leftMargin * ReportUnitsPerMm;
        const double top = page.topMargin * ReportUnitsPerMm;
        const double bottom = (page.paperHeight - page.bottomMargin) * ReportUnitsPerMm;
        const double footerHeight = set.footer >= 0 ? page.bands.at(set.footer).height : 0;
        const double limit = bottom - footerHeight;

        bool first = true;
        double y = 0;
        double columnTop = 0;
        int column = 0;
        ReportPageLayoutInfo* current = nullptr;
        auto place = [&](int band, int row, double x, double at) {
            current->bands.append({band, row, QPointF(x, at)});
            ++printed;
            pageObjects += page.bands.at(band).objects.size();
            if (pageObjects > ReportLimits::PageObjects && pageTooFull.isEmpty())
                pageTooFull = PlatformText::text(
                    "0411", QStringLiteral("page %1 would draw more than %2 objects (band %3)"),
                    {QString::number(pages.size()), QString::number(ReportLimits::PageObjects),
                     page.bands.at(band).name});
        };
        auto closePage = [&]() {
            if (set.footer >= 0)
                place(set.footer, -1, left, limit);
        };
        auto newPage = [&]() {
            pages.append(ReportPageLayoutInfo{pi, {}});
            current = &pages.last();
            pageObjects = 0;
            y = top;
            if (first && set.title >= 0) {
                place(set.title, -1, left, y);
                y += page.bands.at(set.title).height;
            }
            first = false;
            if (set.header >= 0) {
                place(set.header, -1, left, y);
                y += page.bands.at(set.header).height;
            }
            columnTop = y;
            column = 0;
        };
        // Room for a band of `height`: the next page column, else a new page.
        auto makeRoom = [&](double height) {
            if (y + height <= limit + 1e-6 || y <= columnTop + 1e-6)
                return;
            if (column + 1 < offsets.size()) {
                ++column;
                y = columnTop;
            } else {
                closePage();
                newPage();
            }
        };

        newPage();
        for (int m : set.masters) {
            const ReportBand& band = page.bands.at(m);
            int count = 0;
            bool withRows = false;
            if (band.dataSet.isEmpty()) {
                count = band.rowCount;
            } else if (band.dataSet.compare(data.name, Qt::CaseInsensitive) == 0) {
                count = static_cast<int>(data.rows.size());
                withRows = true;
            }
            const int across = std::max(1, band.columns);
            const double cell = band.columnWidth > 0 ? band.columnWidth
                                                     : (columnWidth - band.columnGap * (across - 1)) / across;
            const double rowHeight = std::max(band.height, ReportLimits::MinRowHeight);
            for (int i = 0; i < count && !beyondLimits(); i += across) {
                makeRoom(rowHeight);
                for (int j = 0; j < across && i + j < count; ++j)
                    place(m, withRows ? i + j : -1, left + offsets.at(column) + j * (cell + band.columnGap),
                          y);
                y += rowHeight;
            }
        }
        if (set.summary >= 0) {
            makeRoom(page.bands.at(set.summary).height);
            place(set.summary, -1, left + offsets.at(column), y);
        }
        closePage();
    }
    if (beyondLimits()) {
        pages.clear();
        limitError =
            !pageTooFull.isEmpty()
                ? pageTooFull
                : PlatformText::text(
                      "0301", QStringLiteral("the report would print more than %1 pages or %2 bands"),
                      {QString::number(ReportLimits::Pages), QString::number(ReportLimits::PrintedBands)});
    }
}

ReportRenderer::ReportRenderer(const ReportDocument& doc, const ReportData& data, const QString& baseFolder)
    : d(std::make_unique<Private>()) {
    d->doc = doc;
    d->data = data;
    d->baseFolder = baseFolder;
    d->layout();
}

ReportRenderer::ReportRenderer(ReportRenderer&&) noexcept = default;
ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::setProgress(Progress progress) {
    d->progress = std::move(progress);
}

bool ReportRenderer::pageDone(int index) const {
    return !d->progress || d->progress(index + 1, pageCount());
}

int ReportRenderer::pageCount() const {
    return static_cast<int>(d->pages.size());
}
QString ReportRenderer::limitError() const {
    return d->limitError;
}

const ReportDocument& ReportRenderer::document() const {
    return d->doc;
}
const ReportData& ReportRenderer::data() const {
    return d->data;
}
const ReportPageLayoutInfo& ReportRenderer::pageInfo(int index) const {
    return d->pages.at(index);
}

QSizeF ReportRenderer::pageSizeMm(int index) const {
    const ReportPage& page = d->doc.pages.at(d->pages.at(index).page);
    return QSizeF(page.paperWidth, page.paperHeight);
}

QPageLayout ReportRenderer::pageLayout(int index) const {
    const QSizeF mm = pageSizeMm(index);
    const bool landscape = mm.width() > mm.height();
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString ReportRenderer::evaluateExpression(const QString& expression, int row, int page) const {
    QString out;
    for (QString term : splitTerms(expression)) {
        term = term.trimmed();
        if (term.startsWith(QLatin1Char('<')) && term.endsWith(QLatin1Char('>')))
            term = term.mid(1, term.size() - 2).trimmed();
        if (term.isEmpty())
            continue;
        if (term.startsWith(QLatin1Char('\'')) && term.endsWith(QLatin1Char('\'')) && term.size() >= 2) {
            out += term.mid(1, term.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            continue;
        }
        const qsizetype dot = term.indexOf(QLatin1Char('.'));
        if (dot > 0 && !term.at(0).isDigit()) {
            const QString set = unquote(term.left(dot));
            const QString field = unquote(term.mid(dot + 1));
            if (set.compare(d->data.name, Qt::CaseInsensitive) == 0)
                if (const QVariantMap* r = d->row(row))
                    out += fieldValue(*r, field);
            continue;
        }
        const QString name = term.toLower();
        if (name == QLatin1String("page") || name == QLatin1String("page#"))
            out += QString::number(page + 1);
        else if (name == QLatin1String("totalpages") || name == QLatin1String("totalpages#"))
            out += QString::number(pageCount());
        else if (name == QLatin1String("line") || name == QLatin1String("line#"))
            out += QString::number(std::max(row, 0) + 1);
        else if (name == QLatin1String("date"))
            out += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (name == QLatin1String("time"))
            out += QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        else if (name == QLatin1String("now"))
            out += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (!term.isEmpty() && (term.at(0).isDigit() || term.at(0) == QLatin1Char('-')))
            out += term;
    }
    return out;
}

QString ReportRenderer::evaluateText(const QString& text, int row, int page,
                                     const QString& delimiters) const {
    QString open = QStringLiteral("[");
    QString close = QStringLiteral("]");
    const QStringList parts = delimiters.split(QLatin1Char(','));
    if (parts.size() == 2 && !parts.at(0).isEmpty() && !parts.at(1).isEmpty()) {
        open = parts.at(0);
        close = parts.at(1);
    }
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(open, pos);
        if (start < 0)
            break;
        // The closing delimiter outside quotes.
        qsizetype end = -1;
        QChar quote;
        for (qsizetype i = start + open.size(); i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (text.mid(i, close.size()) == close) {
                end = i;
                break;
            }
        }
        if (end < 0)
            break;
        out += text.mid(pos, start - pos);
        out += evaluateExpression(text.mid(start + open.size(), end - start - open.size()), row, page);
        pos = end + close.size();
    }
    out += text.mid(pos);
    return out;
}

QString ReportRenderer::memoText(const ReportObject& o, int row, int page) const {
    if (o.xml.value(QStringLiteral("AllowExpressions"))
            .compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return o.text;
    return evaluateText(o.text, row, page,
                        o.xml.value(QStringLiteral("ExpressionDelimiters"), QStringLiteral("[,]")));
}

QString ReportRenderer::barcodeText(const ReportObject& o, int row, int page) const {
    if (o.expression.isEmpty())
        return evaluateText(o.text, row, page);
    // An expression written as a memo text ("[frddesign."pn_num"]") is read as one.
    if (o.expression.trimmed().startsWith(QLatin1Char('[')))
        return evaluateText(o.expression, row, page);
    return evaluateExpression(o.expression, row, page);
}

void ReportRenderer::paintObject(QPainter& p, const ReportObject& o, const QPointF& origin, int row,
                                 int page) const {
    if (hidden(o.xml))
        return;
    const QRectF r = o.rect.translated(origin);
    p.save();
    switch (o.kind) {
    case ReportObjectKind::Memo: {
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        const QString text = memoText(o, row, page);
        if (!text.isEmpty()) {
            const double gapX = o.xml.value(QStringLiteral("GapX"), QStringLiteral("2")).toDouble();
            const double gapY = o.xml.value(QStringLiteral("GapY"), QStringLiteral("1")).toDouble();
            p.setFont(d->font(o.font, p.device()));
            p.setPen(o.font.color);
            int flags = static_cast<int>(alignmentOf(o.hAlign, o.vAlign));
            if (o.wordWrap)
                flags |= Qt::TextWordWrap;
            // A turned memo sets its text out in its box turned with it, counter-clockwise.
            const int turns = reportQuarterTurns(o.rotation);
            const QSizeF size = turns % 2 ? r.size().transposed() : r.size();
            const QRectF box(QPointF(-size.width() / 2, -size.height() / 2), size);
            const QRectF area = box.adjusted(gapX, gapY, -gapX, -gapY);
            const QTransform around = p.transform();
            p.translate(r.center());
            p.rotate(-90.0 * turns);
            // On a PDF or a printer a clip is a change of the graphics state for every memo, so
            // there the text is measured and clipped only where it overflows its box; on
            // pictures clipping costs less than measuring.
            const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
            const bool clip = raster || !box.contains(p.boundingRect(area, flags, text));
            if (clip)
                p.setClipRect(box, Qt::IntersectClip);
            p.drawText(area, flags | Qt::TextDontClip, text);
            if (clip)
                p.setClipping(false);
            p.setTransform(around);
        }
        paintFrame(p, r, o.frame);
        break;
    }
    case ReportObjectKind::Barcode: {
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        const QString data = barcodeText(o, row, page);
        ReportBarcodeStyle style;
        style.barType = o.barType;
        style.showText = o.showText;
        style.rotation = o.rotation;
        style.moduleWidth = o.zoom > 0 ? o.zoom : 1;
        style.alignment = alignmentOf(o.hAlign, ReportVAlign::Top) & Qt::AlignHorizontal_Mask;
        style.font = d->font(o.font, p.device());
        QString why;
        if (!data.isEmpty() && !paintReportBarcode(p, r, style, data, &why)) {
            // Never an empty box without a word: an unknown type, or the data the symbology
            // cannot hold, is named.
            ReportFont small = o.font;
            small.sizePt = std::min(small.sizePt, 9.0);
            p.setFont(d->font(small, p.device()));
            p.setPen(Qt::red);
            p.setClipRect(r, Qt::IntersectClip);
            p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWrapAnywhere, why);
            p.setClipping(false);
        }
        paintFrame(p, r, o.frame);
        break;
    }
    case ReportObjectKind::Picture: {
        // Decoded pictures are kept by what they come from: the embedded bytes (shared by every
        // copy of the object) or the file the row names.
        const QString file = o.imageData.isEmpty() ? evaluateText(o.fileName, row, page) : QString();
        const QString key = o.imageData.isEmpty()
                                ? QLatin1String("file:") + file
                                : QStringLiteral("data:%1:%2")
                                      .arg(reinterpret_cast<quintptr>(o.imageData.constData()))
                                      .arg(o.imageData.size());
        auto it = d->pictures.find(key);
        if (it == d->pictures.end()) {
            QImage image;
            QByteArray bytes;
            if (!o.imageData.isEmpty())
                image.loadFromData(o.imageData);
            else if (!file.isEmpty() &&
                     readReportFile(d->baseFolder.isEmpty() || Paths::isAbsolute(file)
                                        ? Paths::toNative(file)
                                        : QDir(d->baseFolder).filePath(Paths::toNative(file)),
                                    ReportLimits::PictureBytes, &bytes))
                image.loadFromData(bytes);
            it = d->pictures.insert(key, image);
        }
        const QImage& image = it.value();
        if (!image.isNull()) {
            QRectF target = r;
            const QSizeF natural(image.width() * 96.0 / std::max(1, image.logicalDpiX()),
                                 image.height() * 96.0 / std::max(1, image.logicalDpiY()));
            if (!o.stretched)
                target.setSize(natural);
            else if (o.keepAspect)
                target.setSize(natural.scaled(r.size(), Qt::KeepAspectRatio));
            if (o.centered || (o.stretched && o.keepAspect))
                target.moveCenter(r.center());
            p.setClipRect(r, Qt::IntersectClip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, image);
            p.setClipping(false);
        }
        paintFrame(p, r, o.frame);
        break;
    }
    case ReportObjectKind::Line: {
        p.setPen(QPen(o.frame.color, o.frame.width, o.frame.style));
        if (o.diagonal || r.width() == 0 || r.height() == 0)
            p.drawLine(r.topLeft(), r.bottomRight());
        else
            p.drawLine(r.topLeft(), r.topRight());
        break;
    }
    case ReportObjectKind::Shape: {
        p.setPen(QPen(o.frame.color, o.frame.width, o.frame.style));
        p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        switch (o.shape) {
        case ReportShape::Rectangle:
            p.drawRect(r);
            break;
        case ReportShape::RoundRectangle: {
            const double radius = std::min(r.width(), r.height()) / 4;
            p.drawRoundedRect(r, radius, radius);
            break;
        }
        case ReportShape::Ellipse:
            p.drawEllipse(r);
            break;
        case ReportShape::Triangle:
            p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
            break;
        case ReportShape::Diamond:
            p.drawPolygon(
                QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                           QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
            break;
        case ReportShape::Diagonal1:
            p.drawLine(r.bottomLeft(), r.topRight());
            break;
        case ReportShape::Diagonal2:
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        break;
    }
    case ReportObjectKind::Unknown:
        break;
    }
    p.restore();
}

void ReportRenderer::paintPage(int index, QPainter& p, double scale) const {
    const ReportPageLayoutInfo& info = d->pages.at(index);
    const ReportPage& page = d->doc.pages.at(info.page);
    p.save();
    p.scale(scale, scale);
    for (const ReportPlacedBand& placed : info.bands) {
        const ReportBand& band = page.bands.at(placed.band);
        for (const ReportObject& o : band.objects)
            paintObject(p, o, placed.origin, placed.row, index);
    }
    p.restore();
}

QImage ReportRenderer::pageImage(int index, double dpi) const {
    const QSizeF mm = pageSizeMm(index);
    // A page whose picture would exceed the bound is drawn at the resolution that fits it.
    const double pixels = mm.width() / 25.4 * dpi * (mm.height() / 25.4 * dpi);
    if (pixels > ReportLimits::PageImagePixels)
        dpi *= std::sqrt(ReportLimits::PageImagePixels / pixels);
    QImage image(std::max(1, qRound(mm.width() / 25.4 * dpi)), std::max(1, qRound(mm.height() / 25.4 * dpi)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(index, p, dpi / 96.0);
    return image;
}

QList<QStringList> ReportRenderer::pageTextRows(int index) const {
    QList<QStringList> rows;
    const ReportPageLayoutInfo& info = d->pages.at(index);
    const ReportPage& page = d->doc.pages.at(info.page);
    for (const ReportPlacedBand& placed : info.bands) {
        QList<const ReportObject*> memos;
        for (const ReportObject& o : page.bands.at(placed.band).objects)
            if (o.kind == ReportObjectKind::Memo && !hidden(o.xml))
                memos.append(&o);
        if (memos.isEmpty())
            continue;
        std::stable_sort(memos.begin(), memos.end(), [](const ReportObject* a, const ReportObject* b) {
            return a->rect.top() + 1 < b->rect.top() ||
                   (std::abs(a->rect.top() - b->rect.top()) <= 1 && a->rect.left() < b->rect.left());
        });
        QStringList texts;
        for (const ReportObject* o : memos)
            texts.append(memoText(*o, placed.row, index));
        rows.append(texts);
    }
    return rows;
}
