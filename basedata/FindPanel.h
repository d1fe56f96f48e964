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

// The find panel of a list window: up to four condition rows (operator, value, tick box;
// typing a value ticks its row) and the buttons "查詢" and "放棄". OK builds the find
// statement from the ticked rows and announces it; the window runs it.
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
    // The row's tick follows whether its value is empty.
    void tickFollows(int row);
    // The editors' tab order: operator and value of each row, then the buttons.
    void setTabOrder();

    QPushButton* btnfindok = nullptr;
    QPushButton* btnfindno = nullptr;
    QList<QComboBox*> qryf;
    QList<QLineEdit*> qryv;
    QList<QCheckBox*> qryc;

signals:
    void findRequested(const FindSql::Statement& statement);

private:
    QGridLayout* rows_ = nullptr;
    QList<QLabel*> labels_;
    QStringList columns_;
    QList<bool> numeric_;
    QString selectText_;
    QString projectColumn_;
    QString orderText_;
};
