#include "ItemActions.h"

#include "ProjectPanel.h"
#include "Projects.h"
#include "Prompt.h"
#include "Uitemmana.h"
#include "Umain.h"
#include "Updata.h"

#include <QAction>
#include <QDate>

#include <memory>

QString actionCaption(TFmain* main, const QString& name, const QString& fallback) {
    if (QAction* action = main->action(name))
        return action->text();
    return fallback;
}

void at_file_itemnewExecute(TFmain* main) {
    if (Fdata->MsgBox(QStringLiteral("0015"), QStringLiteral("011"), Prompt::QuestionYesNoDefNo) !=
        Prompt::IdYes)
        return;
    const QString key = Projects::nextKey(TFdata::ado, QDate::currentDate());
    TProjectPanel* panel = main->panitem();
    panel->fillNew(key);
    panel->showHosted(actionCaption(main, QStringLiteral("at_file_itemnew"), QStringLiteral("項目新建")));
}

void at_file_itemedtExecute(TFmain* main) {
    // Without a current project there are no properties to edit.
    if (!Fdata->qy_dj_item->isActive() || Fdata->qy_dj_item->isEmpty())
        return;
    TProjectPanel* panel = main->panitem();
    panel->fillEdit();
    panel->showHosted(actionCaption(main, QStringLiteral("at_file_itemedt"), QStringLiteral("項目屬性")));
}

void at_file_itemmagExecute(TFmain* main) {
    if (!Fdata->qy_itemmana->isActive())
        Fdata->qy_itemmana->open();
    std::unique_ptr<TFitemmana> dialog(new TFitemmana(main));
    Fitemmana = dialog.get();
    const int result = dialog->exec();
    dialog.reset(); // frees it and empties Fitemmana
    if (result == QDialog::Accepted)
        Fdata->setCurrentProject(Fdata->itemfile);
}

void at_help_clearExecute(TFmain*) {
    if (!ConfirmCode())
        return;
    const QString warning = Fdata->GetMsg(QStringLiteral("0085")) + QLatin1Char('\n') +
                            Fdata->GetMsg(QStringLiteral("0086")) + QLatin1Char('\n') +
                            Fdata->GetMsg(QStringLiteral("0087"));
    if (Prompt::messageBox(warning, Fdata->GetMsg(QStringLiteral("010")), Prompt::WarningYesNoDefNo) !=
        Prompt::IdYes)
        return;
    // Both deletions or neither; a failure reaches the error box after the rollback.
    Projects::clearData(TFdata::ado, Fdata->itemfile);
}
