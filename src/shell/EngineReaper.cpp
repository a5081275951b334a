/*
 * Hands out the shared reaper and lists the process ids it still watches.
 */
#include "shell/EngineReaper.h"

#include <QCoreApplication>
#include <QPointer>

EngineReaper* EngineReaper::instance()
{
    // Turns null when the application object deletes the reaper, so no dangling pointer is
    // returned.
    static QPointer<EngineReaper> reaper;
    if (!reaper)
        reaper = new EngineReaper(QCoreApplication::instance());
    return reaper;
}

QList<long long> EngineReaper::watched() const
{
    QList<long long> ids;
    for (const auto& entry : m_watches)
        ids.append(entry.first);
    return ids;
}
