#include "Basedata.h"

#include "Umain.h"
#include "Upsnteam.h"

namespace Basedata {

void registerWindows() {
    TFmain::registerOpener(QStringLiteral("at_base_team"), [] {
        if (!Fpsnteam)
            Fpsnteam = new TFpsnteam(Fmain);
        Fmain->ShowChildForm(Fpsnteam);
    });
}

} // namespace Basedata
