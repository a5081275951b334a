#pragma once

class QMainWindow;

// The main window's menu bar: the blank entries, "E&xit" (mnuFileExit_1)
// on the bar itself, and the Help menu mnuHelp.
void BuildMainMenuBar(QMainWindow& window);
