#include "TextLimit.h"

#include <QLineEdit>

namespace TextLimit {

QString left(const QString& text, qsizetype units) {
    if (units >= text.size())
        return text;
    if (units <= 0)
        return QString();
    if (text.at(units - 1).isHighSurrogate() && text.at(units).isLowSurrogate())
        --units;
    return text.left(units);
}

bool hasLoneSurrogate(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

QString withoutLoneSurrogates(const QString& text) {
    if (!hasLoneSurrogate(text))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate()) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        }
    }
    return out;
}

void guard(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        if (!hasLoneSurrogate(text))
            return;
        // The half-character sits just before the cursor after an insert; count the units
        // removed before it to keep the cursor where it was.
        const int cursor = edit->cursorPosition();
        const int removedBefore =
            static_cast<int>(text.left(cursor).size() - withoutLoneSurrogates(text.left(cursor)).size());
        edit->setText(withoutLoneSurrogates(text));
        edit->setCursorPosition(cursor - removedBefore);
    });
}

} // namespace TextLimit
