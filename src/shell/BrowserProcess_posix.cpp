#include "shell/BrowserProcessPlatform.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void TieToThisProcess(QProcess& process)
{
    // In the child, between fork and exec: only calls safe there. The
    // signal comes when this process ends, however it ends; if it ended
    // before the signal was asked for, the child has another parent by now.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
}
