#include "shell/EngineReaper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#ifndef _WIN32
#include <cerrno>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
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
        return result != 0;
    }
}
#endif

} // namespace

struct EngineReaper::Watch {
    int descriptor = -1; // pidfd, closes with the watch (O_CLOEXEC already)
    QSocketNotifier* notifier = nullptr;

    ~Watch()
    {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
#ifndef _WIN32
        if (descriptor >= 0)
            ::close(descriptor);
#endif
    }
};

EngineReaper::EngineReaper(QObject* parent, Notice notice)
    : QObject(parent)
    , m_notice(notice)
{
}

EngineReaper::~EngineReaper()
{
    collectEnded();
}

EngineReaper* EngineReaper::instance()
{
    static QPointer<EngineReaper> reaper;
    if (!reaper)
        reaper = new EngineReaper(QCoreApplication::instance());
    return reaper;
}

void EngineReaper::watch(long long processId)
{
#ifdef _WIN32
    Q_UNUSED(processId); // a Windows process leaves nothing behind to collect
#else
    collectEnded();
    auto watch = std::make_unique<Watch>();
    if (m_notice == Notice::ProcessDescriptor)
        watch->descriptor = OpenProcessDescriptor(processId);
    if (watch->descriptor >= 0) {
        watch->notifier = new QSocketNotifier(watch->descriptor, QSocketNotifier::Read, this);
        connect(watch->notifier, &QSocketNotifier::activated, this, [this, processId] { collect(processId); });
    }
    m_watches[processId] = std::move(watch);
#endif
}

QList<long long> EngineReaper::watched() const
{
    QList<long long> ids;
    for (const auto& entry : m_watches)
        ids.append(entry.first);
    return ids;
}

void EngineReaper::collect(long long processId)
{
#ifndef _WIN32
    if (CollectIfEnded(processId))
        m_watches.erase(processId);
#else
    Q_UNUSED(processId);
#endif
}

void EngineReaper::collectEnded()
{
#ifndef _WIN32
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (CollectIfEnded(it->first))
            it = m_watches.erase(it);
        else
            ++it;
    }
#endif
}
