#include "VerifyRule.h"

bool verifyCodeRequired(const QString& verifyvalue, const QString& number) {
    if (verifyvalue == QLatin1String("*"))
        return true;
    if (verifyvalue.isEmpty())
        return false;
    // The items are the pieces that a ";" ends, with one ";" added at the end: "A;B"
    // gives A and B, "A;" gives A and the empty item. Whatever follows the last ";"
    // of the extended text is empty and is not an item.
    const QString rule = verifyvalue + QLatin1Char(';');
    qsizetype start = 0;
    for (qsizetype end = rule.indexOf(QLatin1Char(';')); end >= 0;
         end = rule.indexOf(QLatin1Char(';'), start)) {
        const QStringView item = QStringView(rule).mid(start, end - start);
        if (QStringView(number).left(item.size()) == item)
            return true;
        start = end + 1;
    }
    return false;
}
