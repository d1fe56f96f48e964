#include "SystemLanguage.h"

#include <QLocale>

namespace SystemLanguage {
namespace {
int overridden = -1;
}

int idOfLocale(const QString& localeName) {
    // "zh_TW.UTF-8", "zh-TW" and "zh_TW@euro" name the same locale.
    QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (name == QLatin1String("zh_TW") || name == QLatin1String("zh_HK"))
        return Traditional;
    if (name == QLatin1String("zh_CN") || name == QLatin1String("zh_SG"))
        return Simplified;
    return 0;
}

int id() {
    if (overridden >= 0)
        return overridden;
    return idOfLocale(QLocale::system().name());
}

void setForTests(int languageId) {
    overridden = languageId;
}

} // namespace SystemLanguage
