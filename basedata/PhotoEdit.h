#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;
class Query;

// A photo's file name with two buttons: "+" (the default) chooses a picture, "-" removes
// it. The name is read-only here; it shows the field's value on the current row.
class PhotoEdit : public QWidget {
    Q_OBJECT
public:
    explicit PhotoEdit(QWidget* parent = nullptr);

    QLineEdit* text() const { return text_; }
    QToolButton* addButton() const { return add_; }
    QToolButton* removeButton() const { return remove_; }

    // Shows `fieldName` of the query's current row, following the query.
    void bind(Query* query, const QString& fieldName);
    void refresh();

signals:
    // The button's index: 0 "+", 1 "-".
    void buttonClicked(int index);

protected:
    // Ctrl+Enter in the name presses the default button "+".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* text_;
    QToolButton* add_;
    QToolButton* remove_;
    Query* query_ = nullptr;
    QString fieldName_;
};
