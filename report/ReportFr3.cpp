// Reading and writing .fr3 report templates.
//
// A template is an XML file: a <TfrxReport> root holding <TfrxReportPage> pages, a page
// holding bands, a band holding objects. Every setting is an attribute. The subset this
// engine reads, draws and writes (everything else is kept and written back unchanged):
//
//   TfrxReport         ReportOptions.Name (the report's name), PrintOptions.Printer.
//                      Children other than pages (Datasets, Variables, Style, ...) are kept.
//   TfrxReportPage     PaperWidth, PaperHeight (mm, as printed), Orientation (poPortrait,
//                      poLandscape), LeftMargin, TopMargin, RightMargin, BottomMargin (mm),
//                      Columns, ColumnWidth (mm), ColumnPositions.Text (mm, one per line).
//                      Other pages (TfrxDialogPage, TfrxDataPage, ...) are kept, not printed.
//   bands              TfrxReportTitle, TfrxPageHeader, TfrxMasterData, TfrxPageFooter,
//                      TfrxReportSummary: Name, Top, Height. TfrxMasterData also DataSet /
//                      DataSetName (only "frddesign" has rows), RowCount (a band without a
//                      dataset prints RowCount times), Columns, ColumnWidth, ColumnGap (report
//                      units). Other bands are kept, not printed.
//   objects            Name, Left, Top, Width, Height (report units: pixels at 96 dpi).
//     TfrxMemoView,    text in Text, Memo.UTF8W, Memo.UTF8 or Memo.Text (the one found is
//     TfrxSysMemoView  written back); DataField + DataSetName when there is no text; HAlign
//                      (haLeft, haCenter, haRight, haBlock), VAlign (vaTop, vaCenter, vaBottom),
//                      Rotation (0, 90, 180, 270 degrees counter-clockwise),
//                      WordWrap, GapX, GapY, ExpressionDelimiters, Font.Name, Font.Height (or
//                      Font.Size), Font.Style (bold 1, italic 2, underline 4, strike-out 8),
//                      Font.Color, Frame.Typ (left 1, right 2, top 4, bottom 8), Frame.Width,
//                      Frame.Color, Frame.Style, fill Color (or Fill.BackColor).
//     TfrxBarCodeView, BarType (see reportBarcodeTypes()), Expression, DataField, Text,
//     TfrxBarcode2DView ShowText, Rotation (as a memo's), Zoom, HAlign, Font.*, Frame.*, Color.
//                      Drawn by zint as the symbology named; EAN-13, EAN-8 and UPC-A numbers
//                      shorter than the symbol are padded with leading zeros and get their
//                      check digit. Data a symbology cannot hold prints as an error text.
//     TfrxPictureView  FileLink (a file), Picture.PropData (an embedded picture: BMP, JPEG,
//                      PNG or GIF), Stretched, KeepAspectRatio, Center, Frame.*.
//     TfrxLineView     Diagonal, Frame.Width, Frame.Color, Frame.Style.
//     TfrxShapeView    Shape (skRectangle, skRoundRectangle, skEllipse, skTriangle,
//                      skDiamond, skDiagonal1, skDiagonal2), Frame.*, Color.
//                      Other objects are kept, not printed.
//   expressions        In [ ] (or the memo's ExpressionDelimiters): a field of the dataset
//                      (frddesign."pn_num", frddesign.pn_num, <frddesign."pn_num">), a quoted
//                      string, Page, Page#, TotalPages, TotalPages#, Line, Line#, Date, Time,
//                      and sums of those with "+". Anything else prints as empty text.
//   all objects and    Visible="False" is not printed (nor exported as text).
//   bands
//   memos              AllowExpressions="False" prints the text as it stands.
//   colours            Delphi TColor numbers ($00BBGGRR); clNone (536870911) is no colour;
//                      system colours print as black text on white.
//
// Values: the file is read byte by byte (a UTF-16 file is first made UTF-8); an attribute
// value that is not valid UTF-8 is read in the legacy code page (older templates write some
// values in the system's ANSI code page). Files are written in UTF-8. XML comments and
// processing instructions are dropped. Limits: see ReportLimits (ReportFiles.h).
#include "AtomicFile.h"
#include "PlatformText.h"
#include "Reasons.h"
#include "Report.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// --- XML bytes -> nodes ---

// Why bytes are not a readable template; the texts come from the catalogue.
struct ParseFailure {
    enum Kind { None, NotReport, Damaged, TooDeep } kind = None;
    int line = 0;
};

class XmlReader {
public:
    XmlReader(const QByteArray& bytes, bool big5) : s_(bytes), big5_(big5) {}

    // The nodes are built without recursion and nest ReportLimits::Depth deep at most, so
    // that neither reading nor freeing the tree can run out of stack.
    bool parse(ReportXmlNode* root, ParseFailure* failure) {
        failure_ = failure;
        if (s_.startsWith("\xEF\xBB\xBF"))
            pos_ = 3;
        QList<ReportXmlNode*> stack;
        ReportXmlNode document;
        stack.append(&document);
        while (pos_ < s_.size()) {
            if (s_.at(pos_) != '<') {
                const qsizetype end = s_.indexOf('<', pos_);
                const QByteArray raw = s_.mid(pos_, end < 0 ? -1 : end - pos_);
                if (!raw.trimmed().isEmpty()) {
                    if (stack.size() == 1) // text outside the root: not XML of a report
                        return fail(ParseFailure::NotReport);
                    stack.last()->text += decode(raw);
                }
                pos_ = end < 0 ? s_.size() : end;
                continue;
            }
            if (s_.mid(pos_, 4) == "<!--") {
                if (!skipPast("-->"))
                    return damaged();
                continue;
            }
            if (s_.mid(pos_, 9) == "<![CDATA[") {
                const qsizetype end = s_.indexOf("]]>", pos_);
                if (end < 0)
                    return damaged();
                if (stack.size() > 1)
                    stack.last()->text += decodePlain(s_.mid(pos_ + 9, end - pos_ - 9));
                pos_ = end + 3;
                continue;
            }
            if (s_.mid(pos_, 2) == "<?" || s_.mid(pos_, 2) == "<!") {
                if (!skipPast(">"))
                    return damaged();
                continue;
            }
            if (s_.mid(pos_, 2) == "</") {
                const qsizetype end = s_.indexOf('>', pos_);
                if (end < 0)
                    return damaged();
                const QString tag = QString::fromLatin1(s_.mid(pos_ + 2, end - pos_ - 2).trimmed());
                if (stack.size() < 2 || stack.last()->tag != tag)
                    return damaged();
                stack.removeLast();
                pos_ = end + 1;
                continue;
            }
            if (stack.size() > ReportLimits::Depth)
                return fail(ParseFailure::TooDeep);
            if (stack.size() == 1 && !document.children.isEmpty())
                return fail(ParseFailure::NotReport); // a second root
            ReportXmlNode node;
            bool selfClosing = false;
            if (!readStartTag(&node, &selfClosing))
                return damaged();
            ReportXmlNode* parent = stack.last();
            parent->children.append(std::move(node));
            if (!selfClosing)
                stack.append(&parent->children.last());
        }
        if (stack.size() != 1)
            return damaged();
        if (document.children.size() != 1)
            return fail(ParseFailure::NotReport);
        *root = std::move(document.children.first());
        return true;
    }

private:
    bool fail(ParseFailure::Kind kind) {
        failure_->kind = kind;
        failure_->line = static_cast<int>(s_.left(std::min(pos_, s_.size())).count('\n')) + 1;
        return false;
    }
    bool damaged() { return fail(ParseFailure::Damaged); }

