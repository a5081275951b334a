#pragma once

#include <QList>

class QWidget;

// The program's open windows in the order in which they were opened, the
// main window first. A window is in the list from RegisterOpenWindow until
// it is destroyed.
void RegisterOpenWindow(QWidget* window);
QList<QWidget*> OpenWindows();

// Closes every open window but the first, newest first (the main window's
// unload step).
void CloseOtherWindows();
