/*
 * Watches an X screen for the first drawing in a newly started program's window. open() connects
 * and asks for notice of the root's child windows, reset() discards what came before, and wait()
 * then puts a damage object on each window created and returns once the first one mapped reports
 * damage. open() has to succeed before the other two are called, since both use its connection.
 */
#include "bench/FirstDrawing.h"

#include <xcb/damage.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>

FirstDrawing::~FirstDrawing()
{
    // A failed xcb_connect still returns an object that must be disconnected, so this covers a
    // failed open() too.
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool FirstDrawing::open()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return false;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return false;
    // The server assigns extension event numbers at run time, so wait() compares against this sum.
    m_damageNotify = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
    auto* version = xcb_damage_query_version_reply(m_connection,
        xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    if (!version)
        return false;
    std::free(version);
    // Every window made and mapped on the screen is told of.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    return true;
}

void FirstDrawing::reset()
{
    // A round trip: everything the server had to say so far has come.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
    // Zero means no window mapped yet; wait() fills it once, so later windows don't replace it.
    m_firstMapped = 0;
}

bool FirstDrawing::wait(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Drained before polling: events xcb has already queued would not make the descriptor
        // readable.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const uint8_t type = event->response_type & 0x7f;
            bool drawn = false;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                // The damage is never subtracted, so this level reports a window's first drawing
                // only.
                xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                    XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                // Unflushed, the request could sit in the buffer while the program draws.
                xcb_flush(m_connection);
            } else if (type == XCB_MAP_NOTIFY) {
                if (!m_firstMapped)
                    m_firstMapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            } else if (type == m_damageNotify) {
                const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                drawn = m_firstMapped && damaged->drawable == m_firstMapped;
            }
            std::free(event);
            if (drawn)
                return true;
        }
        if (xcb_connection_has_error(m_connection))
            return false;
        // Rounds down: 0.9 ms left counts as 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}
