#include "MsgCipher.h"

namespace MsgCipher {

static int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool decrypt(const QString& src, const QByteArray& key, QByteArray* out) {
    out->clear();
    if (src.size() < 4 || src.size() % 2 != 0 || key.isEmpty())
        return false;
    QByteArray pairs;
    pairs.reserve(src.size() / 2);
    for (qsizetype i = 0; i < src.size(); i += 2) {
        const int hi = hexValue(src.at(i));
        const int lo = hexValue(src.at(i + 1));
        if (hi < 0 || lo < 0)
            return false;
        pairs.append(static_cast<char>(hi * 16 + lo));
    }
    int offset = static_cast<unsigned char>(pairs.at(0));
    qsizetype k = 0;
    QByteArray text;
    text.reserve(pairs.size() - 1);
    for (qsizetype i = 1; i < pairs.size(); ++i) {
        const int v = static_cast<unsigned char>(pairs.at(i));
        k = (k == key.size()) ? 1 : k + 1;
        const int t = static_cast<unsigned char>(key.at(k - 1)) ^ v;
        // 255, not 256: t equal to the offset gives the byte 255.
        const int b = t > offset ? t - offset : t + 255 - offset;
        text.append(static_cast<char>(b));
        offset = v;
    }
    *out = text;
    return true;
}

QString encrypt(const QByteArray& bytes, const QByteArray& key, unsigned char startOffset) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    auto appendHex = [&](int v) {
        out.append(QLatin1Char(digits[v >> 4]));
        out.append(QLatin1Char(digits[v & 15]));
    };
    int offset = startOffset;
    appendHex(offset);
    qsizetype k = 0;
    for (char c : bytes) {
        const int b = static_cast<unsigned char>(c);
        k = (k == key.size()) ? 1 : k + 1;
        int t = b + offset;
        if (t > 255)
            t -= 255;
        const int v = t ^ static_cast<unsigned char>(key.at(k - 1));
        appendHex(v);
        offset = v;
    }
    return out;
}

} // namespace MsgCipher
