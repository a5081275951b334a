#pragma once

class QWidget;

// The main window's placement in the per-user settings store: application
// "Ventorium", section "Settings", keys MainLeft, MainTop, MainWidth and
// MainHeight, each the decimal text of a number of twips. A stored size
// too small to work in counts as damaged: the window gets the first run's
// placement.
void RestoreWindowPlacement(QWidget* window);
void SaveWindowPlacement(QWidget* window);
