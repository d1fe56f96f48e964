#pragma once

#include <QKeyCombination>
#include <QList>

// The main window's actions as one table: each row gives an action its name, caption, key,
// menu, the right it needs and the navigator button that runs it. What an action runs is
// registered under its name by the program's start (TFmain::registerOpener), so adding a
// window is one row here and one registration.

// Who may run an action. A refused action shows its message (caption "010") and runs nothing.
enum class ActionRight {
    Anyone,
    Admin,      // the user "ADMIN"; refused with "0008"
    Redemption, // the redemption right; refused with "0059"
    Import,     // the import right; refused with "0063"
};

// Where an action stands in its menu.
enum class MenuPlace {
    Item,           // the next item
    AfterSeparator, // the next item, after a group separator
    KeyOnly,        // no item: the action acts through its key only
};

struct MainActionRow {
    const char* name;    // the action's object name
    const char* caption; // the design caption; the window texts may replace it
    QKeyCombination key; // none when empty
    const char* menu;    // the menu it belongs to, also its "category" property
    MenuPlace place = MenuPlace::Item;
    ActionRight right = ActionRight::Anyone;
    const char* button = nullptr; // the navigator button that runs it
    bool isSwitch = false;        // checkable; its check mark shows the state it switches
};

// A menu of the menu bar: its heading action (which does nothing) and the menu whose rows
// it lists.
struct MenuHeading {
    const char* name;
    const char* caption;
    const char* menu;
};

namespace MainActions {

// The rows in the order of the action list: a key runs the first action that has it.
const QList<MainActionRow>& rows();
// The menus in the order of the menu bar.
const QList<MenuHeading>& headings();

} // namespace MainActions
