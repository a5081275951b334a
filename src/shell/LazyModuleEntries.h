#pragma once

// The entry point of the library the program loads on first use. The
// loader (shell/LazyModules.cpp) and the library that defines it both
// compile this declaration, so their types cannot drift apart.

#include <QtGlobal>

class HelpViewerWindow;
class QString;

extern "C" {
// A new help viewer on the Qt help collection collectionFile, not yet
// shown. It deletes itself when closed.
Q_DECL_EXPORT HelpViewerWindow* VentoriumCreateHelpViewer(const QString* collectionFile);
}

namespace lazy_modules {

// The entry point by symbol. The library's file name comes from its
// target (VENTORIUM_HELPVIEWER_LIBRARY).
inline constexpr char kHelpViewerEntry[] = "VentoriumCreateHelpViewer";
using HelpViewerEntry = decltype(&VentoriumCreateHelpViewer);

} // namespace lazy_modules
