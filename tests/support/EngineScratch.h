#pragma once

// The fixture of the tests that start engines: a folder of the test
// function's own to hold the working directory, and at its end the check
// that every engine it started has ended and been collected.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace test_support {

// Waits until this process has no child left, none running and none a
// zombie; fails the test after timeoutMs.
void WaitForNoChildProcesses(int timeoutMs = 10000);

class EngineScratch
{
public:
    // In init(): a new folder; fails the test where it cannot be made.
    void enter();
    // In cleanup(): the engines waited for, then the folder removed.
    void leave();

    QString path() const { return m_base->path(); }
    // The working directory, made by the test where it wants one.
    QString workdir() const { return m_base->filePath(QStringLiteral("ventorium")); }

private:
    std::unique_ptr<QTemporaryDir> m_base;
};

} // namespace test_support
