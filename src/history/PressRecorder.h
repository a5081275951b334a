#pragma once

// Writes the history of presses on a thread of its own, so that a record
// never slows a press nor fails one. A press hands over what it did and
// returns at once; the thread opens the history when the first press comes
// and writes the records in the order they came. What goes wrong is told
// through HistoryNotices, never to the press.

#include "history/PressRecord.h"
#include "query/HandOff.h"
#include "query/QueryRequest.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace history {

// What a press did, as it hands it over.
struct PressDraft
{
    QDateTime pressedAt; // UTC
    QueryRequest request;
    // The bytes written; none for a press of the window, whose bytes are
    // the writers' for its request and are made on the recording thread.
    std::optional<EngineFileBytes> files;
    std::optional<HandOffFailure> failure; // none: the engine started
    QString workingDirectory;
    std::optional<qint64> repeats;
};

// The record the history keeps of a press, its number not yet given.
PressRecord RecordOf(const PressDraft& draft);

class PressRecorder : public QObject
{
    Q_OBJECT
public:
    explicit PressRecorder(QString folder, QObject* parent = nullptr);
    // Writes what is still waiting, then ends the thread.
    ~PressRecorder() override;

    QString folder() const { return m_folder; }

    // The ticket names the press for its further attempt.
    quint64 record(PressDraft draft);
    // The further attempt after "Default Values": its failure (none: the
    // engine started) and, where it read the window again, the request it
    // wrote.
    void recordRetry(
        quint64 ticket, std::optional<HandOffFailure> failure, std::optional<QueryRequest> request);

    // Returns once everything handed over so far is written (or has
    // failed to be).
    void flush();

signals:
    // From the recording thread.
    void recorded(qint64 number);
    void updated(qint64 number);

private:
    struct Job
    {
        enum class Kind { Record, Retry, Flush } kind = Kind::Record;
        quint64 ticket = 0;
        PressDraft draft; // Record
        std::optional<HandOffFailure> retryFailure; // Retry
        std::optional<QueryRequest> retryRequest;
        std::shared_ptr<std::promise<void>> done; // Flush
    };
    class Worker;

    void push(Job job);
    void run();

    QString m_folder;
    quint64 m_nextTicket = 1;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace history
