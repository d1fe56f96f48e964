#include "Redemption.h"

#include "NoticeControl.h"
#include "Udjmana.h"
#include "Udjwin.h"
#include "Umain.h"
#include "Ustatedj.h"
#include "Ustatezj.h"
#include "Uwdws.h"

namespace Redemption {

namespace {

// Opens the window of a global instance pointer, creating it on first use.
template <typename Form>
void showForm(Form** instance) {
    if (!*instance)
        *instance = new Form(Fmain);
    Fmain->ShowChildForm(*instance);
}

} // namespace

void registerWindows() {
    // --- winners and the redemption window ---
    // (The main window checks the rights of at_win_mana and at_wdows before it opens them.)
    TFmain::registerOpener(QStringLiteral("at_win_mana"), [] { showForm(&Fdjwin); });
    TFmain::registerOpener(QStringLiteral("at_wdows"), [] { showForm(&Fwdws); });
    // --- redemption records and the two status lists ---
    // (The main window checks the administrator right of at_djmana before it opens the window.)
    TFmain::registerOpener(QStringLiteral("at_djmana"), [] { showForm(&Fdjmana); });
    TFmain::registerOpener(QStringLiteral("at_statedj"), [] { showForm(&Fstatedj); });
    TFmain::registerOpener(QStringLiteral("at_statezj"), [] { showForm(&Fstatezj); });
    // --- end of redemption records and status lists ---
    // --- the notice and its sound ---
    TFmain::registerOpener(QStringLiteral("at_noticeopen"), [] { NoticeControl::at_noticeopenExecute(); });
    TFmain::registerOpener(QStringLiteral("at_noticeclose"), [] { NoticeControl::at_noticecloseExecute(); });
    TFmain::registerOpener(QStringLiteral("at_soundopen"), [] { NoticeControl::at_soundopenExecute(); });
    // --- end of the notice ---
}

} // namespace Redemption
