/*
 * Keeps one list of guarded window pointers for the whole process, in order of registration.
 * Entries whose window is gone are dropped on the next registration or when a destroyed signal
 * arrives, and readers skip null ones in between.
 */
#include "shell/OpenWindows.h"

#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& Registry()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void DropDestroyed()
{
    Registry().removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
}

} // namespace

void RegisterOpenWindow(QWidget* window)
{
    if (!window)
        return;
    DropDestroyed();
    if (Registry().contains(window))
        return;
    Registry().append(window);
    // Qt clears guarded pointers before it emits destroyed, so the entry already reads null here.
    QObject::connect(window, &QObject::destroyed, window, [] { DropDestroyed(); });
}

QList<QWidget*> OpenWindows()
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : Registry()) {
        if (window)
            windows.append(window.data());
    }
    return windows;
}

bool CloseOtherWindows()
{
    // The list as it stands now: a window closed here may close or open
    // others, and those changes must not shift which window comes next.
    const QList<QPointer<QWidget>> windows = [] {
        QList<QPointer<QWidget>> live;
        for (QWidget* window : OpenWindows())
            live.append(window);
        return live;
    }();
    bool allClosed = true;
    // Stops at 1, so the oldest live window stays open: of three windows, index 2 is closed, then
    // 1.
    for (qsizetype i = windows.size() - 1; i >= 1; --i) {
        // A window destroyed by an earlier close reads null and does not count as a refusal.
        if (QWidget* window = windows[i].data(); window && !window->close())
            allClosed = false;
    }
    return allClosed;
}

namespace {
bool g_closingWithoutQuestions = false;
} // namespace

void SetClosingWithoutQuestions(bool withoutQuestions)
{
    g_closingWithoutQuestions = withoutQuestions;
}

bool ClosingWithoutQuestions()
{
    return g_closingWithoutQuestions;
}
