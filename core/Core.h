#pragma once

// The windows and actions of the core, registered against the main window's actions.
namespace Core {
void registerWindows();
}
