#include "Core.h"

#include "ItemActions.h"
#include "SubtitleStrip.h"
#include "Ucjhelp.h"
#include "Udbbackup.h"
#include "Ulanguage.h"
#include "Umain.h"
#include "Usetup.h"
#include "Ustop.h"
#include "Usubtitle.h"
#include "Usysabout.h"
#include "Uuser.h"

namespace Core {

void registerWindows() {
    // --- projects ---
    TFmain::registerOpener(QStringLiteral("at_file_itemnew"), [] { at_file_itemnewExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_itemedt"), [] { at_file_itemedtExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_itemmag"), [] { at_file_itemmagExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_help_clear"), [] { at_help_clearExecute(Fmain); });
    // --- settings, users, language, subtitles ---
    TFmain::registerOpener(QStringLiteral("at_file_setup"), [] { at_file_setupExecute(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_user"), [] { RunUserDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_language"), [] { RunLanguageDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_subtitle"), [] { RunSubtitleDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_subtitleopen"), [] { Fmain->subtitles()->SwitchSubtitles(); });
    // --- help, backup, the screen lock and the end ---
    TFmain::registerOpener(QStringLiteral("at_help_use"), [] { RunHelpWindow(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_help_about"), [] { RunAboutDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_help_backup"), [] { RunBackupDialog(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_stop"), [] { RunScreenLock(Fmain); });
    TFmain::registerOpener(QStringLiteral("at_file_exit"), [] { Fmain->close(); });
}

} // namespace Core
