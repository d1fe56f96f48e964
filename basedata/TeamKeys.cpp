#include "TeamKeys.h"

namespace TeamKeys {

QString maxNumericKeySql() {
    return QStringLiteral("select max(cast(ct_index as integer)) from psnteam where ct_file=?"
                          " and ct_index <> '' and ct_index not glob '*[^0-9]*'");
}

QString nextKey(const QVariant& numericMax) {
    if (numericMax.isNull() || !numericMax.isValid())
        return QStringLiteral("01");
    return sortText(static_cast<int>(numericMax.toLongLong() + 1));
}

QString sortText(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace TeamKeys
