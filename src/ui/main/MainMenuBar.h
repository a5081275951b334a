#pragma once

#include <functional>

class QMainWindow;
class frmDefault;

namespace wizard {

// What the Requests menu's entries do; an entry without one does nothing.
struct RequestsCommands
{
    std::function<void()> history; // "&History..."
    std::function<void()> openEngineFiles; // "&Open Engine Files..."
};

// The main window's menu bar: the Requests menu mnuRequests at its left
// end, the blank entries, "E&xit" (mnuFileExit_1) on the bar itself, and
// the Help menu mnuHelp. The defaults entry shows the dialog that
// defaultDialog gives; without one it does nothing.
void BuildMainMenuBar(
    QMainWindow& window, std::function<frmDefault*()> defaultDialog = {}, RequestsCommands requests = {});

} // namespace wizard
