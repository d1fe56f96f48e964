/*
 * Builds the SQL that reads a list's whole statement beyond its cap, by wrapping the statement as
 * a subquery. `totalsSql` selects one count of every row plus one value per footer summary, and
 * `totals` runs it and returns the values in that order. `rowsSql` narrows the statement to the
 * window's SQL row filter.
 */
#include "ListTotals.h"

#include "Sql.h"

#include <QStringList>

namespace ListTotals {
namespace {

// The statement as a subquery: without a closing semicolon.
QString inner(const QString& sql) {
    QString out = sql.trimmed();
    // "select * from t ;;" becomes "select * from t", because a semicolon inside the subquery's
    // parentheses would break the outer statement.
    while (out.endsWith(QLatin1Char(';')))
        out = out.chopped(1).trimmed();
    return out;
}

// The conditions that are given, joined by "and" (empty when none is).
QString allOf(const QStringList& conditions) {
    QStringList given;
    for (const QString& c : conditions)
        if (!c.isEmpty())
            given << QLatin1Char('(') + c + QLatin1Char(')');
    return given.join(QStringLiteral(" and "));
}

} // namespace

QString totalsSql(const QString& sql, const QString& rowCondition, const QList<Summary>& summaries) {
    QString out = QStringLiteral("select count(*)");
    for (const Summary& s : summaries) {
        if (s.kind == Summary::Sum) {
            // The field is quoted as an identifier, with any embedded double quote doubled.
            const QString value = QLatin1Char('"') +
                                  QString(s.field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                  QLatin1Char('"');
            // The SQLite `total()` aggregate gives 0.0 for no rows instead of null. A `case` with
            // no `else` yields null for rows outside the condition, and the aggregate skips those
            // nulls.
            out +=
                rowCondition.isEmpty()
                    ? QStringLiteral(", total(%1)").arg(value)
                    : QStringLiteral(", total(case when %1 then %2 end)").arg(allOf({rowCondition}), value);
            continue;
        }
        const QString condition = allOf({rowCondition, s.condition});
        out += condition.isEmpty() ? QStringLiteral(", count(*)")
                                   : QStringLiteral(", count(case when %1 then 1 end)").arg(condition);
    }
    // The leading `count(*)` carries no condition, so it counts every row of the statement.
    return out + QStringLiteral(" from (") + inner(sql) + QLatin1Char(')');
}

QList<double> totals(const QString& connection, const QString& sql, const QVariantList& params,
                     const QString& rowCondition, const QList<Summary>& summaries) {
    QSqlQuery q = Sql::run(connection, totalsSql(sql, rowCondition, summaries), params);
    QList<double> out;
    // A single result row is read for summaries.size() + 1 values. With no result row the list
    // stays empty, and its `value()` lookups then read 0.
    if (q.next())
        for (int i = 0; i <= summaries.size(); ++i)
            out << q.value(i).toDouble();
    return out;
}

QString rowsSql(const QString& sql, const QString& rowCondition) {
    if (rowCondition.isEmpty())
        return sql;
    return QStringLiteral("select * from (") + inner(sql) + QStringLiteral(") where ") +
           allOf({rowCondition});
}

} // namespace ListTotals
