#pragma once

class QWidget;

namespace browser {

// Asks the window manager to leave the window out of the task bar. Only X11
// has a standard way to ask (the _NET_WM_STATE_SKIP_TASKBAR state); on other
// platforms, and where the library was built without XCB, this does nothing.
// Returns whether the request was made.
bool KeepOutOfTaskBar(QWidget* window);

} // namespace browser