    bool skipPast(const char* marker) {
        const qsizetype end = s_.indexOf(marker, pos_);
        if (end < 0)
            return false;
        pos_ = end + qstrlen(marker);
        return true;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_.at(pos_)))
            ++pos_;
    }

    QByteArray readName() {
        const qsizetype start = pos_;
        while (pos_ < s_.size()) {
            const char c = s_.at(pos_);
            if (isSpace(c) || c == '=' || c == '>' || c == '/' || c == '"' || c == '\'')
                break;
            ++pos_;
        }
        return s_.mid(start, pos_ - start);
    }

    // False where the tag is damaged; pos_ is left there for the line number.
    bool readStartTag(ReportXmlNode* node, bool* selfClosing) {
        ++pos_; // '<'
        const QByteArray tag = readName();
        if (tag.isEmpty())
            return false;
        node->tag = QString::fromLatin1(tag);
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size())
                return false;
            const char c = s_.at(pos_);
            if (c == '>') {
                ++pos_;
                return true;
            }
            if (c == '/' && pos_ + 1 < s_.size() && s_.at(pos_ + 1) == '>') {
                pos_ += 2;
                *selfClosing = true;
                return true;
            }
            const QByteArray name = readName();
            if (name.isEmpty())
                return false;
            skipSpace();
            if (pos_ >= s_.size() || s_.at(pos_) != '=')
                return false;
            ++pos_;
            skipSpace();
            if (pos_ >= s_.size() || (s_.at(pos_) != '"' && s_.at(pos_) != '\''))
                return false;
            const char quote = s_.at(pos_++);
            const qsizetype end = s_.indexOf(quote, pos_);
            if (end < 0)
                return false;
            node->attributes.append({QString::fromLatin1(name), decode(s_.mid(pos_, end - pos_))});
            pos_ = end + 1;
        }
    }

    QString decodePlain(const QByteArray& raw) const {
        if (raw.isEmpty())
            return QString();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(raw);
        if (!utf8.hasError())
            return text;
        QStringDecoder legacy(big5_ ? "Big5" : "GB18030");
        return legacy.decode(raw);
    }

    // Raw runs between entities are decoded as bytes; entities as characters.
    QString decode(const QByteArray& raw) const {
        QString out;
        qsizetype start = 0;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) != '&')
                continue;
            // An entity is short: its ';' is looked for only within reach, so that a value of
            // many '&' without one is read in linear time.
            qsizetype semi = -1;
            for (qsizetype j = i + 1; j < raw.size() && j <= i + 10 && semi < 0; ++j)
                if (raw.at(j) == ';')
                    semi = j;
            if (semi < 0)
                continue;
            const QByteArray entity = raw.mid(i + 1, semi - i - 1);
            char32_t code = 0;
            if (entity == "amp")
                code = '&';
            else if (entity == "lt")
                code = '<';
            else if (entity == "gt")
                code = '>';
            else if (entity == "quot")
                code = '"';
            else if (entity == "apos")
                code = '\'';
            else if (entity.startsWith("#x") || entity.startsWith("#X"))
                code = entity.mid(2).toUInt(nullptr, 16);
            else if (entity.startsWith('#'))
                code = entity.mid(1).toUInt();
            if (code == 0)
                continue;
            out += decodePlain(raw.mid(start, i - start));
            out += QString::fromUcs4(&code, 1);
            start = semi + 1;
            i = semi;
        }
        out += decodePlain(raw.mid(start));
        return out;
    }

    const QByteArray& s_;
    bool big5_;
    qsizetype pos_ = 0;
    ParseFailure* failure_ = nullptr;
};

// --- nodes -> XML bytes ---

QByteArray escape(const QString& value) {
    QByteArray out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (u < 32)
                out += "&#" + QByteArray::number(u) + ';';
            else
                out += c;
        }
    }
    return out;
}

void writeNode(const ReportXmlNode& node, QByteArray& out, int depth) {
    out += QByteArray(depth * 2, ' ') + '<' + node.tag.toUtf8();
    for (const auto& a : node.attributes)
        out += ' ' + a.first.toUtf8() + "=\"" + escape(a.second) + '"';
    if (node.children.isEmpty() && node.text.isEmpty()) {
        out += "/>\r\n";
        return;
    }
    out += '>';
    if (!node.text.isEmpty())
        out += escape(node.text);
    if (!node.children.isEmpty()) {
        out += "\r\n";
        for (const ReportXmlNode& c : node.children)
            writeNode(c, out, depth + 1);
        out += QByteArray(depth * 2, ' ');
    }
    out += "</" + node.tag.toUtf8() + ">\r\n";
}

// --- attribute values ---

