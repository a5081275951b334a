/*
 * Records close requests through an event filter, and offers a window whose answer to such a
 * request a test can choose.
 */
#include "support/WindowProbes.h"

#include <QCloseEvent>
#include <QEvent>

namespace test_support {

void CloseLog::watch(QWidget* window)
{
    window->installEventFilter(this);
}

void CloseLog::watch(const QList<QWidget*>& windows)
{
    for (QWidget* window : windows)
        watch(window);
}

bool CloseLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        closed.append(watched->objectName());
        closedWindows.append(watched);
        if (onClose)
            onClose(watched);
    }
    // False passes the event on, so a window that refuses is logged too.
    return false;
}

ProbeWindow::ProbeWindow(const QString& name, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(name);
}

void ProbeWindow::closeEvent(QCloseEvent* event)
{
    // Runs before refuse is read, so the callback can still decide the outcome.
    if (whileClosing)
        whileClosing();
    if (refuse)
        event->ignore();
    else
        event->accept();
}

} // namespace test_support
