#include "Redemption.h"

#include "Udjwin.h"
#include "Umain.h"

namespace Redemption {

void registerWindows() {
    TFmain::registerOpener(QStringLiteral("at_win_mana"), [] {
        if (!Fdjwin)
            Fdjwin = new TFdjwin(Fmain);
        Fmain->ShowChildForm(Fdjwin);
    });
}

} // namespace Redemption
