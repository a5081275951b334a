/*
 * Collects ended child processes without blocking, each by its own id, so that the exit statuses
 * of other children are left alone. watch() keeps an entry for each process, with a notifier on a
 * pidfd where one can be had, whose signal leads to collect(). Entries without a descriptor wait
 * for collectEnded(), which watch() and the destructor run over the whole map.
 */
#include "shell/EngineReaper.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int OpenProcessDescriptor(long long processId)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0));
#else
    (void)processId;
    errno = ENOSYS;
    return -1;
#endif
}

// True when the process has been collected or is no child of ours (nothing
// left to wait for).
bool CollectIfEnded(long long processId)
{
    for (;;) {
        const pid_t result = waitpid(static_cast<pid_t>(processId), nullptr, WNOHANG);
        if (result < 0 && errno == EINTR)
            continue;
        // 0 means the process still runs. Its own id means it was collected just now, and -1, as
        // with ECHILD, that there is no such child.
        return result != 0;
    }
}

} // namespace

struct EngineReaper::Watch
{
    int descriptor = -1; // pidfd, closes with the watch (O_CLOEXEC already)
    QSocketNotifier* notifier = nullptr;

    ~Watch()
    {
        // Off before the descriptor closes, so that the event loop does not watch a closed one.
        // Deleted later because collect() runs inside this notifier's own signal.
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

EngineReaper::EngineReaper(QObject* parent, Notice notice)
    : QObject(parent)
    , m_notice(notice)
{ }

EngineReaper::~EngineReaper()
{
    collectEnded();
}

void EngineReaper::watch(long long processId)
{
    collectEnded();
    auto watch = std::make_unique<Watch>();
    if (m_notice == Notice::ProcessDescriptor)
        watch->descriptor = OpenProcessDescriptor(processId);
    if (watch->descriptor >= 0) {
        watch->notifier = new QSocketNotifier(watch->descriptor, QSocketNotifier::Read, this);
        connect(
            watch->notifier, &QSocketNotifier::activated, this, [this, processId] { collect(processId); });
    }
    m_watches[processId] = std::move(watch);
}

void EngineReaper::collect(long long processId)
{
    if (!CollectIfEnded(processId))
        return;
    m_watches.erase(processId);
    emit collected(processId);
}

void EngineReaper::collectEnded()
{
    QList<long long> ended;
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (CollectIfEnded(it->first)) {
            ended.append(it->first);
            it = m_watches.erase(it);
        } else {
            ++it;
        }
    }
    // Emitted once the walk is over: a slot that calls watch() would change the map under the
    // iterator.
    for (const long long processId : ended)
        emit collected(processId);
}
