#pragma once

#include <QList>

class QWidget;

// The program's open windows in the order in which they were opened, the
// main window first. A window is in the list from RegisterOpenWindow until
// it is destroyed.
void RegisterOpenWindow(QWidget* window);
QList<QWidget*> OpenWindows();

// Closes every open window but the first, newest first (the main window's
// unload step). False when a window refused (the user kept it open for
// its downloads); the others close all the same.
bool CloseOtherWindows();

// Set while the program ends on a termination signal: windows close
// without asking anything, since a question would hold the end.
void SetClosingWithoutQuestions(bool withoutQuestions);
bool ClosingWithoutQuestions();
