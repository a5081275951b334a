#pragma once

class QMenu;
class QWidget;

// Fills mnuHelp with Contents, Search ..., Web Site ... and About, wired to
// their commands. mainWindow owns the message boxes and gives the caption
// of the no-help message.
void BuildHelpMenu(QMenu* mnuHelp, QWidget* mainWindow);
