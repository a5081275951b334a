#include "ui/browser/ProgramChannel.h"

namespace browser {

void ProgramChannel::send(const browser_channel::Message& message)
{
    if (m_ended)
        return;
    m_unwritten.append(browser_channel::Encode(message));
    writePending();
}

void ProgramChannel::deliver(const QByteArray& bytes, bool ended)
{
    if (m_ended)
        return;
    m_queue.append(m_reader.take(bytes));
    // One at a time from the front: a handler that runs a loop of its own
    // takes the later ones in there, each once, in order.
    while (!m_queue.isEmpty() && !m_ended)
        Q_EMIT received(m_queue.takeFirst());
    if ((ended || m_reader.broken()) && !m_ended) {
        m_ended = true;
        Q_EMIT programEnded();
    }
}

} // namespace browser
