#include "TextCodec.h"

#include <QStringDecoder>

namespace TextCodec {

Legacy legacyOf(const QString& language) {
    return language == QLatin1String("big5") ? Legacy::Big5 : Legacy::Gbk;
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decode(const QByteArray& bytes, Legacy legacy) {
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    if (isValidUtf8(data))
        return QString::fromUtf8(data);
    QStringDecoder decoder(legacy == Legacy::Big5 ? "Big5" : "GB18030");
    if (!decoder.isValid())
        return QString::fromLatin1(data);
    return decoder.decode(data);
}

} // namespace TextCodec
