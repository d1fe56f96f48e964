#include "TextEffectDialog.h"

#include "Prompt.h"

#include <QList>
#include <QQueue>

namespace {

struct EffectScript {
    QQueue<std::pair<bool, TextEffectSettings>> answers; // accepted?, effect
    QList<TextEffectSettings> asked;
};

EffectScript& effectScript() {
    static EffectScript s;
    return s;
}

} // namespace

bool runTextEffectDialog(QWidget* parent, TextEffectSettings& effect, QFont* font) {
    Q_UNUSED(parent);
    Q_UNUSED(font);
    if (Prompt::isScripted()) {
        effectScript().asked.append(effect);
        if (effectScript().answers.isEmpty())
            return false;
        const auto [accepted, chosen] = effectScript().answers.dequeue();
        if (accepted)
            effect = chosen;
        return accepted;
    }
    // The interactive dialog comes with the notice's text effects.
    return false;
}

void setNextTextEffect(const TextEffectSettings& effect) {
    effectScript().answers.enqueue({true, effect});
}
void setNextTextEffectCancel() {
    effectScript().answers.enqueue({false, TextEffectSettings()});
}
const QList<TextEffectSettings>& textEffectsAsked() {
    return effectScript().asked;
}
void clearTextEffectScript() {
    effectScript().answers.clear();
    effectScript().asked.clear();
}
