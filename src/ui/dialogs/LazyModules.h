#pragma once

#include <QString>

class QWidget;

// The browser window and the help viewer live in libraries of their own
// (QtWebEngine and Qt Help are costly to load) that are loaded on first use.

// A new, independent frmBrowser with StartingAddress set, not yet shown;
// nullptr with *error set when the browser library cannot be loaded.
QWidget* CreateBrowserWindow(const QString& startingAddress, QString* error = nullptr);
