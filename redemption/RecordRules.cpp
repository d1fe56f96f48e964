#include "RecordRules.h"

#include "Redeem.h"
#include "Sql.h"

#include <QSqlQuery>

namespace RecordRules {

namespace {

Prize toPrize(const PrizeInfo& p) {
    return Prize{p.level, p.caption, p.qty, p.remark};
}

} // namespace

Winner validWinner(const QString& connection, const QString& itemfile, const QString& typed) {
    const Redeem rules(connection, itemfile);
    const Redeem::Winner w = rules.validWinner(typed);
    Winner out;
    if (!w.found)
        return out;
    out.found = true;
    out.number = w.number;
    out.level = w.level;
    out.prize = toPrize(rules.prizeOfLevel(w.level));
    return out;
}

Prize prizeOfLevel(const QString& connection, const QString& itemfile, const QString& level) {
    return toPrize(Redeem(connection, itemfile).prizeOfLevel(level));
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
