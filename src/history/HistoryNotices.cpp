/*
 * Turns what happens to the history into sentences for the user, keeps them in a list and emits
 * each as a signal. The flags that suppress repeats and the list share one mutex, which is
 * released before tell() is called, as tell() locks it again.
 */
#include "history/HistoryNotices.h"

#include <QDir>
#include <QFileInfo>

namespace history {

HistoryNotices* HistoryNotices::instance()
{
    static HistoryNotices* notices = new HistoryNotices();
    return notices;
}

void HistoryNotices::tellDamaged(const QString& file, const QString& movedTo)
{
    tell(QStringLiteral("The history of presses, %1, was damaged: it was moved aside as %2 and a new one "
                        "was begun.")
             .arg(QDir::toNativeSeparators(file), QFileInfo(movedTo).fileName()));
}

void HistoryNotices::tellNotRecording(const QString& reason)
{
    {
        const QMutexLocker lock(&m_mutex);
        // Checked and set under one lock, so two threads failing together give one notice;
        // tellRecording() clears it.
        if (m_notRecordingTold)
            return;
        m_notRecordingTold = true;
    }
    tell(QStringLiteral("Presses are not being recorded: %1").arg(reason));
}

void HistoryNotices::tellRecording()
{
    const QMutexLocker lock(&m_mutex);
    m_notRecordingTold = false;
}

void HistoryNotices::tellNewerVersion(const QString& file)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (m_newerTold)
            return;
        m_newerTold = true;
    }
    tell(QStringLiteral("The history of presses, %1, was written by a newer version of the program: it is "
                        "shown as it is and not changed, and presses are not being recorded.")
             .arg(QDir::toNativeSeparators(file)));
}

QStringList HistoryNotices::told() const
{
    const QMutexLocker lock(&m_mutex);
    return m_told;
}

void HistoryNotices::tell(const QString& text)
{
    {
        // Released before the signal goes out: a listener called directly may ask for told(),
        // which would otherwise deadlock on this mutex.
        const QMutexLocker lock(&m_mutex);
        m_told.append(text);
    }
    emit notice(text);
}

} // namespace history
