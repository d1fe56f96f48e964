#pragma once

// The windows of the base data, registered against the main window's actions.
namespace Basedata {
void registerWindows();
}
