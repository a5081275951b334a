#pragma once

// openbox on the test's own X display: without a window manager nobody
// carries out a window state (maximized, activated).

#include <QProcess>

namespace test_support {

class WindowManager
{
public:
    ~WindowManager() { stop(); }

    // Starts it and waits until it manages windows; fails the test where
    // it cannot.
    void start();
    void stop();

private:
    QProcess m_process;
};

} // namespace test_support
