#include "FindSql.h"

#include "Errors.h"

namespace FindSql {

const QStringList& operators() {
    static const QStringList list{QStringLiteral("="),  QStringLiteral("<>"),   QStringLiteral(">="),
                                  QStringLiteral("<="), QStringLiteral("Like"), QStringLiteral("Not Like")};
    return list;
}

Statement build(const QString& selectText, const QList<Condition>& ticked, const QString& projectColumn,
                const QString& projectKey, const QString& orderText) {
    Statement out;
    QStringList conditions;
    for (const Condition& c : ticked) {
        if (!operators().contains(c.op))
            throw AppError(QStringLiteral("Unknown find operator \"%1\".").arg(c.op));
        QString value = c.value.trimmed();
        if (c.op == QLatin1String("Like"))
            value = QLatin1Char('%') + value + QLatin1Char('%');
        conditions << QLatin1Char(' ') + c.column + QLatin1Char(' ') + c.op + QStringLiteral(" ?");
        QVariant bound = value;
        if (c.numeric && !c.op.endsWith(QLatin1String("Like"))) {
            bool isInt = false;
            const qlonglong i = value.toLongLong(&isInt);
            bool isReal = false;
            const double d = value.toDouble(&isReal);
            if (isInt)
                bound = i;
            else if (isReal)
                bound = d;
        }
        out.params << bound;
    }
    QString where = conditions.join(QStringLiteral(" and "));
    if (!where.isEmpty())
        where += QStringLiteral(" and ");
    out.sql = selectText + QStringLiteral(" where ") + where + QLatin1Char(' ') + projectColumn +
              QStringLiteral("=?") + orderText;
    out.params << projectKey;
    return out;
}

} // namespace FindSql
