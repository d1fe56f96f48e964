#pragma once

// The program's start: the application, the data module, the main window, the login,
// then the message loop. `registerWindows` lets the program register the windows of
// the folders above the core against the main window's actions.
int mvdjMain(int argc, char** argv, void (*registerWindows)());
