#include "RecordRules.h"

#include "Sql.h"

#include <QSqlQuery>

namespace RecordRules {

Winner validWinner(const QString& connection, const QString& itemfile, const QString& typed) {
    Winner out;
    QSqlQuery q =
        Sql::run(connection,
                 QStringLiteral("select jw_num, jw_level, jx_caption, jx_qty, jx_remark from win_jn "
                                "where jw_file=? and jw_num=? and jw_invalid<>?"),
                 {itemfile, typed.trimmed(), QStringLiteral("Y")});
    if (!q.next())
        return out;
    out.found = true;
    out.number = q.value(0).toString();
    out.level = q.value(1).toString();
    out.prize = Prize{out.level, q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
    return out;
}

Prize prizeOfLevel(const QString& connection, const QString& itemfile, const QString& level) {
    QSqlQuery q = Sql::run(connection,
                           QStringLiteral("select jx_level, jx_caption, jx_qty, jx_remark from jianpin "
                                          "where jx_file=? and jx_level=? order by jx_index limit 1"),
                           {itemfile, level});
    if (!q.next())
        return Prize{};
    return Prize{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

QVariant recordedIndex(const QString& connection, const QString& itemfile, const QString& number,
                       const QVariant& ownIndex) {
    QSqlQuery q = ownIndex.isNull()
                      ? Sql::run(connection,
                                 QStringLiteral("select dr_index from dj_rut where dr_file=? and dr_num=? "
                                                "order by dr_index limit 1"),
                                 {itemfile, number})
                      : Sql::run(connection,
                                 QStringLiteral("select dr_index from dj_rut where dr_file=? and dr_num=? "
                                                "and dr_index<>? order by dr_index limit 1"),
                                 {itemfile, number, ownIndex});
    if (!q.next())
        return QVariant();
    return q.value(0);
}

} // namespace RecordRules
