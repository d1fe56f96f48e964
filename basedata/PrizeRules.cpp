#include "PrizeRules.h"

#include "Catalogue.h"
#include "Errors.h"

namespace PrizeRules {

namespace {

// A whole number from a stored or pasted value; an empty value is null.
QVariant wholeNumber(const QVariant& value, const QString& label) {
    if (value.isNull())
        return QVariant();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw AppError(CatalogueText(QStringLiteral("0103"), {text, label}));
    return n;
}

} // namespace

QString countSql() {
    return QStringLiteral("select count(*) as tc from jianpin where jx_file=?");
}

QString nextKey(qint64 storedCount) {
    return QLatin1Char('A') + QStringLiteral("%1").arg(storedCount + 1, 2, 10, QLatin1Char('0'));
}

int atLeastOne(int value) {
    return value <= 0 ? 1 : value;
}

Draws draws(int qty, int per) {
    if (per == 0)
        throw AppError(CatalogueText(QStringLiteral("0105")));
    Draws d;
    d.count = qty / per;
    const int mod = qty % per;
    if (mod != 0) {
        d.count += 1;
        d.mod = mod;
    }
    return d;
}

Counts edited(int typed, const QVariant& other, bool otherIsPer) {
    Counts c;
    bool ok = false;
    const int stored = other.isNull() ? 0 : other.toString().trimmed().toInt(&ok);
    if (otherIsPer) {
        c.qty = atLeastOne(typed);
        c.per = atLeastOne(ok ? stored : 0);
    } else {
        c.per = atLeastOne(typed);
        c.qty = ok ? stored : 0;
    }
    c.draws = draws(c.qty, c.per);
    return c;
}

Pasted pasted(const QVariant& qty, const QVariant& per, const QString& qtyLabel, const QString& perLabel) {
    Pasted p;
    p.qty = wholeNumber(qty, qtyLabel);
    const QVariant perValue = wholeNumber(per, perLabel);
    if (perValue.isNull() || perValue.toInt() == 0)
        throw AppError(CatalogueText(QStringLiteral("0104"), {perLabel}));
    p.per = perValue.toInt();
    p.draws = draws(p.qty.isNull() ? 0 : p.qty.toInt(), p.per);
    return p;
}

} // namespace PrizeRules
