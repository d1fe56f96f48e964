#include "ItemActions.h"

#include "ProjectPanel.h"
#include "Projects.h"
#include "Prompt.h"
#include "Ucjhelp.h"
#include "Udbbackup.h"
#include "Uitemmana.h"
#include "Ulanguage.h"
#include "Umain.h"
#include "Updata.h"
#include "Usetup.h"
#include "Usubtitle.h"
#include "Usysabout.h"
#include "Uuser.h"

#include <QAction>
#include <QDate>

#include <memory>

QString actionCaption(TFmain* main, const QString& name, const QString& fallback) {
    if (QAction* action = main->action(name))
        return action->text();
    return fallback;
}

void at_file_itemnewExecute(TFmain* main) {
    if (!Fdata->isAdmin()) {
        Fdata->MsgBox(QStringLiteral("0008"), QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
    if (Fdata->MsgBox(QStringLiteral("0015"), QStringLiteral("011"), Prompt::QuestionYesNoDefNo) !=
        Prompt::IdYes)
        return;
    const QString key = Projects::nextKey(TFdata::ado, QDate::currentDate());
    TProjectPanel* panel = main->panitem();
    panel->fillNew(key);
    panel->showHosted(actionCaption(main, QStringLiteral("at_file_itemnew"), QStringLiteral("項目新建")));
}

void at_file_itemedtExecute(TFmain* main) {
    if (!Fdata->isAdmin()) {
        Fdata->MsgBox(QStringLiteral("0008"), QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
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
    if (!Fdata->isAdmin()) {
        Fdata->MsgBox(QStringLiteral("0008"), QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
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

void registerProjectActions() {
    TFmain::registerOpener(QStringLiteral("at_file_itemnew"), [] { at_file_itemnewExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_itemedt"), [] { at_file_itemedtExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_itemmag"), [] { at_file_itemmagExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_help_clear"), [] { at_help_clearExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_setup"), [] { at_file_setupExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_user"), [] { RunUserDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_language"), [] { RunLanguageDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_help_use"), [] { RunHelpWindow(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_help_about"), [] { RunAboutDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_help_backup"), [] { RunBackupDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_subtitle"), [] { RunSubtitleDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_subtitleopen"), [] { Fmain->SwitchSubtitles(); });
}
