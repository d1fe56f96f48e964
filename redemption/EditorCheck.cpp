#include "EditorCheck.h"

#include "Catalogue.h"
#include "Prompt.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

EditorCheck::EditorCheck(QLineEdit* editor, Check check)
    : QObject(editor), editor_(editor), check_(std::move(check)) {
    connect(editor, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    editor->installEventFilter(this);
}

bool EditorCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::FocusOut) {
        // Leaving for another control checks; a box or another window taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            validate();
    }
    return QObject::eventFilter(watched, event);
}

void EditorCheck::validate() {
    if (!typed_ || !editor_)
        return;
    typed_ = false;
    refused_ = false;
    const QString error = check_(editor_->text());
    if (error.isEmpty())
        return;
    refused_ = true;
    const int refusal = ++refusals_;
    QTimer::singleShot(0, this, [this, refusal] {
        if (refusal == refusals_)
            refused_ = false;
    });
    editor_->setFocus();
    Prompt::messageBox(error, CatalogueText(QStringLiteral("011")), Prompt::WarningOk);
}

bool EditorCheck::takeRefusal() {
    const bool refused = refused_;
    refused_ = false;
    return refused;
}
