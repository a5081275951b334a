#pragma once

// The history of presses as an SQLite database, history.sqlite, through Qt
// SQL's QSQLITE driver: WAL journal, the schema's version in
// PRAGMA user_version, every value bound, the newest presses kept in the
// same transaction as a new one. One object is one connection, for the
// thread that makes it.

#include "history/HistoryStore.h"

namespace history {

class SqliteHistory final : public HistoryStore
{
public:
    SqliteHistory(QString folder, QString file);
    ~SqliteHistory() override;
    SqliteHistory(const SqliteHistory&) = delete;
    SqliteHistory& operator=(const SqliteHistory&) = delete;

    Opened open(bool writing) override;
    QString problem() const override { return m_problem; }

    std::optional<qint64> insert(const PressRecord& record) override;
    bool update(const PressRecord& record) override;
    bool remove(qint64 number) override;
    bool clear() override;
    std::vector<PressRecord> presses(int limit, qint64 after, bool withBytes) const override;
    std::optional<PressRecord> press(qint64 number) const override;
    qint64 count() const override;
    qint64 dataVersion() const override;
    QString integrityCheck() const override;

private:
    enum class Connected { Ok, Damaged, Busy, Failed };
    Connected connect(bool readOnly, bool create);
    bool makeNew();
    bool moveAside(QString& movedTo);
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

} // namespace history
