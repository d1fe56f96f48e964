#include "ShownText.h"

#include <QVector>

namespace ShownText {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kPdf = 0x202C; // closes an embedding or override
constexpr char16_t kFsi = 0x2068; // opens an isolate of the direction its text begins with
constexpr char16_t kPdi = 0x2069; // closes an isolate

bool opensEmbedding(char16_t c) {
    return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E; // LRE RLE LRO RLO
}

bool opensIsolate(char16_t c) {
    return c == 0x2066 || c == 0x2067 || c == 0x2068; // LRI RLI FSI
}

// Where the bidirectional algorithm ends a paragraph, and with it every open embedding.
bool endsParagraph(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2029;
}

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isBreakOrTab(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

} // namespace

QString value(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    // Each paragraph of the value on its own: a paragraph break ends every embedding.
    QString paragraph;
    bool marked = false; // the paragraph holds an embedding, override or isolate
    enum Open : char { Embedding, Isolate };
    QVector<Open> open; // innermost last
    const auto endParagraph = [&] {
        while (!open.isEmpty())
            paragraph += QChar(open.takeLast() == Embedding ? kPdf : kPdi);
        // Set apart as an isolate, the value's directions cannot reorder the text after it.
        if (marked)
            out += QChar(kFsi) + paragraph + QChar(kPdi);
        else
            out += paragraph;
        paragraph.clear();
        marked = false;
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (endsParagraph(c)) {
            endParagraph();
            out += qc;
        } else if (c == u'\t') {
            paragraph += qc;
        } else if (isControl(c)) {
            paragraph += QChar(kReplacement);
        } else if (opensEmbedding(c) || opensIsolate(c)) {
            open.append(opensEmbedding(c) ? Embedding : Isolate);
            marked = true;
            paragraph += qc;
        } else if (c == kPdf) {
            // Closes the innermost embedding only when no isolate stands inside it.
            if (!open.isEmpty() && open.constLast() == Embedding) {
                open.removeLast();
                paragraph += qc;
            }
        } else if (c == kPdi) {
            // Closes the innermost isolate and every embedding opened inside it.
            if (open.contains(Isolate)) {
                while (open.takeLast() != Isolate) {
                }
                paragraph += qc;
            }
        } else {
            paragraph += qc;
        }
    }
    endParagraph();
    return out;
}

QString line(const QString& text) {
    QString flat;
    flat.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // CR LF is one line break
        flat += isBreakOrTab(c) ? QChar(u' ') : text.at(i);
    }
    return value(flat);
}

bool hasControlCharacter(QStringView text) {
    for (const QChar qc : text)
        if (isControl(qc.unicode()))
            return true;
    return false;
}

} // namespace ShownText
