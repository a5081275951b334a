#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The browser window and the help viewer live in libraries of their own
// (QtWebEngine and Qt Help are costly to load) that are loaded on first use.

// A new, independent frmBrowser with StartingAddress set, not yet shown;
// nullptr with *error set when the browser library cannot be loaded.
QWidget* CreateBrowserWindow(const QString& startingAddress, QString* error = nullptr);

// Where a help viewer opens: its contents, or its keyword index with an
// empty keyword.
enum class HelpViewerPage { Contents = 0, Index = 1 };

// A new help viewer on the Qt help collection collectionFile, at page, not
// yet shown; nullptr with *error set when the help library cannot be
// loaded. A collection that cannot be opened is reported by the viewer.
QWidget* CreateHelpViewer(const QString& collectionFile, HelpViewerPage page, QString* error = nullptr);
// The same, with the library looked for in folders only.
QWidget* CreateHelpViewer(
    const QString& collectionFile, HelpViewerPage page, const QStringList& folders, QString* error);

// Where the libraries are looked for, in order: the program's own folder,
// the folder of the library that holds this code, and ../lib/ventorium
// beside the program's folder.
QStringList LazyModuleFolders();
