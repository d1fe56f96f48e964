#pragma once

class QWidget;

// Lets a window follow the mouse while it is dragged by `handle` (a panel, a picture or the
// window's own background) with the left button held, as by its title bar: the window
// system moves it until the button is released.
void enableDragMove(QWidget* handle);
