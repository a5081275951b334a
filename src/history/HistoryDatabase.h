#pragma once

// The history of presses: an SQLite database, history.sqlite, through Qt
// SQL's QSQLITE driver. WAL journal, the schema's version in
// PRAGMA user_version, every value bound, the newest kMaxPresses kept.
// One object is one connection, for the thread that makes it.

#include "history/PressRecord.h"

#include <QString>

#include <optional>
#include <vector>

class HistoryDatabase
{
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kMaxPresses = 10000;

    enum class Mode {
        Existing, // read what is there; nothing is made
        Writing, // the folder and the file made where missing
    };

    explicit HistoryDatabase(QString folder);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // A damaged file (not a database, or malformed) is moved aside as
    // history.sqlite.damaged-<time> and, for writing, a new one is made;
    // one of a newer schema is opened to be read only. False when there is
    // nothing to read: problem() says why. Either way the user is told of
    // it through HistoryNotices, but for a history that is not there yet.
    bool open(Mode mode);
    bool isOpen() const { return m_open; }
    // False for a newer schema, or when the file cannot be written.
    bool isWritable() const { return m_writable; }
    bool isNewerSchema() const { return m_newer; }
    QString problem() const { return m_problem; }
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
    enum class Opened { Ok, Damaged, Failed };
    Opened connect(bool readOnly, bool create);
    bool moveAside();
    void close();
    bool fail(const QString& what, const QString& error) const;

    QString m_folder;
    QString m_file;
    QString m_connection;
    bool m_open = false;
    bool m_writable = false;
    bool m_newer = false;
    mutable QString m_problem;
};
