#include "TextLimit.h"

#include <QLineEdit>

// The widget part of the length limits, kept apart so that the rules build without widgets.
namespace TextLimit {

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
