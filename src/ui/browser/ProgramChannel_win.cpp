#include "ui/browser/ProgramChannel.h"

#include <QMetaObject>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <thread>
#include <windows.h>

namespace browser {

namespace {

HANDLE g_input = INVALID_HANDLE_VALUE;
HANDLE g_output = INVALID_HANDLE_VALUE;

// A copy of the standard handle that the programs this one starts do not
// inherit.
HANDLE Keep(DWORD standard)
{
    HANDLE kept = INVALID_HANDLE_VALUE;
    if (!::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(standard), ::GetCurrentProcess(), &kept, 0,
            FALSE, DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return kept;
}

} // namespace

// Anonymous pipes tell nobody when something has come: a thread waits in
// ReadFile and hands each piece to the channel's own thread.
struct ProgramChannel::Ends
{
    std::thread reader;
    std::atomic<bool> stopping { false };
    std::atomic<bool> done { false };
};

void ProgramChannel::TakeStandardStreams()
{
    g_input = Keep(STD_INPUT_HANDLE);
    g_output = Keep(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, ::GetStdHandle(STD_ERROR_HANDLE));
    ::_dup2(::_fileno(stderr), 1);
    const int nothing = ::_open("NUL", _O_RDONLY);
    if (nothing >= 0) {
        ::_dup2(nothing, 0);
        ::_close(nothing);
    }
    ::SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(::_get_osfhandle(0)));
}

ProgramChannel::ProgramChannel(QObject* parent)
    : QObject(parent)
    , m_ends(std::make_unique<Ends>())
{
    if (g_input == INVALID_HANDLE_VALUE || g_output == INVALID_HANDLE_VALUE) {
        m_ended = true;
        return;
    }
    m_ends->reader = std::thread([this, ends = m_ends.get()] {
        char buffer[65536];
        for (;;) {
            DWORD n = 0;
            const bool ok = ::ReadFile(g_input, buffer, sizeof buffer, &n, nullptr) && n > 0;
            if (ends->stopping)
                break;
            const QByteArray bytes = ok ? QByteArray(buffer, qsizetype(n)) : QByteArray();
            QMetaObject::invokeMethod(
                this, [this, bytes, ok] { deliver(bytes, !ok); }, Qt::QueuedConnection);
            if (!ok)
                break;
        }
        ends->done = true;
    });
}

ProgramChannel::~ProgramChannel()
{
    if (!m_ends->reader.joinable())
        return;
    m_ends->stopping = true;
    // The cancel is lost when it comes between two reads: it is sent again.
    while (!m_ends->done) {
        ::CancelSynchronousIo(m_ends->reader.native_handle());
        ::Sleep(1);
    }
    m_ends->reader.join();
}

void ProgramChannel::readAvailable() { }

void ProgramChannel::writePending()
{
    while (!m_unwritten.isEmpty() && !m_ended) {
        DWORD written = 0;
        if (!::WriteFile(g_output, m_unwritten.constData(), DWORD(m_unwritten.size()), &written, nullptr)) {
            m_unwritten.clear();
            deliver({}, true);
            return;
        }
        m_unwritten.remove(0, qsizetype(written));
    }
}

} // namespace browser
