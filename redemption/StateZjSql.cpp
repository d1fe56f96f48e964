#include "StateZjSql.h"

#include "Sql.h"

namespace StateZjSql {
namespace {

const QString listColumns =
    QStringLiteral("pn_file, ct_team, pn_num, pn_verify, pn_tel, pn_remark, state, ct_sort");

// The three arms of the statement's union, by the participants each one selects.
enum class ParticipantsWith { ATeam, NoTeam, AnUnknownTeam };

// The columns of state_zj for a participant p, with the team's columns from the team t,
// or empty. Without a team they are p.pn_team, itself NULL in that arm, rather than a
// NULL constant: SQLite then sees them fixed by the condition on the index and takes the
// rows in number order without sorting them.
QString armColumns(ParticipantsWith arm) {
    const QString team = arm == ParticipantsWith::ATeam    ? QStringLiteral("t.ct_team")
                         : arm == ParticipantsWith::NoTeam ? QStringLiteral("p.pn_team")
                                                           : QStringLiteral("null");
    const QString sort = arm == ParticipantsWith::ATeam ? QStringLiteral("t.ct_sort") : team;
    const QString key = arm == ParticipantsWith::ATeam ? QStringLiteral("t.ct_index") : team;
    const QString row = arm == ParticipantsWith::ATeam ? QStringLiteral("t.rowid") : team;
    return QStringLiteral("p.pn_file, %1 as ct_team, p.pn_num, p.pn_verify, p.pn_tel, p.pn_remark, "
                          "case when exists (select 1 from win_rut w where w.jw_file = p.pn_file and "
                          "w.jw_num = p.pn_num) then 'Y' end as state, %2 as ct_sort, %3 as team_key, "
                          "%4 as team_row")
        .arg(team, sort, key, row);
}

} // namespace

Statement plain(const QString& project) {
    return {QStringLiteral("select * from state_zj where pn_file=? order by ct_sort,pn_num"), {project}};
}

Statement indexed(const QString& project) {
    // Three arms, each delivered in the list's order and merged by SQLite: the teams with
    // their participants, the participants without a team, and those whose team is not
    // among the project's teams (found by stepping through the distinct team keys on the
    // index). The last two have no sort key and come first, as in the view. The team's row
    // id in the order tells SQLite that each team is one row even though a sort key may be
    // NULL, so it takes each team's participants in number order from the index.
    const QString sql =
        QStringLiteral("select ") + listColumns + QStringLiteral(" from (select ") +
        armColumns(ParticipantsWith::ATeam) +
        QStringLiteral(
            " from psnteam t cross join psnperson p on p.pn_file = t.ct_file and p.pn_team = t.ct_index "
            "where t.ct_file = ? "
            "union all select ") +
        armColumns(ParticipantsWith::NoTeam) +
        QStringLiteral(" from psnperson p where p.pn_file = ? and p.pn_team is null "
                       "union all select ") +
        armColumns(ParticipantsWith::AnUnknownTeam) +
        QStringLiteral(" from (with recursive k(v) as (select (select min(pn_team) from psnperson where "
                       "pn_file = ?) union all select (select min(pn_team) from psnperson where pn_file = ? "
                       "and pn_team > k.v) from k where k.v is not null) select v from k where v is not null "
                       "and not exists (select 1 from psnteam t where t.ct_file = ? and t.ct_index = k.v)) o "
                       "join psnperson p on p.pn_file = ? and p.pn_team = o.v "
                       "order by ct_sort, team_key, team_row, pn_num)");
    return {sql, {project, project, project, project, project, project}};
}

bool teamOrderHolds(const QString& connection, const QString& project) {
    return Sql::scalar(
               connection,
               QStringLiteral("select count(*) = 0 from psnteam where ct_file = ? and (ct_sort is null "
                              "or exists (select 1 from psnteam u where u.ct_file = psnteam.ct_file and "
                              "u.ct_sort = psnteam.ct_sort and u.ct_index <> psnteam.ct_index))"),
               {project})
        .toBool();
}

Statement forProject(const QString& connection, const QString& project) {
    return teamOrderHolds(connection, project) ? indexed(project) : plain(project);
}

} // namespace StateZjSql
