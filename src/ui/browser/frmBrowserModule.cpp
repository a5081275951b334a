// The entry point through which the program creates browser windows once
// it has loaded this library.

#include "ui/browser/frmBrowser.h"

extern "C" Q_DECL_EXPORT QWidget* VentoriumCreateBrowserWindow(const QString* startingAddress)
{
    // Owned by itself: it deletes itself when closed.
    auto* window = new frmBrowser();
    window->setStartingAddress(*startingAddress);
    return window;
}
