#pragma once

// The history of presses: history.sqlite in a folder, kept by a library
// loaded the first time a history is opened (HistoryStore.h), so that Qt
// SQL stays out of the program's start. One object is one connection, for
// the thread that makes it. What the user should hear of opening it (a
// damaged file moved aside, a newer schema, presses not recorded) is told
// through HistoryNotices.

#include "history/HistoryStore.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace history {

class HistoryDatabase
{
public:
    static constexpr int kSchemaVersion = store::kSchemaVersion;
    static constexpr int kMaxPresses = store::kMaxPresses;

    enum class Mode {
        Existing, // read what is there; nothing is made
        Writing, // the folder and the file made where missing
    };

    // Where the store's library is looked for, found without loading it;
    // for whoever opens histories on a thread of its own, from the main
    // thread beforehand.
    static void findLibraryFolders();

    explicit HistoryDatabase(QString folder);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // A damaged file (not a database, or malformed) is moved aside as
    // history.sqlite.damaged-<time> and, for writing, a new one is made;
    // one of a newer schema is opened to be read only. False when there is
    // nothing to read: problem() says why.
    bool open(Mode mode);
    bool isOpen() const { return m_opened.ok; }
    // False for a newer schema, or when the file cannot be written.
    bool isWritable() const { return m_opened.writable; }
    bool isNewerSchema() const { return m_opened.newerSchema; }
    QString problem() const;
    QString file() const { return m_file; }

    // The press made new, its number given, and the presses beyond the
    // newest kMaxPresses removed in the same transaction. None on failure
    // (problem() says why).
    std::optional<qint64> insert(const PressRecord& record);
    // Everything but its number and time, as the record now has it.
    bool update(const PressRecord& record);
    bool remove(qint64 number);
    bool clear();

    // Newest first, at most limit (all for a negative limit), only those
    // numbered above after; without the files' bytes unless asked.
    std::vector<PressRecord> presses(int limit = -1, qint64 after = 0, bool withBytes = false) const;
    std::optional<PressRecord> press(qint64 number) const;
    qint64 count() const;
    // Changes when another connection commits; the same otherwise.
    qint64 dataVersion() const;
    // "ok", or what SQLite found wrong.
    QString integrityCheck() const;

private:
    QString m_folder;
    QString m_file;
    std::unique_ptr<HistoryStore> m_store;
    HistoryStore::Opened m_opened;
    QString m_problem; // when there is no store
};

} // namespace history
