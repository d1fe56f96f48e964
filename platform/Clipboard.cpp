#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Clipboard {

QString windowsLineEnds(const QString& text) {
    if (text.contains(QLatin1String("\r\n")))
        return text;
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

QString text() {
    return windowsLineEnds(QGuiApplication::clipboard()->text());
}

} // namespace Clipboard
