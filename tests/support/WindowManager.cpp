/*
 * Runs openbox as a child process for as long as a test needs a window manager. Starting counts as
 * done only when the root window announces a manager, since a running process may not manage
 * windows yet.
 */
#include "support/WindowManager.h"

#include <QStandardPaths>
#include <QTest>

namespace test_support {

// A failed QVERIFY returns from this method only; the calling test goes on unless it checks for
// the failure.
void WindowManager::start()
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QVERIFY2(!openbox.isEmpty(), "openbox is missing (scripts/deps.sh installs it)");
    m_process.setProgram(openbox);
    m_process.setArguments({ QStringLiteral("--sm-disable") });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    QVERIFY(m_process.waitForStarted());
    // It manages windows once it names its check window on the root.
    const auto managing = [] {
        QProcess xprop;
        xprop.start(
            QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
        return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id #");
    };
    QTRY_VERIFY_WITH_TIMEOUT(managing(), 30000);
}

// Asks politely first and kills after five seconds; the last wait collects the ended process.
void WindowManager::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace test_support
