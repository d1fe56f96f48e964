#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statement of a list window's find panel.
//
// Each ticked condition row gives " column operator ?" with its value bound: the trimmed
// text, wrapped in "%" when the operator is exactly "Like" ("Not Like" is not wrapped),
// bound as a number for a numeric column when it reads as one. The conditions are joined
// by " and ", " and " follows the last, and the project condition " column=?" ends the
// where clause: select text + " where " + conditions + project condition + order text.
// With no ticked row only the project condition remains. A quote in a value is just a
// character of the value.
namespace FindSql {

struct Condition {
    QString column;
    QString op; // one of operators()
    QString value;
    bool numeric = false;
};

struct Statement {
    QString sql;
    QVariantList params;
};

// The fixed list of operators a find row may use.
const QStringList& operators();

// Throws AppError for an operator outside the fixed list.
Statement build(const QString& selectText, const QList<Condition>& ticked, const QString& projectColumn,
                const QString& projectKey, const QString& orderText);

} // namespace FindSql
