#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Query;
class QueryField;
class QWidget;

// Writes a text into a field of the current row as a typed value: an empty text clears a
// numeric field, a numeric field refuses a text that is no number (AppError).
void setFieldText(Query* query, const QString& fieldName, const QString& text);

// Binds an editor of an edit panel to a field of a query: the editor shows the field's
// value on the current row; typing puts the row into editing and the typed text is
// written into the row when the editor is left or when updateRecord() is called (the
// list window calls it before it posts). Supported editors: QLineEdit, QPlainTextEdit,
// QCheckBox and QComboBox (an editable combo box writes its text; a non-editable one
// writes the item data of the chosen item, or its text when it has none).
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(Query* query, const QString& fieldName, QWidget* editor);

    QWidget* editor() const { return editor_; }
    const QString& fieldName() const { return fieldName_; }

    // Shows the current row's value (drops a typed change not yet written).
    void refresh();
    // Writes a typed change into the row.
    void updateRecord();
    bool isModified() const { return modified_; }
    // While paused the editor does not follow the query's moves and changes (a run of many
    // rows written without the edit panel); resuming shows the current row once.
    void setPaused(bool paused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userChanged();
    QString editorText() const;

    Query* query_;
    QString fieldName_;
    QPointer<QWidget> editor_;
    bool modified_ = false;
    bool showing_ = false;
    bool paused_ = false;
};
