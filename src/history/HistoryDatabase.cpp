/*
 * Forwards each history operation to a store created by a library that is loaded on first use.
 * Opening comes first: it fetches the library's entry function, shared by all threads behind one
 * mutex, creates the store, lets it open the file and passes what it found to the notices. Until
 * that has succeeded in making a store, the other operations return empty or failed results
 * instead of reaching for one. The store is kept between openings, so opening again reuses it.
 */
#include "history/HistoryDatabase.h"

#include "history/HistoryFolder.h"
#include "history/HistoryNotices.h"
#include "shell/LazyModules.h"

#include <QDir>
#include <QLibrary>
#include <QMutex>

namespace history {

namespace {

struct StoreLibrary
{
    store::Entry entry = nullptr;
    QString error;
};

// Guards the one load attempt and the folder search. It is not recursive, so LibraryFolders takes
// no lock itself: both of its callers already hold this one.
QMutex& LibraryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Where to look for it, found once; by the main thread where it asks
// first (HistoryDatabase::findLibraryFolders), as the program's own folder
// is Qt's to find there.
const QStringList& LibraryFolders()
{
    static const QStringList folders = LazyModuleFolders();
    return folders;
}

// Loaded once and kept for the rest of the run: its stores live on.
const StoreLibrary& Library()
{
    static StoreLibrary library;
    static bool tried = false;
    const QMutexLocker lock(&LibraryMutex());
    if (tried)
        return library;
    // Set before the attempt, so a failure is remembered as well: later calls get the same null
    // entry and error without searching the folders again.
    tried = true;
    QStringList failures;
    for (const QString& folder : LibraryFolders()) {
        // The QLibrary object ends with each pass, but its destructor does not unload the library,
        // so the resolved entry stays valid.
        QLibrary file(QDir(folder).filePath(QStringLiteral(VENTORIUM_HISTORYDB_LIBRARY)));
        if (!file.load()) {
            failures << file.errorString();
            continue;
        }
        library.entry = reinterpret_cast<store::Entry>(file.resolve(store::kEntry));
        if (library.entry)
            return library;
        failures << file.errorString();
    }
    library.error = failures.join(QLatin1Char('\n'));
    return library;
}

} // namespace

void HistoryDatabase::findLibraryFolders()
{
    const QMutexLocker lock(&LibraryMutex());
    LibraryFolders();
}

// m_file is computed from m_folder, not from the moved-from parameter, which relies on m_folder
// being declared first in the class.
HistoryDatabase::HistoryDatabase(QString folder)
    : m_folder(std::move(folder))
    , m_file(HistoryFile(m_folder))
{ }

HistoryDatabase::~HistoryDatabase() = default;

bool HistoryDatabase::open(Mode mode)
{
    const bool writing = mode == Mode::Writing;
    HistoryNotices* notices = HistoryNotices::instance();
    // Cleared first, so that a failed load leaves isOpen() and isWritable() false even after an
    // earlier success.
    m_opened = {};
    if (!m_store) {
        const StoreLibrary& library = Library();
        if (!library.entry) {
            m_problem = QStringLiteral("the history's library cannot be loaded (%1)").arg(library.error);
            if (writing)
                notices->tellNotRecording(m_problem);
            return false;
        }
        m_store.reset(library.entry(&m_folder, &m_file));
    }
    m_opened = m_store->open(writing);
    if (!m_opened.movedAside.isEmpty())
        notices->tellDamaged(m_file, m_opened.movedAside);
    // A newer schema is told as such even when writing was asked for, in place of the
    // not-recording notice. Opening for reading says nothing about recording either way.
    if (m_opened.newerSchema)
        notices->tellNewerVersion(m_file);
    else if (writing && !m_opened.writable)
        notices->tellNotRecording(m_opened.problem);
    else if (writing)
        notices->tellRecording();
    return m_opened.ok;
}

QString HistoryDatabase::problem() const
{
    // Once a store exists its own problem counts; m_problem only explains why none could be made.
    return m_store ? m_store->problem() : m_problem;
}

std::optional<qint64> HistoryDatabase::insert(const PressRecord& record)
{
    return m_store ? m_store->insert(record) : std::nullopt;
}

bool HistoryDatabase::update(const PressRecord& record)
{
    return m_store && m_store->update(record);
}

bool HistoryDatabase::remove(qint64 number)
{
    return m_store && m_store->remove(number);
}

bool HistoryDatabase::clear()
{
    return m_store && m_store->clear();
}

std::vector<PressRecord> HistoryDatabase::presses(int limit, qint64 after, bool withBytes) const
{
    return m_store ? m_store->presses(limit, after, withBytes) : std::vector<PressRecord>();
}

std::optional<PressRecord> HistoryDatabase::press(qint64 number) const
{
    return m_store ? m_store->press(number) : std::nullopt;
}

qint64 HistoryDatabase::count() const
{
    return m_store ? m_store->count() : 0;
}

qint64 HistoryDatabase::dataVersion() const
{
    return m_store ? m_store->dataVersion() : -1;
}

QString HistoryDatabase::integrityCheck() const
{
    return m_store ? m_store->integrityCheck() : m_problem;
}

} // namespace history
