#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;

// The validation of a line editor in an edit panel: when the focus leaves the editor after
// its text was typed, the check runs on the typed text. The check may rewrite the
// editor's text (the stored form replaces the typed one). A check that refuses the value
// answers the refusal's text: the editor takes the focus back, the text is shown in a box
// (caption "011", warning icon), and the refusal stands until the event loop goes on, so
// that a save whose focus change ran the check stops there without a second box.
//
// Install it after the editor's FieldLink: it then runs before the link writes the
// editor's text into the row.
class EditorCheck : public QObject {
    Q_OBJECT
public:
    // Answers the refusal's text, or an empty text when the value is accepted.
    using Check = std::function<QString(const QString& typed)>;

    EditorCheck(QLineEdit* editor, Check check);

    // Runs the check now when the text was typed since the last check.
    void validate();
    // Whether a check refused its value since the event loop last went on; asking forgets
    // the refusal.
    bool takeRefusal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> editor_;
    Check check_;
    bool typed_ = false;
    bool refused_ = false;
    int refusals_ = 0;
};
