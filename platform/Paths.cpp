#include "Paths.h"

namespace Paths {

QString toNative(const QString& stored) {
    QString s = stored;
    return s.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString toStored(const QString& native) {
    QString s = native;
    return s.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

bool isAbsolute(const QString& path) {
    return path.contains(QLatin1Char(':')) || path.startsWith(QLatin1Char('/'));
}

QString absolute(const QString& base, const QString& path) {
    if (isAbsolute(path))
        return path;
    return base + toNative(path);
}

QString relative(const QString& base, const QString& path) {
    if (!base.isEmpty() && path.startsWith(base, Qt::CaseSensitive))
        return toStored(path.mid(base.size()));
    return path;
}

} // namespace Paths
