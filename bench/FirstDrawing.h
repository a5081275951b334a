#pragma once

// The first drawing of a program's window, seen from outside through the X
// server's DAMAGE extension: a damage object on every window made on the
// screen, and the first report of drawing on the first window mapped.

#include <xcb/xcb.h>

class FirstDrawing
{
public:
    FirstDrawing() = default;
    ~FirstDrawing();
    FirstDrawing(const FirstDrawing&) = delete;
    FirstDrawing& operator=(const FirstDrawing&) = delete;

    // Connects to $DISPLAY; false without a server or its DAMAGE extension.
    bool open();
    // Forgets the windows seen so far: call before starting the program.
    void reset();
    // Waits for the first drawing on the first window mapped since reset;
    // false when none came within timeoutMs.
    bool wait(int timeoutMs);

private:
    xcb_connection_t* m_connection = nullptr;
    uint8_t m_damageNotify = 0;
    xcb_window_t m_firstMapped = 0;
};
