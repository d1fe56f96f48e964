// Writes the generated files of the program folder:
//   mkappfiles encipher <messages.txt> <djmsg.ini>   enciphers a plain message catalogue
//   mkappfiles udl <file.udl> <init string>          writes a data-link file (UTF-16 with BOM)
//   mkappfiles wav <chimes|dingdong> <file.wav>       synthesises one of the program's sounds
//   mkappfiles template <source> <file.fr3> <gb|big5> writes the shipped coupon template
#include "MsgCipher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "mkappfiles: %s\n", qPrintable(message));
    return 1;
}

bool writeAll(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

// Input: UTF-8 lines "[section]" or "code=text" ("\n" in a text is a line feed), "#" comments.
int encipher(const QString& inPath, const QString& outPath) {
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(inPath));
    const QByteArray key(MsgCipher::DefaultKey);
    QByteArray out = "; Message catalogue, enciphered. Generated at build time; do not edit.\r\n";
    int lineNo = 0;
    for (const QByteArray& raw : in.readAll().split('\n')) {
        ++lineNo;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            out += line + "\r\n";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return fail(QStringLiteral("%1:%2: expected code=text").arg(inPath).arg(lineNo));
        const QByteArray code = line.left(eq).trimmed();
        QByteArray text = line.mid(eq + 1);
        text.replace("\\n", "\n");
        if (text.contains('\0'))
            return fail(QStringLiteral("%1:%2: NUL byte").arg(inPath).arg(lineNo));
        unsigned seed = 17;
        for (char c : code)
            seed = seed * 31 + static_cast<unsigned char>(c);
        const auto start = static_cast<unsigned char>(seed & 0xFF);
        out += code + "=" + MsgCipher::encrypt(text, key, start).toLatin1() + "\r\n";
    }
    if (!writeAll(outPath, out))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    return 0;
}

int writeUdl(const QString& outPath, const QString& initString) {
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + initString +
        QStringLiteral("\r\n");
    QByteArray data("\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        data.append(static_cast<char>(u & 0xFF));
        data.append(static_cast<char>(u >> 8));
    }
    if (!writeAll(outPath, data))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    return 0;
}

struct Note {
    double frequency;
    double start;    // seconds
    double duration; // seconds
};

// 16-bit mono PCM of bell-like notes: a few harmonics under an exponential decay.
QByteArray synthesize(const std::vector<Note>& notes, double total) {
    const int rate = 22050;
    const auto count = static_cast<size_t>(total * rate);
    std::vector<double> mix(count, 0.0);
    for (const Note& n : notes) {
        const auto first = static_cast<size_t>(n.start * rate);
        const auto length = static_cast<size_t>(n.duration * rate);
        for (size_t i = 0; i < length && first + i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double envelope = std::exp(-4.0 * t / n.duration) * std::min(1.0, t * 400.0);
            const double w = 2.0 * M_PI * n.frequency * t;
            mix[first + i] +=
                envelope * (0.6 * std::sin(w) + 0.25 * std::sin(2.0 * w) + 0.1 * std::sin(3.0 * w));
        }
    }
    QByteArray pcm;
    pcm.reserve(static_cast<qsizetype>(count * 2));
    for (double s : mix) {
        const auto v = static_cast<qint16>(std::lround(std::max(-1.0, std::min(1.0, s * 0.5)) * 32000.0));
        char le[2];
        qToLittleEndian(v, le);
        pcm.append(le, 2);
    }
    QByteArray wav;
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav += "RIFF";
    u32(static_cast<quint32>(36 + pcm.size()));
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(static_cast<quint32>(pcm.size()));
    wav += pcm;
    return wav;
}

int writeWav(const QString& kind, const QString& outPath) {
    QByteArray data;
    if (kind == QLatin1String("chimes"))
        data = synthesize({{1318.5, 0.0, 0.35}, {1568.0, 0.12, 0.45}}, 0.6);
    else if (kind == QLatin1String("dingdong"))
        data = synthesize({{880.0, 0.0, 0.6}, {698.5, 0.3, 0.9}}, 1.2);
    else
        return fail(QStringLiteral("unknown sound %1").arg(kind));
    if (!writeAll(outPath, data))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    return 0;
}

// The coupon template source with its language's title and font filled in, checked to be
// well-formed XML with a report root.
int writeTemplate(const QString& inPath, const QString& outPath, const QString& language) {
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(inPath));
    QString text = QString::fromUtf8(in.readAll());
    if (language == QLatin1String("gb")) {
        text.replace(QLatin1String("@TITLE@"), QStringLiteral("\u5956\u5238"));
        text.replace(QLatin1String("@FONT@"), QStringLiteral("Noto Sans CJK SC"));
    } else if (language == QLatin1String("big5")) {
        text.replace(QLatin1String("@TITLE@"), QStringLiteral("\u734e\u5238"));
        text.replace(QLatin1String("@FONT@"), QStringLiteral("Noto Sans CJK TC"));
    } else {
        return fail(QStringLiteral("unknown language %1").arg(language));
    }
    const QByteArray data = text.toUtf8();
    QXmlStreamReader xml(data);
    QString root;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && root.isEmpty())
            root = xml.name().toString();
    }
    if (xml.hasError() || root != QLatin1String("TfrxReport"))
        return fail(QStringLiteral("%1: not a report template: %2").arg(inPath, xml.errorString()));
    if (!writeAll(outPath, data))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("encipher"))
        return encipher(args.at(2), args.at(3));
    if (args.size() == 4 && args.at(1) == QLatin1String("udl"))
        return writeUdl(args.at(2), args.at(3));
    if (args.size() == 4 && args.at(1) == QLatin1String("wav"))
        return writeWav(args.at(2), args.at(3));
    if (args.size() == 5 && args.at(1) == QLatin1String("template"))
        return writeTemplate(args.at(2), args.at(3), args.at(4));
    return fail(QStringLiteral("usage: mkappfiles encipher|udl|wav|template ..."));
}
