// The entry point through which the program creates browser windows once
// it has loaded this library.

#include "shell/LazyModuleEntries.h"
#include "ui/browser/frmBrowser.h"

QWidget* VentoriumCreateBrowserWindow(const QString* startingAddress)
{
    // Owned by itself: it deletes itself when closed.
    auto* window = new frmBrowser();
    window->setStartingAddress(*startingAddress);
    return window;
}
