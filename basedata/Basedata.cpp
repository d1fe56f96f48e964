#include "Basedata.h"

#include "Umain.h"
#include "Upsnmd.h"
#include "Upsnteam.h"

namespace Basedata {

void registerWindows() {
    TFmain::registerOpener(QStringLiteral("at_base_team"), [] {
        if (!Fpsnteam)
            Fpsnteam = new TFpsnteam(Fmain);
        Fmain->ShowChildForm(Fpsnteam);
    });
    TFmain::registerOpener(QStringLiteral("at_base_mingdan"), [] {
        if (!Fpsnmd)
            Fpsnmd = new TFpsnmd(Fmain);
        Fmain->ShowChildForm(Fpsnmd);
    });
}

} // namespace Basedata
