/*
 * Sets the X11 state that keeps a window out of the task bar, in one of two ways depending on
 * whether the window is mapped. Before mapping, the state's atom is appended to the window's own
 * property unless it is already listed; afterwards a client message goes to the root window. Both
 * atoms are looked up first, and each lookup waits for the X server's answer.
 */
#include "ui/browser/TaskBar.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef VENTORIUM_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace browser {

#ifdef VENTORIUM_HAVE_XCB
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed request gives no reply and becomes XCB_ATOM_NONE, on which KeepOutOfTaskBar gives
    // up.
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool HasState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state, xcb_atom_t wanted)
{
    // Reads at most 64 atoms and leaves the property in place.
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    bool found = false;
    // A window without the property answers with format 0: not found.
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The length is in bytes, four to an atom: 12 bytes hold 3 atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    // atoms points into reply, so this must come after the loop.
    std::free(reply);
    return found;
}

} // namespace
#endif

bool KeepOutOfTaskBar(QWidget* window)
{
#ifdef VENTORIUM_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (!window->testAttribute(Qt::WA_Mapped)) {
        // Before the window is mapped the state is a property; Qt keeps the
        // states it does not manage itself when it maps the window.
        if (!HasState(connection, id, state, skipTaskBar))
            xcb_change_property(
                connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
    } else {
        // A mapped window asks the window manager through the root window.
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1; // add
        // data32[2], a second state to change, stays zero: none.
        message.data.data32[1] = skipTaskBar;
        message.data.data32[3] = 1; // a normal application
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_send_event(connection, 0, screen->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&message));
    }
    // xcb buffers requests; without the flush this one could wait there until something else sends
    // it.
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}

} // namespace browser
