#pragma once

// The X server as the tst_x11_* tests look at it and act on it from
// outside: windows of any process by their properties, and input as a
// user gives it (through the XTEST extension), on the connection of the
// test's own application (the xcb platform).

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

namespace test_support {

// The test application's connection; null off the xcb platform.
xcb_connection_t* XConnection();
xcb_window_t RootWindow();
xcb_atom_t Atom(const char* name);
// The property's value, whole.
QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
// _NET_WM_STATE's atoms.
QList<xcb_atom_t> States(xcb_window_t window);
// _NET_WM_NAME, the title a window gives itself.
QString Title(xcb_window_t window);

// The windows on the screen (mapped, under a window manager's frames
// too) whose _NET_WM_PID is processId, in the order of the window tree.
QList<xcb_window_t> MappedWindowsOf(qint64 processId);
// The first of them titled title; 0 when there is none.
xcb_window_t MappedWindowOf(qint64 processId, const QString& title);
// The window manager's active window (_NET_ACTIVE_WINDOW).
xcb_window_t ActiveWindow();
// Where the window is on the screen.
QRect ScreenGeometry(xcb_window_t window);

// Input as the user gives it: a key pressed and let go (by its keysym),
// a click of the left button at a place on the screen.
void PressKey(xcb_keysym_t keysym);
void ClickAt(QPoint onScreen);
// What a window's close box does: asks it, through WM_DELETE_WINDOW.
void AskToClose(xcb_window_t window);
// What a pick in the task bar does: asks the window manager to make the
// window the active one (a window of another process than the active
// one's is not given the focus by itself).
void Activate(xcb_window_t window);

} // namespace test_support
