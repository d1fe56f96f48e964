#include "Redemption.h"

#include "Udjwin.h"
#include "Umain.h"
#include "Uwdws.h"

namespace Redemption {

void registerWindows() {
    TFmain::registerOpener(QStringLiteral("at_win_mana"), [] {
        if (!Fdjwin)
            Fdjwin = new TFdjwin(Fmain);
        Fmain->ShowChildForm(Fdjwin);
    });
    TFmain::registerOpener(QStringLiteral("at_wdows"), [] {
        if (!Fwdws)
            Fwdws = new TFwdws(Fmain);
        Fmain->ShowChildForm(Fwdws);
    });
}

} // namespace Redemption
