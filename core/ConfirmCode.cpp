#include "ConfirmCode.h"

#include "Catalogue.h"
#include "MsgBox.h"
#include "Projects.h"
#include "Prompt.h"

bool ConfirmCode() {
    const QString code = Projects::makeConfirmCode();
    QString answer;
    if (!Prompt::inputQuery(CatalogueText(QStringLiteral("013")),
                            CatalogueText(QStringLiteral("0016"), {code}), &answer) ||
        answer.isEmpty())
        return false;
    if (!Projects::confirmCodeMatches(code, answer)) {
        MsgBox(QStringLiteral("0017"), QStringLiteral("010"), Prompt::WarningOk);
        return false;
    }
    return true;
}
