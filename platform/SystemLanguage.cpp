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
    // Windows' language identifiers of the Chinese locales; only 1028 and 2052 name the
    // program's two versions, Hong Kong, Singapore and Macau keep their own identifiers.
    static const struct {
        const char* name;
        int id;
    } table[] = {
        {"zh_TW", Traditional}, {"zh_CN", Simplified}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124},
    };
    for (const auto& entry : table)
        if (name == QLatin1String(entry.name))
            return entry.id;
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

QString programLanguage(const QString& stored) {
    return stored.trimmed().compare(QLatin1String("big5"), Qt::CaseInsensitive) == 0 ? QStringLiteral("big5")
                                                                                     : QStringLiteral("gb");
}

} // namespace SystemLanguage
