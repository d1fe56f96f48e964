#pragma once

#include "MainSettings.h"
#include "Umain.h"

// Changes the main window's settings as `change` says, the others kept.
template <typename Change>
void changeMainSettings(Change change) {
    MainSettings settings = Fmain->settings();
    change(settings);
    Fmain->setSettings(settings);
}
