#pragma once

// The history file itself, as the library that links Qt SQL keeps it
// (historydb/, loaded on first use, so that no start of the program loads
// Qt SQL). HistoryDatabase is the way to it; this is its side of the
// seam, compiled by both, so their types cannot drift apart.

#include "history/PressRecord.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace history {

class HistoryStore
{
public:
    virtual ~HistoryStore() = default;

    // What opening found, for the user to be told.
    struct Opened
    {
        bool ok = false; // there is a history to read
        bool writable = false;
        bool newerSchema = false;
        QString problem; // why not, or why not writable
        QString movedAside; // where a damaged file was moved
    };

    // writing: the folder and file made where missing, a damaged file
    // moved aside and made anew.
    virtual Opened open(bool writing) = 0;
    virtual QString problem() const = 0;

    virtual std::optional<qint64> insert(const PressRecord& record) = 0;
    virtual bool update(const PressRecord& record) = 0;
    virtual bool remove(qint64 number) = 0;
    virtual bool clear() = 0;
    virtual std::vector<PressRecord> presses(int limit, qint64 after, bool withBytes) const = 0;
    virtual std::optional<PressRecord> press(qint64 number) const = 0;
    virtual qint64 count() const = 0;
    virtual qint64 dataVersion() const = 0;
    virtual QString integrityCheck() const = 0;
};

} // namespace history

extern "C" {
// A store of the history file in folder, not yet open, for the thread
// that asks; the caller owns it.
Q_DECL_EXPORT history::HistoryStore* VentoriumCreateHistoryStore(const QString* folder, const QString* file);
}

namespace history::store {

inline constexpr char kEntry[] = "VentoriumCreateHistoryStore";
using Entry = decltype(&VentoriumCreateHistoryStore);

// The schema's version, in PRAGMA user_version, and how many presses are
// kept.
inline constexpr int kSchemaVersion = 1;
inline constexpr int kMaxPresses = 10000;

} // namespace history::store
