/*
 * Plays a key's press, auto-repeats and release into the focused window, paced by a timer and
 * counted down in m_left.
 */
#include "support/HeldKey.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>

namespace test_support {

HeldKey::HeldKey(Qt::Key key, int repeats, int interval, QObject* parent)
    : QObject(parent)
    , m_key(key)
    , m_left(repeats)
{
    send(true, false);
    connect(&m_timer, &QTimer::timeout, this, &HeldKey::next);
    m_timer.start(interval);
}

void HeldKey::next()
{
    if (m_left > 0) {
        send(false, true);
        send(true, true);
    } else if (m_left == 0) {
        send(false, false);
        m_timer.stop();
    }
    // With repeats 2, the ticks see m_left at 2, 1 and 0, the last sending the release. This final
    // step to -1 is what makes released() true.
    --m_left;
}

void HeldKey::send(bool press, bool repeat) const
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        return;
    const QString text = m_key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    const Qt::KeyboardModifiers modifiers = m_key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    qt_handleKeyEvent(window, press ? QEvent::KeyPress : QEvent::KeyRelease, m_key, modifiers, text, repeat);
}

} // namespace test_support
