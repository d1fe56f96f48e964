#include "ConfirmCode.h"

#include "Projects.h"
#include "Prompt.h"
#include "Updata.h"

bool ConfirmCode() {
    const QString code = Projects::makeConfirmCode();
    QString answer;
    if (!Prompt::inputQuery(Fdata->GetMsg(QStringLiteral("013")),
                            Fdata->FormatMsg(QStringLiteral("0016"), {code}), &answer) ||
        answer.isEmpty())
        return false;
    if (!Projects::confirmCodeMatches(code, answer)) {
        Fdata->MsgBox(QStringLiteral("0017"), QStringLiteral("010"), Prompt::WarningOk);
        return false;
    }
    return true;
}
