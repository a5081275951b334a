#pragma once

// What the user is told about the history, once: that a damaged one was
// moved aside, that presses are not being recorded and why, that it was
// written by a newer version. The main window shows each in its status
// bar, the command line on standard error. Told from any thread; heard in
// the thread of whoever listens.

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

namespace history {

class HistoryNotices : public QObject
{
    Q_OBJECT
public:
    // Made the first time it is asked for, in the thread asking: the main
    // thread asks before any other does.
    static HistoryNotices* instance();

    void tellDamaged(const QString& file, const QString& movedTo);
    // Once, until recording works again.
    void tellNotRecording(const QString& reason);
    void tellRecording();
    // Once a run.
    void tellNewerVersion(const QString& file);

    // The texts told so far, for the command line and the tests.
    QStringList told() const;

signals:
    void notice(const QString& text);

private:
    HistoryNotices() = default;
    void tell(const QString& text);

    mutable QMutex m_mutex;
    bool m_notRecordingTold = false;
    bool m_newerTold = false;
    QStringList m_told;
};

} // namespace history
