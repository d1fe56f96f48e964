#pragma once

#include <QString>
#include <QVariantList>

// The statement of the winning-status list over a project: the rows of state_zj ordered by
// team sort key, then number. When the sort keys of the project's teams are set and differ
// from each other, the rows are read team by team along the indexes, so that SQLite stops
// after the rows shown instead of sorting the whole project; otherwise the plain statement
// over the view is used. Both give the same rows in the same order.
namespace StateZjSql {

struct Statement {
    QString sql;
    QVariantList params;
};

// The plain statement over the view.
Statement plain(const QString& project);
// The statement read along the indexes; its order is the list's only while teamOrderHolds().
Statement indexed(const QString& project);
// True when every team of the project has a sort key and no two share one.
bool teamOrderHolds(const QString& connection, const QString& project);
// The statement for the project as it stands now.
Statement forProject(const QString& connection, const QString& project);

} // namespace StateZjSql
