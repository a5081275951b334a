#pragma once

// The entry points of the two libraries the program loads on first use.
// The loader (shell/LazyModules.cpp) and the libraries that define them
// both compile these declarations, so their types cannot drift apart.

#include <QtGlobal>

class HelpViewerWindow;
class QString;
class QWidget;

extern "C" {
// A new, independent frmBrowser with StartingAddress set, not yet shown.
// It deletes itself when closed.
Q_DECL_EXPORT QWidget* VentoriumCreateBrowserWindow(const QString* startingAddress);
// A new help viewer on the Qt help collection collectionFile, not yet
// shown. It deletes itself when closed.
Q_DECL_EXPORT HelpViewerWindow* VentoriumCreateHelpViewer(const QString* collectionFile);
}

namespace lazy_modules {

// The entry points by symbol. The libraries' file names come from their
// targets (VENTORIUM_BROWSER_LIBRARY and VENTORIUM_HELPVIEWER_LIBRARY).
inline constexpr char kBrowserEntry[] = "VentoriumCreateBrowserWindow";
using BrowserEntry = decltype(&VentoriumCreateBrowserWindow);

inline constexpr char kHelpViewerEntry[] = "VentoriumCreateHelpViewer";
using HelpViewerEntry = decltype(&VentoriumCreateHelpViewer);

} // namespace lazy_modules
