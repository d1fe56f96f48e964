#pragma once

#include "FindSql.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The find panel of a list window ("panfind"): up to four condition rows (operator "qryfN",
// value "qryvN", tick box "qrycN"; a value typed or emptied ticks or unticks its row) and the
// buttons "btnfindok" and "btnfindno", which the panel announces. find() builds the statement
// from the ticked rows and announces it; the window runs it.
class FindPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 4;

    explicit FindPanel(QWidget* parent);

    // The list's statement: "select * from psnteam ", its project column and its order.
    void setStatement(const QString& selectText, const QString& projectColumn, const QString& orderText);
    // Condition row n (1 to 4); its label is named "labqry" + n. A fifth row is ignored.
    void addRow(const QString& caption, const QString& column, const QStringList& operators,
                const QString& defaultOperator, bool numeric);
    // The statement of the ticked rows over the project's rows (AppError for an operator
    // outside the list).
    FindSql::Statement statement(const QString& project) const;
    // Builds the statement and announces it.
    void find(const QString& project);
    // The value of condition row n (1 to 4), as if typed.
    void setValue(int n, const QString& text);
    // The editors' tab order: operator and value of each row, then the buttons.
    void setTabOrder();

signals:
    void okClicked();
    void cancelClicked();
    void findRequested(const FindSql::Statement& statement);

private:
    // The row's tick follows whether its value is empty.
    void tickFollows(int row);

    QPushButton* btnfindok = nullptr;
    QPushButton* btnfindno = nullptr;
    QList<QComboBox*> qryf;
    QList<QLineEdit*> qryv;
    QList<QCheckBox*> qryc;
    QGridLayout* rows_ = nullptr;
    QList<QLabel*> labels_;
    QStringList columns_;
    QList<bool> numeric_;
    QString selectText_;
    QString projectColumn_;
    QString orderText_;
};
