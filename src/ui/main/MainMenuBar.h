#pragma once

#include <functional>

class QMainWindow;
class frmDefault;

// The main window's menu bar: the blank entries, "E&xit" (mnuFileExit_1)
// on the bar itself, and the Help menu mnuHelp. The defaults entry shows
// the dialog that defaultDialog gives; without one it does nothing.
void BuildMainMenuBar(QMainWindow& window, std::function<frmDefault*()> defaultDialog = {});
