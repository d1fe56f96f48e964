#include "MainActions.h"

namespace MainActions {

namespace {

using P = MenuPlace;
using R = ActionRight;
constexpr QKeyCombination kNone{};

} // namespace

const QList<MainActionRow>& rows() {
    // name, caption, key, menu, place in the menu, right, navigator button, switch
    static const QList<MainActionRow> table = {
        {"at_file_itemnew", "項目新建", Qt::CTRL | Qt::Key_N, "file", P::Item, R::Admin},
        {"at_file_itemedt", "項目屬性", kNone, "file", P::Item, R::Admin, "btnotmsg"},
        {"at_file_itemmag", "項目管理", Qt::CTRL | Qt::Key_O, "file"},
        {"at_file_subtitle", "字幕設置", Qt::CTRL | Qt::Key_V, "file", P::AfterSeparator, R::Admin,
         "btnotsub"},
        {"at_file_setup", "參數設置", kNone, "file", P::Item, R::Admin, "btnotstp"},
        {"at_file_language", "語言切換", Qt::CTRL | Qt::Key_T, "file", P::AfterSeparator},
        {"at_file_user", "用戶管理", Qt::CTRL | Qt::Key_U, "file", P::Item, R::Admin},
        {"at_file_exit", "退出軟件", kNone, "file", P::AfterSeparator},
        // The help actions stand before the base data's: Ctrl+B, which both the backup and the
        // coupon dialog carry, runs the first action that has it, the backup.
        {"at_help_use", "軟件幫助", QKeyCombination(Qt::Key_F1), "help"},
        {"at_help_backup", "數據備份", Qt::CTRL | Qt::Key_B, "help", P::AfterSeparator, R::Admin},
        {"at_help_clear", "數據清除", kNone, "help", P::Item, R::Admin},
        {"at_help_about", "關於軟件", Qt::CTRL | Qt::Key_A, "help", P::AfterSeparator},
        {"at_base_barcode", "獎券設計", Qt::CTRL | Qt::Key_B, "base"},
        {"at_base_team", "名單組別", Qt::CTRL | Qt::Key_M, "base", P::AfterSeparator, R::Admin,
         "btnbaseteam"},
        {"at_base_mingdan", "名單資料", Qt::CTRL | Qt::Key_D, "base", P::Item, R::Admin, "btnbasemd"},
        {"at_base_jjianxian", "獎項資料", Qt::CTRL | Qt::Key_I, "base", P::AfterSeparator, R::Admin,
         "btnbasejx"},
        {"at_win_mana", "中獎資料", Qt::CTRL | Qt::Key_J, "base", P::AfterSeparator, R::Admin, "btnbasewin"},
        {"at_win_lead", "抽獎數據", Qt::CTRL | Qt::Key_L, "base", P::Item, R::Import},
        {"at_djmana", "兌獎資料", QKeyCombination(Qt::Key_F8), "Expiry", P::Item, R::Admin, "btndjmana"},
        {"at_wdows", "兌獎窗口", QKeyCombination(Qt::Key_F5), "Expiry", P::Item, R::Redemption, "btndjwdsw"},
        {"at_statedj", "兌獎狀況", QKeyCombination(Qt::Key_F11), "Expiry", P::AfterSeparator, R::Anyone,
         "btndjstate"},
        {"at_statezj", "中獎狀況", QKeyCombination(Qt::Key_F12), "Expiry", P::Item, R::Anyone,
         "btndjstatewin"},
        {"at_stop", "屏幕鎖定", QKeyCombination(Qt::Key_F9), "Expiry", P::AfterSeparator},
        {"at_noticeopen", "中獎通告", Qt::CTRL | Qt::Key_PageUp, "tools", P::Item, R::Anyone, "btnotnote"},
        {"at_noticeclose", "關閉通告", Qt::CTRL | Qt::Key_PageDown, "tools"},
        // Esc closes the notice while it is open.
        {"at_fullclose", "at_fullclose", QKeyCombination(Qt::Key_Escape), "tools", P::KeyOnly},
        {"at_soundopen", "打開聲音", Qt::CTRL | Qt::Key_H, "tools", P::AfterSeparator, R::Anyone, nullptr,
         true},
        {"at_subtitleopen", "顯示字幕", Qt::CTRL | Qt::Key_W, "tools", P::Item, R::Anyone, nullptr, true},
    };
    return table;
}

const QList<MenuHeading>& headings() {
    static const QList<MenuHeading> table = {
        {"at_list1", "&F 文件管理", "file"},   {"at_list2", "&B 基礎資料", "base"},
        {"at_list3", "&G 兌獎管理", "Expiry"}, {"at_list4", "&T 工  具", "tools"},
        {"at_list5", "&H 幫  助", "help"},
    };
    return table;
}

} // namespace MainActions
