#include "Redemption.h"

#include "NoticeControl.h"
#include "Udjmana.h"
#include "Udjwin.h"
#include "Umain.h"
#include "Ustatedj.h"
#include "Ustatezj.h"
#include "Uwdws.h"

namespace Redemption {

void registerWindows() {
    // --- winners, the redemption window, redemption records and the two status lists ---
    TFmain::registerOpener(QStringLiteral("at_win_mana"), childWindowOpener(&Fdjwin));
    TFmain::registerOpener(QStringLiteral("at_wdows"), childWindowOpener(&Fwdws));
    TFmain::registerOpener(QStringLiteral("at_djmana"), childWindowOpener(&Fdjmana));
    TFmain::registerOpener(QStringLiteral("at_statedj"), childWindowOpener(&Fstatedj));
    TFmain::registerOpener(QStringLiteral("at_statezj"), childWindowOpener(&Fstatezj));
    // --- the notice and its sound ---
    TFmain::registerOpener(QStringLiteral("at_noticeopen"), NoticeControl::at_noticeopenExecute);
    TFmain::registerOpener(QStringLiteral("at_noticeclose"), NoticeControl::at_noticecloseExecute);
    TFmain::registerOpener(QStringLiteral("at_fullclose"), NoticeControl::at_fullcloseExecute);
    TFmain::registerOpener(QStringLiteral("at_soundopen"), NoticeControl::at_soundopenExecute);
}

} // namespace Redemption
