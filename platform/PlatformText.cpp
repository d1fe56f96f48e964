#include "PlatformText.h"

#include "Catalogue.h"
#include "Errors.h"
#include "Format.h"

namespace PlatformText {
namespace {

QString filledFallback(QString fallback, const QStringList& args) {
    for (const QString& a : args)
        fallback = fallback.arg(a);
    return fallback;
}

FormLocalizer& formLocalizer() {
    static FormLocalizer l;
    return l;
}

} // namespace

void setFormLocalizer(FormLocalizer localize) {
    formLocalizer() = std::move(localize);
}

void localizeForm(QWidget* window) {
    if (formLocalizer())
        formLocalizer()(window);
}

QString text(const char* code, const QString& fallback, const QStringList& args) {
    const QString key = QLatin1String(code);
    if (const Catalogue* catalogue = Catalogue::program()) {
        const QString pattern = catalogue->GetMsg(key);
        if (!pattern.isEmpty() && pattern != key) {
            try {
                return Format(pattern, args);
            } catch (const FormatError&) {
                // A catalogue text that does not fit its values: the values still show.
            }
        }
    }
    return filledFallback(fallback, args);
}

} // namespace PlatformText
