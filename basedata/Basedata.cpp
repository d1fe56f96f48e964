#include "Basedata.h"

#include "Ujianpin.h"
#include "Umain.h"
#include "Unumbar.h"
#include "Upsnmd.h"
#include "Upsnteam.h"
#include "Uwinlead.h"

#include <memory>

namespace Basedata {

void registerWindows() {
    TFmain::registerOpener(QStringLiteral("at_base_team"), childWindowOpener(&Fpsnteam));
    TFmain::registerOpener(QStringLiteral("at_base_mingdan"), childWindowOpener(&Fpsnmd));
    TFmain::registerOpener(QStringLiteral("at_base_jjianxian"), childWindowOpener(&Fjianpin));
    TFmain::registerOpener(QStringLiteral("at_win_lead"), [] {
        // Shown modally over the main window and freed afterwards.
        Fwinlead = new TFwinlead(Fmain);
        Fwinlead->exec();
        delete Fwinlead;
        Fwinlead = nullptr;
    });
    // The coupon dialog exists only while it is shown.
    TFmain::registerOpener(QStringLiteral("at_base_barcode"), [] {
        std::unique_ptr<TFnumbar> dialog(new TFnumbar(Fmain));
        Fnumbar = dialog.get();
        dialog->exec();
    });
}

} // namespace Basedata
