/*
 * Makes a temporary folder and, after waiting for child processes, removes it.
 */
#include "support/EngineScratch.h"

#include "support/ChildProcesses.h"
#include "support/TestSupport.h"

#include <QTest>

namespace test_support {

void WaitForNoChildProcesses(int timeoutMs)
{
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), timeoutMs);
}

void EngineScratch::enter()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
}

void EngineScratch::leave()
{
    // A timeout here returns only from the helper, so the folder still goes.
    WaitForNoChildProcesses();
    m_base.reset();
}

} // namespace test_support
