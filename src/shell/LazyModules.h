#pragma once

#include <QString>
#include <QStringList>

class HelpViewerWindow;

// The help viewer lives in a library of its own (Qt Help is costly to
// load) that is loaded on first use. (The browser windows live in a
// process of their own: shell/BrowserProcess.h.)

// A new help viewer on the Qt help collection collectionFile, not yet
// shown; nullptr with *error set when the help library cannot be loaded
// from any of folders. A collection that cannot be opened is reported by
// the viewer.
HelpViewerWindow* CreateHelpViewer(const QString& collectionFile, const QStringList& folders, QString* error);

// Where the libraries are looked for, in order: the program's own folder,
// the folder of the library that holds this code, and ../lib/ventorium
// beside the program's folder.
QStringList LazyModuleFolders();
