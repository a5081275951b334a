#pragma once

#include <QString>
#include <QStringList>

class HelpViewerWindow;
class QWidget;

// The browser window and the help viewer live in libraries of their own
// (QtWebEngine and Qt Help are costly to load) that are loaded on first use.

// A new, independent frmBrowser with StartingAddress set, not yet shown;
// nullptr with *error set when the browser library cannot be loaded.
QWidget* CreateBrowserWindow(const QString& startingAddress, QString* error = nullptr);

// A new help viewer on the Qt help collection collectionFile, not yet
// shown; nullptr with *error set when the help library cannot be loaded
// from any of folders. A collection that cannot be opened is reported by
// the viewer.
HelpViewerWindow* CreateHelpViewer(const QString& collectionFile, const QStringList& folders, QString* error);

// Where the libraries are looked for, in order: the program's own folder,
// the folder of the library that holds this code, and ../lib/ventorium
// beside the program's folder.
QStringList LazyModuleFolders();
