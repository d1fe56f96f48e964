#include "Subtitles.h"

namespace Subtitles {

int lineCount(const QString& text) {
    if (text.isEmpty())
        return 0;
    int lines = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            ++lines;
        }
    }
    // The last line counts unless the text ends with its line break.
    const QChar last = text.back();
    if (last != QLatin1Char('\n') && last != QLatin1Char('\r'))
        ++lines;
    return lines;
}

QString toStored(const QString& memoText) {
    QString text = toMemo(memoText);
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString toMemo(const QString& stored) {
    QString text = stored;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int nextPosition(int position, int labelWidth, int mainWidth) {
    position -= 10;
    if (position <= -labelWidth)
        position = mainWidth;
    return position;
}

} // namespace Subtitles
