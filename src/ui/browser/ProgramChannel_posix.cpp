/*
 * Carries the channel's bytes over two non-blocking descriptors, driven by Qt's event loop.
 * TakeStandardStreams must run before the constructor, which watches the copies it leaves in
 * g_input and g_output. Input is drained and handed to deliver in one piece. Output is tried at
 * once from send, and what does not fit stays in m_unwritten until the write notifier calls
 * writePending again.
 */
#include "ui/browser/ProgramChannel.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace browser {

namespace {

int g_input = -1;
int g_output = -1;

// A copy of fd above the standard three, closed in the programs this one
// starts, and not blocking.
int Keep(int fd)
{
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (kept >= 0)
        ::fcntl(kept, F_SETFL, ::fcntl(kept, F_GETFL) | O_NONBLOCK);
    return kept;
}

} // namespace

struct ProgramChannel::Ends
{
    QSocketNotifier* readable = nullptr;
    QSocketNotifier* writable = nullptr;
};

void ProgramChannel::TakeStandardStreams()
{
    // Both copies must be made before the dup2 calls below replace descriptors 0 and 1.
    g_input = Keep(STDIN_FILENO);
    g_output = Keep(STDOUT_FILENO);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // A program gone is told by the write's error, not by a signal.
    ::signal(SIGPIPE, SIG_IGN);
}

ProgramChannel::ProgramChannel(QObject* parent)
    : QObject(parent)
    , m_ends(std::make_unique<Ends>())
{
    // Without both ends the channel starts out ended: send does nothing and programEnded is not
    // emitted.
    if (g_input < 0 || g_output < 0) {
        m_ended = true;
        return;
    }
    m_ends->readable = new QSocketNotifier(g_input, QSocketNotifier::Read, this);
    connect(m_ends->readable, &QSocketNotifier::activated, this, &ProgramChannel::readAvailable);
    m_ends->writable = new QSocketNotifier(g_output, QSocketNotifier::Write, this);
    // Enabled only while bytes are left over, since an output with room would wake the loop
    // continuously.
    m_ends->writable->setEnabled(false);
    connect(m_ends->writable, &QSocketNotifier::activated, this, &ProgramChannel::writePending);
}

ProgramChannel::~ProgramChannel() = default;

void ProgramChannel::readAvailable()
{
    QByteArray bytes;
    bool ended = false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(g_input, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN only means drained: 70000 waiting bytes may come as 65536 and 4464, then EAGAIN,
        // and ended stays false.
        ended = n == 0 || errno != EAGAIN;
        break;
    }
    // End of file keeps the descriptor readable, so the notifier would fire without end.
    if (ended)
        m_ends->readable->setEnabled(false);
    deliver(bytes, ended);
}

void ProgramChannel::writePending()
{
    while (!m_unwritten.isEmpty() && !m_ended) {
        const ssize_t n = ::write(g_output, m_unwritten.constData(), size_t(m_unwritten.size()));
        if (n > 0) {
            // After 10 of 25 bytes are taken, the other 15 stay in front, keeping messages whole
            // and in order.
            m_unwritten.remove(0, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The program reads it once it comes round to it.
            m_ends->writable->setEnabled(true);
            return;
        } else {
            m_unwritten.clear();
            deliver({}, true);
            return;
        }
    }
    if (m_ends->writable)
        m_ends->writable->setEnabled(false);
}

} // namespace browser
