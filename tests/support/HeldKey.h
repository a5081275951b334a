#pragma once

// A key held down on the keyboard, as the window system delivers it.

#include <QObject>
#include <QTimer>

namespace test_support {

// The key's press at once, then repeats auto-repeated presses interval
// milliseconds apart, each after an auto-repeated release (as X11 sends
// them), then its release. Each goes through the window system's way in to
// the window that has the keyboard at that moment, as a keyboard's would,
// and from a timer, so that it goes on inside a dialog's own event loop.
// Return and Enter carry "\r", Space " "; the keypad's Enter its modifier.
class HeldKey : public QObject
{
public:
    HeldKey(Qt::Key key, int repeats, int interval = 20, QObject* parent = nullptr);

    bool released() const { return m_left < 0; }

private:
    void next();
    void send(bool press, bool repeat) const;

    Qt::Key m_key;
    int m_left;
    QTimer m_timer;
};

} // namespace test_support
