#pragma once

// The windows of redemption and display, registered against the main window's actions.
namespace Redemption {
void registerWindows();
}