double toNumber(const QString& s, double fallback) {
    bool ok = false;
    const double v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

// An attribute's whole number, or `fallback` when it holds none that an int can take.
int toInt(const QString& s, int fallback) {
    const double v = toNumber(s, fallback);
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        return fallback;
    return static_cast<int>(v);
}

QString fromNumber(double v) {
    // Whole numbers as such while a 64-bit integer holds them exactly; others as read.
    if (std::abs(v) < 1e15 && std::abs(v - std::round(v)) < 1e-9)
        return QString::number(static_cast<qint64>(std::llround(v)));
    return QString::number(v, 'g', 12);
}

bool toBool(const QString& s, bool fallback) {
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
        return false;
    return fallback;
}

QString fromBool(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

const qint64 clNone = 0x1FFFFFFF;

QColor toColor(const QString& s, const QColor& fallback) {
    const QString t = s.trimmed();
    if (t.isEmpty())
        return fallback;
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        static const QList<QPair<QString, QColor>> names = {
            {QStringLiteral("clNone"), QColor()},
            {QStringLiteral("clBlack"), Qt::black},
            {QStringLiteral("clWhite"), Qt::white},
            {QStringLiteral("clRed"), QColor(255, 0, 0)},
            {QStringLiteral("clGreen"), QColor(0, 128, 0)},
            {QStringLiteral("clBlue"), QColor(0, 0, 255)},
            {QStringLiteral("clGray"), QColor(128, 128, 128)},
            {QStringLiteral("clSilver"), QColor(192, 192, 192)},
            {QStringLiteral("clWindow"), Qt::white},
            {QStringLiteral("clWindowText"), Qt::black}};
        for (const auto& n : names)
            if (n.first.compare(t, Qt::CaseInsensitive) == 0)
                return n.second;
        return fallback;
    }
    bool ok = false;
    qint64 v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
    if (!ok)
        return fallback;
    if (v == clNone || v == 0x20000000)
        return QColor();
    if (v < 0 || v >= 0x80000000LL) {
        // A system colour: window (5) is white, button face (15) light grey, others dark.
        const qint64 index = v & 0xFF;
        if (index == 5)
            return Qt::white;
        if (index == 15)
            return QColor(240, 240, 240);
        return Qt::black;
    }
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

QString fromColor(const QColor& c) {
    if (!c.isValid())
        return QString::number(clNone);
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Writes `value` unless the file's own spelling of the attribute already means the same:
// numbers, colours and texts the model did not change keep their exact form.
template <typename T, typename Parse>
void put(ReportXmlNode& node, const QString& name, const T& value, Parse parse, const QString& text) {
    if (node.has(name) && parse(node.value(name)) == value)
        return;
    node.set(name, text);
}

void putNumber(ReportXmlNode& node, const QString& name, double value) {
    if (node.has(name) && std::abs(toNumber(node.value(name), NAN) - value) < 1e-6)
        return;
    node.set(name, fromNumber(value));
}

void putBool(ReportXmlNode& node, const QString& name, bool value) {
    put(
        node, name, value, [&](const QString& s) { return toBool(s, !value); }, fromBool(value));
}

void putColor(ReportXmlNode& node, const QString& name, const QColor& value) {
    put(
        node, name, value, [](const QString& s) { return toColor(s, QColor(1, 2, 3)); }, fromColor(value));
}

void putText(ReportXmlNode& node, const QString& name, const QString& value) {
    node.set(name, value);
}

// Multi-line texts: CR LF in the file, LF in the model.
QString fromFileText(const QString& s) {
    return QString(s).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
QString toFileText(const QString& s) {
    return QString(s)
        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// --- fonts and frames ---

ReportFont readFont(const ReportXmlNode& n) {
    ReportFont f;
    f.name = n.value(QStringLiteral("Font.Name"), f.name);
    if (n.has(QStringLiteral("Font.Height")))
        f.sizePt = std::abs(toNumber(n.value(QStringLiteral("Font.Height")), -13)) * 72.0 / 96.0;
    else if (n.has(QStringLiteral("Font.Size")))
        f.sizePt = toNumber(n.value(QStringLiteral("Font.Size")), 10);
    const QString style = n.value(QStringLiteral("Font.Style"));
    bool numeric = false;
    const int bits = style.toInt(&numeric);
    if (numeric) {
        f.bold = bits & 1;
        f.italic = bits & 2;
        f.underline = bits & 4;
        f.strikeOut = bits & 8;
    } else {
        f.bold = style.contains(QLatin1String("fsBold"));
        f.italic = style.contains(QLatin1String("fsItalic"));
        f.underline = style.contains(QLatin1String("fsUnderline"));
        f.strikeOut = style.contains(QLatin1String("fsStrikeOut"));
    }
    f.color = toColor(n.value(QStringLiteral("Font.Color")), Qt::black);
    if (!f.color.isValid())
        f.color = Qt::black;
    return f;
}

void writeFont(ReportXmlNode& n, const ReportFont& f) {
    putText(n, QStringLiteral("Font.Name"), f.name);
    const double height = -std::round(f.sizePt * 96.0 / 72.0);
    if (n.has(QStringLiteral("Font.Size")) && !n.has(QStringLiteral("Font.Height")))
        putNumber(n, QStringLiteral("Font.Size"), f.sizePt);
    else if (!n.has(QStringLiteral("Font.Height")) ||
             std::abs(std::abs(toNumber(n.value(QStringLiteral("Font.Height")), 0)) * 72.0 / 96.0 -
                      f.sizePt) > 1e-6)
        n.set(QStringLiteral("Font.Height"), fromNumber(height));
    const int bits = (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0);
    const ReportFont old = readFont(n);
    if (!n.has(QStringLiteral("Font.Style")) || old.bold != f.bold || old.italic != f.italic ||
        old.underline != f.underline || old.strikeOut != f.strikeOut)
        n.set(QStringLiteral("Font.Style"), QString::number(bits));
    putColor(n, QStringLiteral("Font.Color"), f.color);
}

Qt::PenStyle toPenStyle(const QString& s) {
    if (s == QLatin1String("fsDash"))
        return Qt::DashLine;
    if (s == QLatin1String("fsDot") || s == QLatin1String("fsAltDot"))
        return Qt::DotLine;
    if (s == QLatin1String("fsDashDot"))
        return Qt::DashDotLine;
    if (s == QLatin1String("fsDashDotDot"))
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

QString fromPenStyle(Qt::PenStyle style) {
    switch (style) {
    case Qt::DashLine:
        return QStringLiteral("fsDash");
    case Qt::DotLine:
        return QStringLiteral("fsDot");
    case Qt::DashDotLine:
        return QStringLiteral("fsDashDot");
    case Qt::DashDotDotLine:
        return QStringLiteral("fsDashDotDot");
    default:
        return QStringLiteral("fsSolid");
    }
}

ReportFrame readFrame(const ReportXmlNode& n) {
    ReportFrame f;
    const QString typ = n.value(QStringLiteral("Frame.Typ"));
    bool numeric = false;
    const int bits = typ.toInt(&numeric);
    if (numeric) {
        f.left = bits & 1;
        f.right = bits & 2;
        f.top = bits & 4;
        f.bottom = bits & 8;
    } else {
        f.left = typ.contains(QLatin1String("ftLeft"));
        f.right = typ.contains(QLatin1String("ftRight"));
        f.top = typ.contains(QLatin1String("ftTop"));
        f.bottom = typ.contains(QLatin1String("ftBottom"));
    }
    f.width = toNumber(n.value(QStringLiteral("Frame.Width")), 1);
    f.color = toColor(n.value(QStringLiteral("Frame.Color")), Qt::black);
    if (!f.color.isValid())
        f.color = Qt::black;
    f.style = toPenStyle(n.value(QStringLiteral("Frame.Style")));
    return f;
}

void writeFrame(ReportXmlNode& n, const ReportFrame& f, bool alwaysTyp) {
    const ReportFrame old = readFrame(n);
    const bool sameSides =
        old.left == f.left && old.right == f.right && old.top == f.top && old.bottom == f.bottom;
    if ((alwaysTyp || f.any() || n.has(QStringLiteral("Frame.Typ"))) &&
        !(n.has(QStringLiteral("Frame.Typ")) && sameSides)) {
        const int bits = (f.left ? 1 : 0) | (f.right ? 2 : 0) | (f.top ? 4 : 0) | (f.bottom ? 8 : 0);
        n.set(QStringLiteral("Frame.Typ"), QString::number(bits));
    }
    if (n.has(QStringLiteral("Frame.Width")) || f.width != 1)
        putNumber(n, QStringLiteral("Frame.Width"), f.width);
    if (n.has(QStringLiteral("Frame.Color")) || f.color != QColor(Qt::black))
        putColor(n, QStringLiteral("Frame.Color"), f.color);
    if (n.has(QStringLiteral("Frame.Style")) || f.style != Qt::SolidLine)
        if (toPenStyle(n.value(QStringLiteral("Frame.Style"))) != f.style ||
            !n.has(QStringLiteral("Frame.Style")))
            n.set(QStringLiteral("Frame.Style"), fromPenStyle(f.style));
}

QString fillAttribute(const ReportXmlNode& n) {
    return n.has(QStringLiteral("Fill.BackColor")) ? QStringLiteral("Fill.BackColor")
                                                   : QStringLiteral("Color");
}

// --- pictures ---

// An embedded picture: hex of a class name (a length byte and its letters), then the
// picture's own stream, which may start with a 4-byte length.
QByteArray pictureFromPropData(const QString& hex) {
    const QByteArray data = QByteArray::fromHex(hex.toLatin1());
    static const QList<QByteArray> signatures = {QByteArray("\x89PNG", 4), QByteArray("\xFF\xD8\xFF", 3),
                                                 QByteArray("BM"), QByteArray("GIF8")};
    qsizetype best = -1;
    for (const QByteArray& sig : signatures) {
        const qsizetype at = data.indexOf(sig);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    return best < 0 ? QByteArray() : data.mid(best);
}

QString propDataFromPicture(const QByteArray& image) {
    QByteArray className;
    bool withLength = false;
    if (image.startsWith("\x89PNG")) {
        className = "TPngImage";
    } else if (image.startsWith("\xFF\xD8")) {
        className = "TJPEGImage";
        withLength = true;
    } else if (image.startsWith("GIF8")) {
        className = "TGIFImage";
    } else {
        className = "TBitmap";
        withLength = true;
    }
    QByteArray out;
    out += static_cast<char>(className.size());
    out += className;
    if (withLength) {
        const auto n = static_cast<quint32>(image.size());
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>((n >> 8) & 0xFF);
        out += static_cast<char>((n >> 16) & 0xFF);
        out += static_cast<char>((n >> 24) & 0xFF);
    }
    out += image;
    return QString::fromLatin1(out.toHex().toUpper());
}

// --- enumerations ---

const QList<QPair<QString, ReportHAlign>>& hAligns() {
    static const QList<QPair<QString, ReportHAlign>> list = {
        {QStringLiteral("haLeft"), ReportHAlign::Left},
        {QStringLiteral("haCenter"), ReportHAlign::Center},
        {QStringLiteral("haRight"), ReportHAlign::Right},
        {QStringLiteral("haBlock"), ReportHAlign::Block}};
    return list;
}
const QList<QPair<QString, ReportVAlign>>& vAligns() {
    static const QList<QPair<QString, ReportVAlign>> list = {
        {QStringLiteral("vaTop"), ReportVAlign::Top},
        {QStringLiteral("vaCenter"), ReportVAlign::Center},
        {QStringLiteral("vaBottom"), ReportVAlign::Bottom}};
    return list;
}
const QList<QPair<QString, ReportShape>>& shapes() {
    static const QList<QPair<QString, ReportShape>> list = {
        {QStringLiteral("skRectangle"), ReportShape::Rectangle},
        {QStringLiteral("skRoundRectangle"), ReportShape::RoundRectangle},
        {QStringLiteral("skEllipse"), ReportShape::Ellipse},
        {QStringLiteral("skTriangle"), ReportShape::Triangle},
        {QStringLiteral("skDiamond"), ReportShape::Diamond},
        {QStringLiteral("skDiagonal1"), ReportShape::Diagonal1},
        {QStringLiteral("skDiagonal2"), ReportShape::Diagonal2}};
    return list;
}

template <typename E>
E toEnum(const QList<QPair<QString, E>>& list, const QString& s, E fallback) {
    for (const auto& item : list)
        if (item.first == s)
            return item.second;
    return fallback;
}

template <typename E>
void putEnum(ReportXmlNode& n, const QString& name, const QList<QPair<QString, E>>& list, E value, E dflt) {
    const QString old = n.value(name);
    if (n.has(name) && toEnum(list, old, dflt) == value)
        return;
    if (!n.has(name) && value == dflt)
        return;
    for (const auto& item : list)
        if (item.second == value)
            n.set(name, item.first);
}

const QStringList& memoTextAttributes() {
    static const QStringList list = {QStringLiteral("Text"), QStringLiteral("Memo.UTF8W"),
                                     QStringLiteral("Memo.UTF8"), QStringLiteral("Memo.Text")};
    return list;
}

// --- nodes -> model ---

// Memo.UTF8 values hold UTF-8 bytes; a writer may have put them in as one character entity
// per byte. Such a value is read back as the UTF-8 it stands for.
QString fromUtf8Attribute(const QString& value) {
    bool high = false;
    for (const QChar c : value) {
        if (c.unicode() > 0xFF)
            return value;
        high |= c.unicode() >= 0x80;
    }
    if (!high)
        return value;
    const QByteArray bytes = value.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? value : text;
}

ReportObjectKind objectKind(const QString& tag) {
    if (tag == QLatin1String("TfrxMemoView") || tag == QLatin1String("TfrxSysMemoView"))
        return ReportObjectKind::Memo;
    if (tag == QLatin1String("TfrxBarCodeView") || tag == QLatin1String("TfrxBarcode2DView"))
        return ReportObjectKind::Barcode;
    if (tag == QLatin1String("TfrxPictureView"))
        return ReportObjectKind::Picture;
    if (tag == QLatin1String("TfrxLineView"))
        return ReportObjectKind::Line;
    if (tag == QLatin1String("TfrxShapeView"))
        return ReportObjectKind::Shape;
    return ReportObjectKind::Unknown;
}

ReportBandKind bandKind(const QString& tag) {
    if (tag == QLatin1String("TfrxReportTitle"))
        return ReportBandKind::ReportTitle;
    if (tag == QLatin1String("TfrxPageHeader"))
        return ReportBandKind::PageHeader;
    if (tag == QLatin1String("TfrxMasterData"))
        return ReportBandKind::MasterData;
    if (tag == QLatin1String("TfrxPageFooter"))
        return ReportBandKind::PageFooter;
    if (tag == QLatin1String("TfrxReportSummary"))
        return ReportBandKind::ReportSummary;
    return ReportBandKind::Unknown;
}

QString dataSetOf(const ReportXmlNode& n) {
    QString name = n.value(QStringLiteral("DataSetName"));
    if (name.isEmpty())
        name = n.value(QStringLiteral("DataSet"));
    return name;
}

ReportObject readObject(const ReportXmlNode& n) {
    ReportObject o;
    o.kind = objectKind(n.tag);
    o.xml = n;
    o.name = n.value(QStringLiteral("Name"));
    o.rect =
        QRectF(toNumber(n.value(QStringLiteral("Left")), 0), toNumber(n.value(QStringLiteral("Top")), 0),
               toNumber(n.value(QStringLiteral("Width")), 0), toNumber(n.value(QStringLiteral("Height")), 0));
    if (o.kind == ReportObjectKind::Unknown)
        return o;
    o.font = readFont(n);
    o.frame = readFrame(n);
    o.fill = toColor(n.value(fillAttribute(n)), QColor());
    o.hAlign = toEnum(hAligns(), n.value(QStringLiteral("HAlign")), ReportHAlign::Left);
    o.vAlign = toEnum(vAligns(), n.value(QStringLiteral("VAlign")), ReportVAlign::Top);
    o.wordWrap = toBool(n.value(QStringLiteral("WordWrap")), true);
    const QString field = n.value(QStringLiteral("DataField"));
    const QString fieldRef =
        field.isEmpty() ? QString() : QStringLiteral("%1.\"%2\"").arg(dataSetOf(n), field);
    switch (o.kind) {
    case ReportObjectKind::Memo:
        for (const QString& attr : memoTextAttributes())
            if (n.has(attr)) {
                o.text = fromFileText(attr.startsWith(QLatin1String("Memo.UTF8"))
                                          ? fromUtf8Attribute(n.value(attr))
                                          : n.value(attr));
                break;
            }
        if (o.text.isEmpty() && !fieldRef.isEmpty())
            o.text = QLatin1Char('[') + fieldRef + QLatin1Char(']');
        o.rotation = toInt(n.value(QStringLiteral("Rotation")), 0);
        break;
    case ReportObjectKind::Barcode:
        o.barType = n.value(QStringLiteral("BarType"), QStringLiteral("bcCode128"));
        o.expression = n.value(QStringLiteral("Expression"));
        if (o.expression.isEmpty() && !fieldRef.isEmpty())
            o.expression = fieldRef;
        o.text = fromFileText(n.value(QStringLiteral("Text")));
        o.showText = toBool(n.value(QStringLiteral("ShowText")), true);
        o.rotation = toInt(n.value(QStringLiteral("Rotation")), 0);
        o.zoom = toNumber(n.value(QStringLiteral("Zoom")), 1);
        break;
    case ReportObjectKind::Picture:
        o.fileName = n.value(QStringLiteral("FileLink"));
        o.imageData = pictureFromPropData(n.value(QStringLiteral("Picture.PropData")));
        o.stretched = toBool(n.value(QStringLiteral("Stretched")), true);
        o.keepAspect = toBool(n.value(QStringLiteral("KeepAspectRatio")), true);
        o.centered = toBool(n.value(QStringLiteral("Center")), false);
        break;
    case ReportObjectKind::Line:
        o.diagonal = toBool(n.value(QStringLiteral("Diagonal")), false);
        break;
    case ReportObjectKind::Shape:
        o.shape = toEnum(shapes(), n.value(QStringLiteral("Shape")), ReportShape::Rectangle);
        break;
    case ReportObjectKind::Unknown:
        break;
    }
    // The model holds everything it understands; what stays in `xml` is written back.
    o.xml.children = n.children;
    return o;
}

ReportBand readBand(const ReportXmlNode& n) {
    ReportBand b;
    b.kind = bandKind(n.tag);
    b.xml = n;
    b.xml.children.clear();
    b.name = n.value(QStringLiteral("Name"));
    b.top = toNumber(n.value(QStringLiteral("Top")), 0);
    b.height = toNumber(n.value(QStringLiteral("Height")), 0);
    b.dataSet = dataSetOf(n);
    b.rowCount = toInt(n.value(QStringLiteral("RowCount")), 0);
    b.columns = std::max(1, toInt(n.value(QStringLiteral("Columns")), 1));
    b.columnWidth = toNumber(n.value(QStringLiteral("ColumnWidth")), 0);
    b.columnGap = toNumber(n.value(QStringLiteral("ColumnGap")), 0);
    if (b.kind == ReportBandKind::Unknown) {
        b.xml.children = n.children; // kept whole
        return b;
    }
    for (const ReportXmlNode& c : n.children)
        b.objects.append(readObject(c));
    return b;
}

ReportPage readPage(const ReportXmlNode& n) {
    ReportPage p;
    p.kind = n.tag == QLatin1String("TfrxReportPage") ? ReportPageKind::Report : ReportPageKind::Unknown;
    p.xml = n;
    p.xml.children.clear();
    p.name = n.value(QStringLiteral("Name"));
    if (p.kind == ReportPageKind::Unknown) {
        p.xml.children = n.children;
        return p;
    }
    p.paperWidth = toNumber(n.value(QStringLiteral("PaperWidth")), 210);
    p.paperHeight = toNumber(n.value(QStringLiteral("PaperHeight")), 297);
    p.landscape = n.value(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
    p.leftMargin = toNumber(n.value(QStringLiteral("LeftMargin")), 10);
    p.topMargin = toNumber(n.value(QStringLiteral("TopMargin")), 10);
    p.rightMargin = toNumber(n.value(QStringLiteral("RightMargin")), 10);
    p.bottomMargin = toNumber(n.value(QStringLiteral("BottomMargin")), 10);
    p.columns = std::max(1, toInt(n.value(QStringLiteral("Columns")), 1));
    p.columnWidth = toNumber(n.value(QStringLiteral("ColumnWidth")), 0);
    for (const ReportXmlNode& c : n.children)
        p.bands.append(readBand(c));
    return p;
}

bool isPageTag(const QString& tag) {
    return tag.endsWith(QLatin1String("Page")) && tag.startsWith(QLatin1String("Tfrx"));
}

// --- model -> nodes ---

ReportXmlNode writeObject(const ReportObject& o) {
    ReportXmlNode n = o.xml;
    if (n.tag.isEmpty())
        n.tag = newReportObject(o.kind).xml.tag;
    putText(n, QStringLiteral("Name"), o.name);
    putNumber(n, QStringLiteral("Left"), o.rect.left());
    putNumber(n, QStringLiteral("Top"), o.rect.top());
    putNumber(n, QStringLiteral("Width"), o.rect.width());
    putNumber(n, QStringLiteral("Height"), o.rect.height());
    if (o.kind == ReportObjectKind::Unknown)
        return n;
    if (o.kind == ReportObjectKind::Memo || o.kind == ReportObjectKind::Barcode) {
        writeFont(n, o.font);
        putEnum(n, QStringLiteral("HAlign"), hAligns(), o.hAlign, ReportHAlign::Left);
    }
    if (o.kind == ReportObjectKind::Memo) {
        putEnum(n, QStringLiteral("VAlign"), vAligns(), o.vAlign, ReportVAlign::Top);
        if (n.has(QStringLiteral("WordWrap")) || !o.wordWrap)
            putBool(n, QStringLiteral("WordWrap"), o.wordWrap);
    }
    writeFrame(n, o.frame, o.kind == ReportObjectKind::Line);
    if (o.kind != ReportObjectKind::Line && (o.fill.isValid() || n.has(fillAttribute(n))))
        putColor(n, fillAttribute(n), o.fill);
    switch (o.kind) {
    case ReportObjectKind::Memo: {
        QString attr = QStringLiteral("Text");
        for (const QString& a : memoTextAttributes())
            if (n.has(a)) {
                attr = a;
                break;
            }
        // A memo read from DataField keeps it; its text stays as the file had it.
        const ReportObject old = readObject(o.xml);
        if (!(o.xml.has(QStringLiteral("DataField")) && old.text == o.text))
            n.set(attr, toFileText(o.text));
        if (n.has(QStringLiteral("Rotation")) || o.rotation != 0)
            putNumber(n, QStringLiteral("Rotation"), o.rotation);
        break;
    }
    case ReportObjectKind::Barcode: {
        putText(n, QStringLiteral("BarType"), o.barType);
        const ReportObject old = readObject(o.xml);
        if (!(o.xml.has(QStringLiteral("DataField")) && old.expression == o.expression))
            putText(n, QStringLiteral("Expression"), o.expression);
        if (n.has(QStringLiteral("Text")) || !o.text.isEmpty())
            n.set(QStringLiteral("Text"), toFileText(o.text));
        putBool(n, QStringLiteral("ShowText"), o.showText);
        putNumber(n, QStringLiteral("Rotation"), o.rotation);
        putNumber(n, QStringLiteral("Zoom"), o.zoom);
        break;
    }
    case ReportObjectKind::Picture:
        if (n.has(QStringLiteral("FileLink")) || !o.fileName.isEmpty())
            putText(n, QStringLiteral("FileLink"), o.fileName);
        if (pictureFromPropData(n.value(QStringLiteral("Picture.PropData"))) != o.imageData) {
            if (o.imageData.isEmpty())
                n.remove(QStringLiteral("Picture.PropData"));
            else
                n.set(QStringLiteral("Picture.PropData"), propDataFromPicture(o.imageData));
        }
        putBool(n, QStringLiteral("Stretched"), o.stretched);
        putBool(n, QStringLiteral("KeepAspectRatio"), o.keepAspect);
        if (n.has(QStringLiteral("Center")) || o.centered)
            putBool(n, QStringLiteral("Center"), o.centered);
        break;
    case ReportObjectKind::Line:
        if (n.has(QStringLiteral("Diagonal")) || o.diagonal)
            putBool(n, QStringLiteral("Diagonal"), o.diagonal);
        break;
    case ReportObjectKind::Shape:
        putEnum(n, QStringLiteral("Shape"), shapes(), o.shape, ReportShape::Rectangle);
        break;
    case ReportObjectKind::Unknown:
        break;
    }
    return n;
}

ReportXmlNode writeBand(const ReportBand& b) {
    ReportXmlNode n = b.xml;
    if (n.tag.isEmpty())
        n.tag = newReportBand(b.kind).xml.tag;
    putText(n, QStringLiteral("Name"), b.name);
    putNumber(n, QStringLiteral("Top"), b.top);
    putNumber(n, QStringLiteral("Height"), b.height);
    if (b.kind == ReportBandKind::Unknown)
        return n;
    if (b.kind == ReportBandKind::MasterData) {
        if (dataSetOf(b.xml) != b.dataSet) {
            if (b.dataSet.isEmpty()) {
                n.remove(QStringLiteral("DataSet"));
                n.remove(QStringLiteral("DataSetName"));
            } else {
                n.set(QStringLiteral("DataSet"), b.dataSet);
                n.set(QStringLiteral("DataSetName"), b.dataSet);
            }
        }
        putNumber(n, QStringLiteral("RowCount"), b.rowCount);
    }
    if (n.has(QStringLiteral("Columns")) || b.columns != 1)
        putNumber(n, QStringLiteral("Columns"), b.columns);
    if (n.has(QStringLiteral("ColumnWidth")) || b.columnWidth != 0)
        putNumber(n, QStringLiteral("ColumnWidth"), b.columnWidth);
    if (n.has(QStringLiteral("ColumnGap")) || b.columnGap != 0)
        putNumber(n, QStringLiteral("ColumnGap"), b.columnGap);
    n.children.clear();
    for (const ReportObject& o : b.objects)
        n.children.append(writeObject(o));
    return n;
}

ReportXmlNode writePage(const ReportPage& p) {
    ReportXmlNode n = p.xml;
    if (n.tag.isEmpty())
        n.tag = QStringLiteral("TfrxReportPage");
    putText(n, QStringLiteral("Name"), p.name);
    if (p.kind == ReportPageKind::Unknown)
        return n;
    putNumber(n, QStringLiteral("PaperWidth"), p.paperWidth);
    putNumber(n, QStringLiteral("PaperHeight"), p.paperHeight);
    if (!n.has(QStringLiteral("PaperSize")))
        n.set(QStringLiteral("PaperSize"), QStringLiteral("256"));
    if (n.has(QStringLiteral("Orientation")) || p.landscape)
        putText(n, QStringLiteral("Orientation"),
                p.landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
    putNumber(n, QStringLiteral("LeftMargin"), p.leftMargin);
    putNumber(n, QStringLiteral("TopMargin"), p.topMargin);
    putNumber(n, QStringLiteral("RightMargin"), p.rightMargin);
    putNumber(n, QStringLiteral("BottomMargin"), p.bottomMargin);
    if (n.has(QStringLiteral("Columns")) || p.columns != 1)
        putNumber(n, QStringLiteral("Columns"), p.columns);
    if (n.has(QStringLiteral("ColumnWidth")) || p.columnWidth != 0)
        putNumber(n, QStringLiteral("ColumnWidth"), p.columnWidth);
    n.children.clear();
    for (const ReportBand& b : p.bands)
        n.children.append(writeBand(b));
    return n;
}

} // namespace

namespace {

bool failWith(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

QString parseFailureText(const ParseFailure& failure) {
    switch (failure.kind) {
    case ParseFailure::NotReport:
    case ParseFailure::None:
        break;
    case ParseFailure::Damaged:
        return PlatformText::text("0291", QStringLiteral("damaged at line %1"),
                                  {QString::number(failure.line)});
    case ParseFailure::TooDeep:
        return PlatformText::text("0292", QStringLiteral("elements nested more than %2 deep at line %1"),
                                  {QString::number(failure.line), QString::number(ReportLimits::Depth)});
    }
    return PlatformText::text("0290", QStringLiteral("not a report template"));
}

// Templates written in UTF-16 (with or without a byte order mark) are read as UTF-8 bytes;
// the other encodings whose characters are not byte-based are refused by name.
bool toUtf8Bytes(const QByteArray& bytes, QByteArray* out, QString* error) {
    auto at = [&](int i) { return i < bytes.size() ? static_cast<unsigned char>(bytes.at(i)) : 0x100; };
    const bool utf32le = (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) ||
                         (at(0) == '<' && at(1) == 0 && at(2) == 0 && at(3) == 0);
    const bool utf32be = (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) ||
                         (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == '<');
    if (utf32le || utf32be)
        return failWith(error, PlatformText::text("0295", QStringLiteral("the encoding %1 is not supported"),
                                                  {QStringLiteral("UTF-32")}));
    std::optional<QStringDecoder::Encoding> utf16;
    if ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == '<' && at(1) == 0))
        utf16 = QStringDecoder::Utf16LE;
    else if ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0 && at(1) == '<'))
        utf16 = QStringDecoder::Utf16BE;
    if (!utf16) {
        *out = bytes;
        return true;
    }
    QStringDecoder decoder(*utf16); // drops the byte order mark
    *out = QString(decoder.decode(bytes)).toUtf8();
    return true;
}

// A number of a page, band or object and the range it must lie in.
struct Bounded {
    QString attribute;
    double value; // as the model reads it (a missing or unreadable attribute gives the default)
    double low;
    double high;
    QString given = QString(); // the value as written, when not the attribute's whole text
};

// The first number of `owner` outside its range, as the reason naming the owner and the value
// as the file gives it; empty when all lie within. NaN lies outside every range.
QString outsideRange(const QString& owner, const ReportXmlNode& xml, std::initializer_list<Bounded> numbers) {
    for (const Bounded& n : numbers) {
        if (n.value >= n.low && n.value <= n.high)
            continue;
        QString given = n.given.trimmed();
        if (given.isEmpty())
            given = xml.has(n.attribute) ? xml.value(n.attribute).trimmed() : fromNumber(n.value);
        return PlatformText::text("0410", QStringLiteral("%2 of %1 is %3, outside %4 to %5"),
                                  {owner, n.attribute, given, fromNumber(n.low), fromNumber(n.high)});
    }
    return QString();
}

// Paper, positions, sizes and pens beyond ReportLimits, as the reason.
QString geometryBeyond(const ReportPage& page) {
    using namespace ReportLimits;
    const double paper = PaperMm;
    const double extent = ExtentUnits;
    QString why = outsideRange(page.name, page.xml,
                               {{QStringLiteral("PaperWidth"), page.paperWidth, 1, paper},
                                {QStringLiteral("PaperHeight"), page.paperHeight, 1, paper},
                                {QStringLiteral("LeftMargin"), page.leftMargin, -paper, paper},
                                {QStringLiteral("TopMargin"), page.topMargin, -paper, paper},
                                {QStringLiteral("RightMargin"), page.rightMargin, -paper, paper},
                                {QStringLiteral("BottomMargin"), page.bottomMargin, -paper, paper},
                                {QStringLiteral("ColumnWidth"), page.columnWidth, -paper, paper}});
    const QStringList positions =
        page.xml.value(QStringLiteral("ColumnPositions.Text")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& position : positions)
        if (why.isEmpty())
            why = outsideRange(
                page.name, page.xml,
                {{QStringLiteral("ColumnPositions.Text"), toNumber(position, 0), -paper, paper, position}});
    for (const ReportBand& band : page.bands) {
        if (!why.isEmpty())
            break;
        if (band.kind == ReportBandKind::Unknown)
            continue;
        why = outsideRange(band.name, band.xml,
                           {{QStringLiteral("Top"), band.top, -BandTop, BandTop},
                            {QStringLiteral("Height"), band.height, -extent, extent},
                            {QStringLiteral("ColumnWidth"), band.columnWidth, -extent, extent},
                            {QStringLiteral("ColumnGap"), band.columnGap, -extent, extent}});
        for (const ReportObject& o : band.objects) {
            if (!why.isEmpty())
                break;
            if (o.kind == ReportObjectKind::Unknown)
                continue;
            why = outsideRange(
                o.name, o.xml,
                {{QStringLiteral("Left"), o.rect.left(), -extent, extent},
                 {QStringLiteral("Top"), o.rect.top(), -extent, extent},
                 {QStringLiteral("Width"), o.rect.width(), -extent, extent},
                 {QStringLiteral("Height"), o.rect.height(), -extent, extent},
                 {QStringLiteral("GapX"), toNumber(o.xml.value(QStringLiteral("GapX")), 0), -extent, extent},
                 {QStringLiteral("GapY"), toNumber(o.xml.value(QStringLiteral("GapY")), 0), -extent, extent},
                 {QStringLiteral("Frame.Width"), o.frame.width, 0, PenWidth}});
        }
    }
    return why;
}

// The first thing of the document beyond ReportLimits, as the reason; empty when none is.
QString beyondLimits(const ReportDocument& doc) {
    auto columnsBeyond = [](const ReportXmlNode& xml, const QString& name) {
        const double columns = toNumber(xml.value(QStringLiteral("Columns")), 1);
        if (!(columns > ReportLimits::Columns))
            return QString();
        return PlatformText::text("0299", QStringLiteral("%1 has %2 columns, more than %3"),
                                  {name, fromNumber(columns), QString::number(ReportLimits::Columns)});
    };
    for (const ReportPage& page : doc.pages) {
        if (page.kind != ReportPageKind::Report)
            continue;
        if (const QString why = columnsBeyond(page.xml, page.name); !why.isEmpty())
            return why;
        if (const QString why = geometryBeyond(page); !why.isEmpty())
            return why;
        // What the designer draws at once: more than a printed page may hold is no coupon.
        qsizetype parts = page.bands.size();
        for (const ReportBand& band : page.bands)
            parts += band.objects.size();
        if (parts > ReportLimits::PageObjects)
            return PlatformText::text(
                "0415", QStringLiteral("%1 holds %2 bands and objects, more than %3"),
                {page.name, QString::number(parts), QString::number(ReportLimits::PageObjects)});
        for (const ReportBand& band : page.bands) {
            if (band.kind != ReportBandKind::MasterData)
                continue;
            const double rows = toNumber(band.xml.value(QStringLiteral("RowCount")), 0);
            if (rows > ReportLimits::RowCount)
                return PlatformText::text("0298", QStringLiteral("the band %1 prints %2 rows, more than %3"),
                                          {band.name, band.xml.value(QStringLiteral("RowCount")).trimmed(),
                                           QString::number(ReportLimits::RowCount)});
            if (const QString why = columnsBeyond(band.xml, band.name); !why.isEmpty())
                return why;
            for (const ReportObject& o : band.objects)
                if (o.kind == ReportObjectKind::Memo && o.text.size() > ReportLimits::TextChars)
                    return PlatformText::text(
                        "0300", QStringLiteral("the text of %1 has %2 characters, more than %3"),
                        {o.name, QString::number(o.text.size()), QString::number(ReportLimits::TextChars)});
        }
    }
    return QString();
}

} // namespace

bool parseFr3(const QByteArray& bytes, ReportDocument* doc, QString* error, bool big5) {
    *doc = ReportDocument();
    QByteArray utf8;
    if (!toUtf8Bytes(bytes, &utf8, error))
        return false;
    ReportXmlNode root;
    XmlReader reader(utf8, big5);
    ParseFailure failure;
    if (!reader.parse(&root, &failure))
        return failWith(error, parseFailureText(failure));
    if (root.tag != QLatin1String("TfrxReport"))
        return failWith(error, parseFailureText(ParseFailure{ParseFailure::NotReport, 1}));
    doc->xml = root;
    doc->xml.children.clear();
    doc->name = root.value(QStringLiteral("ReportOptions.Name"));
    doc->printerName = root.value(QStringLiteral("PrintOptions.Printer"));
    for (const ReportXmlNode& c : root.children) {
        if (isPageTag(c.tag))
            doc->pages.append(readPage(c));
        else
            doc->xml.children.append(c);
    }
    const QString beyond = beyondLimits(*doc);
    if (!beyond.isEmpty()) {
        *doc = ReportDocument();
        return failWith(error, beyond);
    }
    return true;
}

bool loadFr3(const QString& path, ReportDocument* doc, QString* error, bool missingIsEmpty) {
    *doc = ReportDocument();
    if (missingIsEmpty && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    QByteArray bytes;
    if (!readReportFile(path, ReportLimits::TemplateBytes, &bytes, error))
        return false;
    const bool big5 = QFileInfo(path).absolutePath().contains(QLatin1String("rpt_big5"), Qt::CaseInsensitive);
    return parseFr3(bytes, doc, error, big5);
}

QByteArray serializeFr3(const ReportDocument& doc) {
    ReportXmlNode root = doc.xml;
    if (root.tag.isEmpty())
        root.tag = QStringLiteral("TfrxReport");
    if (root.has(QStringLiteral("ReportOptions.Name")) || !doc.name.isEmpty())
        putText(root, QStringLiteral("ReportOptions.Name"), doc.name);
    if (root.has(QStringLiteral("PrintOptions.Printer")) || !doc.printerName.isEmpty())
        putText(root, QStringLiteral("PrintOptions.Printer"), doc.printerName);
    for (const ReportPage& p : doc.pages)
        root.children.append(writePage(p));
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    writeNode(root, out, 0);
    return out;
}

namespace {

// Whether template bytes would be read again by loadFr3; false with its reason otherwise.
bool readsBack(const QByteArray& bytes, QString* error) {
    if (bytes.size() > ReportLimits::TemplateBytes)
        return failWith(error, PlatformText::text("0293", QStringLiteral("larger than %1 MB"),
                                                  {QString::number(ReportLimits::TemplateBytes >> 20)}));
    ReportDocument again;
    return parseFr3(bytes, &again, error);
}

} // namespace

bool fr3ReadsBack(const ReportDocument& doc, QString* error) {
    try {
        return readsBack(serializeFr3(doc), error);
    } catch (const std::exception& e) {
        return failWith(error, Reasons::ofException(e));
    }
}

bool saveFr3(const QString& path, const ReportDocument& doc, QString* error) {
    QByteArray bytes;
    try {
        bytes = serializeFr3(doc);
        // A template is never written in a form the program would then refuse to open.
        if (!readsBack(bytes, error))
            return false;
    } catch (const std::exception& e) { // memory ran out: the file stays as it was
        return failWith(error, Reasons::ofException(e));
    }
    QString why;
    if (!AtomicFile::writeAll(path, bytes, AtomicFile::Target::Chosen, &why))
        return failWith(error, why);
    return true;
}
