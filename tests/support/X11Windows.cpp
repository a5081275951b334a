/*
 * Talks to the X server through xcb on the Qt application's own connection. Queries send a request
 * and block for its reply, and a missing reply becomes an empty or zero result; input and client
 * messages are queued and then flushed. Windows are found by walking down from the root and
 * reading their properties. XConnection may return null, but the other functions use its result
 * unchecked, so the application must already run on the xcb platform.
 */
#include "support/X11Windows.h"

#include <QGuiApplication>

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace test_support {

namespace {

// xcb hands out replies in malloc'ed memory, so they are released with std::free, not delete.
template<typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> Owned<Reply> Own(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

// Depth first, which gives found the order of the tree. A window with the process id ends the
// descent even when it is not viewable. The root has depth 0, so windows at depth 3 are still
// tested but their children are not.
void Walk(xcb_window_t window, int depth, qint64 processId, QList<xcb_window_t>* found)
{
    xcb_connection_t* connection = XConnection();
    const QByteArray pid = Property(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    // The size test comes before the read: a window without the property yields no bytes.
    if (pid.size() == 4 && *reinterpret_cast<const quint32*>(pid.constData()) == quint32(processId)) {
        const auto attributes = Own(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found->append(window);
        return;
    }
    // Client windows lie at most inside a frame or two of the manager's.
    if (depth >= 3)
        return;
    const auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        Walk(children[i], depth + 1, processId, found);
}

xcb_keycode_t KeyCodeOf(xcb_keysym_t keysym)
{
    xcb_connection_t* connection = XConnection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both ends count: codes 8 to 255 make 248 rows.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping = Own(xcb_get_keyboard_mapping_reply(connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // One row per key code: with 7 keysyms a code, row 2, column 1 is entry 15. The first match
    // wins in whichever shift column it stands; the modifier it would need is not reported.
    for (int code = 0; code < count; ++code) {
        for (int column = 0; column < perCode; ++column) {
            if (keysyms[code * perCode + column] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + code);
        }
    }
    return 0;
}

// A client message of type about window, sent to to (the window itself, or
// the root for the window manager).
void SendClientMessage(
    xcb_window_t to, xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    // data32 has room for five words; those not given stay zero from the initializer.
    std::copy(data.begin(), data.end(), message.data.data32);
    // With an empty mask the event goes to the client that created the window; the substructure
    // masks reach the window manager listening on the root.
    const uint32_t mask = to == window
        ? XCB_EVENT_MASK_NO_EVENT
        : XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_send_event(XConnection(), 0, to, mask, reinterpret_cast<const char*>(&message));
    xcb_flush(XConnection());
}

// Only queues the event; the callers flush once their sequence is complete.
void Fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0)
{
    xcb_connection_t* connection = XConnection();
    xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, RootWindow(), x, y, 0);
}

} // namespace

xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow()
{
    // The iterator stands on the first screen, the only one considered.
    return xcb_setup_roots_iterator(xcb_get_setup(XConnection())).data->root;
}

xcb_atom_t Atom(const char* name)
{
    xcb_connection_t* connection = XConnection();
    // The 0 lets the server create an unknown name, so XCB_ATOM_NONE means that the reply failed.
    const auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_connection_t* connection = XConnection();
    // The length counts 32-bit units, so 1 << 24 allows 64 MiB. The first 0 leaves the property in
    // place.
    const auto reply = Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 24), nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
        xcb_get_property_value_length(reply.get()));
}

QList<xcb_atom_t> States(xcb_window_t window)
{
    const QByteArray value = Property(window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    QList<xcb_atom_t> states;
    // Four bytes an atom: 12 bytes give three.
    for (qsizetype at = 0; at + 4 <= value.size(); at += 4)
        states.append(*reinterpret_cast<const quint32*>(value.constData() + at));
    return states;
}

QString Title(xcb_window_t window)
{
    return QString::fromUtf8(Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING")));
}

QList<xcb_window_t> MappedWindowsOf(qint64 processId)
{
    QList<xcb_window_t> found;
    if (processId > 0)
        Walk(RootWindow(), 0, processId, &found);
    return found;
}

xcb_window_t MappedWindowOf(qint64 processId, const QString& title)
{
    for (const xcb_window_t window : MappedWindowsOf(processId)) {
        if (Title(window) == title)
            return window;
    }
    return 0;
}

xcb_window_t ActiveWindow()
{
    const QByteArray value = Property(RootWindow(), Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return value.size() == 4 ? *reinterpret_cast<const quint32*>(value.constData()) : 0;
}

QRect ScreenGeometry(xcb_window_t window)
{
    xcb_connection_t* connection = XConnection();
    const auto geometry
        = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // Geometry is relative to the parent, perhaps a manager's frame, so the window's own corner is
    // translated to the root and only the size is taken from geometry.
    const auto place = Own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, RootWindow(), 0, 0), nullptr));
    if (!geometry || !place)
        return {};
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

void PressKey(xcb_keysym_t keysym)
{
    const xcb_keycode_t code = KeyCodeOf(keysym);
    Fake(XCB_KEY_PRESS, code);
    Fake(XCB_KEY_RELEASE, code);
    xcb_flush(XConnection());
}

void ClickAt(QPoint onScreen)
{
    // Detail 0 makes the coordinates absolute. The pointer has to move first, as the button events
    // carry no place of their own.
    Fake(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(onScreen.x()), static_cast<int16_t>(onScreen.y()));
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
    xcb_flush(XConnection());
}

void Activate(xcb_window_t window)
{
    // 2: asked by a pager, on the user's behalf.
    SendClientMessage(RootWindow(), window, Atom("_NET_ACTIVE_WINDOW"), { 2, XCB_CURRENT_TIME });
}

void AskToClose(xcb_window_t window)
{
    SendClientMessage(window, window, Atom("WM_PROTOCOLS"), { Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME });
}

} // namespace test_support
