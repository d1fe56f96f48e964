#include "CaptionTitle.h"

#include <QRegularExpression>

QString captionTitle(QString caption) {
    caption.remove(QRegularExpression(QStringLiteral("\\(&[^)]\\)")));
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1String("\x01"), QLatin1String("&"));
    while (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QChar(0x2026)))
        caption.chop(1);
    return caption.trimmed();
}
