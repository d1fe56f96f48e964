#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// The rows of a list's statement beyond what its window holds. A list window reads at most
// its cap of rows; its footer's totals and its export read the whole statement through
// these, with the window's own filter of the rows given as an SQL condition.
namespace ListTotals {

// A footer summary as SQL: a count of the rows that meet `condition` (every row when it is
// empty) or the sum of `field`.
struct Summary {
    enum Kind { Count, Sum };
    Kind kind = Count;
    QString field;
    QString condition;
};

// "select count(*), <one value per summary> from (<sql>)": the first value counts every
// row of the statement, each next one a summary over the rows that meet `rowCondition`.
QString totalsSql(const QString& sql, const QString& rowCondition, const QList<Summary>& summaries);

// Runs totalsSql; the values in its order.
QList<double> totals(const QString& connection, const QString& sql, const QVariantList& params,
                     const QString& rowCondition, const QList<Summary>& summaries);

// The statement's rows that meet `rowCondition`, in the statement's order (the statement
// itself when there is no condition).
QString rowsSql(const QString& sql, const QString& rowCondition);

} // namespace ListTotals
