#include "Format.h"

#include "Errors.h"
#include "ShownText.h"

QString Format(const QString& pattern, const QStringList& args) {
    QString out;
    out.reserve(pattern.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 >= pattern.size())
            throw FormatError(
                QStringLiteral("Format \"%1\" invalid or incompatible with argument").arg(pattern));
        const QChar spec = pattern.at(++i);
        if (spec == QLatin1Char('%')) {
            out += spec;
            continue;
        }
        if (spec.toLower() != QLatin1Char('s') && spec.toLower() != QLatin1Char('d'))
            throw FormatError(
                QStringLiteral("Format \"%1\" invalid or incompatible with argument").arg(pattern));
        if (next >= args.size())
            throw FormatError(
                QStringLiteral("Format \"%1\" invalid or incompatible with argument").arg(pattern));
        out += ShownText::value(args.at(next++));
    }
    return out;
}
