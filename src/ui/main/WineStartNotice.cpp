/*
 * Swaps a label's text for a notice while a started process runs, then restores the text read at
 * construction. Whichever comes first, EngineReaper reporting that process or the single-shot
 * timer, calls end().
 */
#include "ui/main/WineStartNotice.h"

#include "shell/EngineReaper.h"

#include <QDir>
#include <QLabel>

namespace wizard {

WineStartNotice::WineStartNotice(QLabel* panel, int longestMs, QObject* parent)
    : QObject(parent)
    , m_panel(panel)
    , m_restingText(panel->text())
{
    m_longest.setSingleShot(true);
    m_longest.setInterval(longestMs);
    connect(&m_longest, &QTimer::timeout, this, &WineStartNotice::end);
    // Other processes are collected too, and an earlier start may end after a later one has
    // replaced its notice; only the id last shown may end it.
    connect(EngineReaper::instance(), &EngineReaper::collected, this, [this](long long processId) {
        if (processId == m_processId)
            end();
    });
}

QString WineStartNotice::text(const QString& prefix, bool preparingPrefix)
{
    if (!preparingPrefix)
        return QStringLiteral("Starting the query engine through Wine...");
    return QStringLiteral(
        "Starting the query engine through Wine. Wine is preparing its folder %1 for its first use, "
        "which takes some seconds...")
        .arg(QDir::toNativeSeparators(prefix));
}

void WineStartNotice::show(long long processId, const QString& prefix, bool preparingPrefix)
{
    if (!m_panel)
        return;
    m_processId = processId;
    m_panel->setText(text(prefix, preparingPrefix));
    // Starting a running timer restarts it, so a later notice gets the full wait.
    m_longest.start();
}

void WineStartNotice::end()
{
    m_processId = 0;
    m_longest.stop();
    if (m_panel)
        m_panel->setText(m_restingText);
}

} // namespace wizard
