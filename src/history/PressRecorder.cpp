/*
 * Passes each press from the calling thread to one recording thread through a queue guarded by
 * m_mutex. record, recordRetry and flush only build a Job and push it; run takes the jobs out in
 * order and lets a Worker, which lives on that thread alone, do the database work. A ticket links
 * a press to its further attempt, and the Worker keeps the newest records by ticket so that a
 * retry can rewrite the row. Ending the recorder empties the queue first.
 */
#include "history/PressRecorder.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryNotices.h"
#include "history/PressRecord.h"
#include "query/EngineFiles.h"

#include <map>

namespace history {

PressRecord RecordOf(const PressDraft& draft)
{
    PressRecord record;
    record.pressedAt = draft.pressedAt;
    record.request = draft.request;
    // Bytes given in the draft are taken as they are; without them both files are made from the
    // request.
    const EngineFileBytes files = draft.files
        ? *draft.files
        : EngineFileBytes { ParameterFileBytes(draft.request), StateListFileBytes(draft.request) };
    record.parameterFile = QByteArray::fromStdString(files.parameterFile);
    record.stateListFile = QByteArray::fromStdString(files.stateListFile);
    if (draft.failure)
        record.outcome.failure = FailureOf(*draft.failure);
    record.workingDirectory = draft.workingDirectory;
    record.programVersion = ProgramVersion();
    record.repeats = draft.repeats;
    return record;
}

// The recording thread's side: its connection and the last presses'
// records, for their further attempts.
class PressRecorder::Worker
{
public:
    Worker(PressRecorder* recorder, QString folder)
        : m_recorder(recorder)
        , m_folder(std::move(folder))
    { }

    // A press whose insert fails leaves no entry in m_records, so a later retry with its ticket
    // finds nothing and is dropped.
    void record(quint64 ticket, const PressDraft& draft)
    {
        PressRecord record = RecordOf(draft);
        const std::optional<qint64> number = insert(record);
        if (!number)
            return;
        record.number = *number;
        m_records[ticket] = record;
        // Only the newest presses can still be tried again.
        while (m_records.size() > kKept)
            m_records.erase(m_records.begin());
        emit m_recorder->recorded(*number);
    }

    void retry(quint64 ticket, const std::optional<HandOffFailure>& failure,
        const std::optional<QueryRequest>& request)
    {
        const auto found = m_records.find(ticket);
        if (found == m_records.end() || !m_database || !m_database->isWritable())
            return;
        PressRecord& record = found->second;
        record.outcome.retried = true;
        record.outcome.retryFailure
            = failure ? std::optional<AttemptFailure>(FailureOf(*failure)) : std::nullopt;
        // Without a new request the bytes of the first attempt stay. With one, the request and
        // both files change together, so that the row keeps them matched.
        if (request) {
            record.request = *request;
            record.parameterFile = QByteArray::fromStdString(ParameterFileBytes(*request));
            record.stateListFile = QByteArray::fromStdString(StateListFileBytes(*request));
        }
        if (m_database->update(record))
            emit m_recorder->updated(record.number);
        else
            HistoryNotices::instance()->tellNotRecording(m_database->problem());
    }

private:
    // Tickets only rise and the map sorts by them, so its first entry is the oldest: with 1 to 8
    // kept, ticket 9 pushes out 1.
    static constexpr std::size_t kKept = 8;

    // A connection that did not become writable is replaced at the next insert, so a later press
    // gets a fresh chance.
    bool ready()
    {
        if (m_database && m_database->isWritable())
            return true;
        m_database = std::make_unique<HistoryDatabase>(m_folder);
        return m_database->open(HistoryDatabase::Mode::Writing) && m_database->isWritable();
    }

    // A failed write is tried once more on a new connection, which moves a
    // file damaged meanwhile aside.
    std::optional<qint64> insert(const PressRecord& record)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!ready())
                return std::nullopt;
            if (const std::optional<qint64> number = m_database->insert(record)) {
                HistoryNotices::instance()->tellRecording();
                return number;
            }
            // Asked for before the reset, which destroys the database that answers.
            const QString problem = m_database->problem();
            m_database.reset();
            if (attempt == 1)
                HistoryNotices::instance()->tellNotRecording(problem);
        }
        return std::nullopt;
    }

    PressRecorder* m_recorder;
    QString m_folder;
    std::unique_ptr<HistoryDatabase> m_database;
    std::map<quint64, PressRecord> m_records;
};

PressRecorder::PressRecorder(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
    // Made here, in this thread, so that its notices reach this thread's
    // listeners; and the folders of the history's library found here, not
    // on the recording thread.
    HistoryNotices::instance();
    HistoryDatabase::findLibraryFolders();
}

PressRecorder::~PressRecorder()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Not joinable when no job was ever pushed. The join comes before the queue and the mutex are
    // destroyed, as run uses them to its end.
    if (m_thread.joinable())
        m_thread.join();
}

quint64 PressRecorder::record(PressDraft draft)
{
    Job job;
    job.kind = Job::Kind::Record;
    job.ticket = m_nextTicket++;
    job.draft = std::move(draft);
    // Kept apart because job is moved away on the next line.
    const quint64 ticket = job.ticket;
    push(std::move(job));
    return ticket;
}

void PressRecorder::recordRetry(
    quint64 ticket, std::optional<HandOffFailure> failure, std::optional<QueryRequest> request)
{
    Job job;
    job.kind = Job::Kind::Retry;
    job.ticket = ticket;
    job.retryFailure = std::move(failure);
    job.retryRequest = std::move(request);
    push(std::move(job));
}

// Waits for a job that goes through the same queue, so those pushed before it are done. Called on
// the recording thread it would wait for itself for ever.
void PressRecorder::flush()
{
    Job job;
    job.kind = Job::Kind::Flush;
    job.done = std::make_shared<std::promise<void>>();
    std::future<void> done = job.done->get_future();
    push(std::move(job));
    done.wait();
}

void PressRecorder::push(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // The thread starts with the first press: a start of the program
        // has no use for it.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void PressRecorder::run()
{
    Worker worker(this, m_folder);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // The wait ends with an empty queue only when stopping, so jobs still queued are
            // worked off before the thread ends.
            if (m_jobs.empty())
                break;
            // Only the taking out happens under the lock, so a press can push while the database
            // is at work.
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        switch (job.kind) {
        case Job::Kind::Record:
            worker.record(job.ticket, job.draft);
            break;
        case Job::Kind::Retry:
            worker.retry(job.ticket, job.retryFailure, job.retryRequest);
            break;
        case Job::Kind::Flush:
            job.done->set_value();
            break;
        }
    }
}

} // namespace history
