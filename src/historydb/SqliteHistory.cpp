/*
 * Keeps the presses in one SQLite table, a row each, through a Qt SQL connection with a name of
 * its own. open must come first: it makes the folder and file when writing, connects, and moves a
 * damaged file aside to begin anew. connect sets m_open and m_writable, which the reads and writes
 * test. Values and RecordFrom turn a record into a row and back by the column order of kColumns.
 * open and the writes leave the reason of a failure in m_problem, and a file of a newer schema is
 * opened for reading only.
 */
#include "historydb/SqliteHistory.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace history {

namespace {

// SQLite's primary result codes that say the file is no database, or a
// damaged one; and that another connection holds the lock.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
// Another instance making the same history anew holds locks that waiting
// does not always get past (a change of journal): tried again, a while.
constexpr int kBusyAttempts = 40;
// open makes at most 39 of these pauses, just under a second in all, beside what each connection
// waits by itself.
constexpr unsigned long kBusyPauseMs = 25;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;
// How long a connection waits for another's transaction.
constexpr int kBusyTimeoutMs = 5000;

// Opening, moving aside and making anew happen one connection at a time
// in this process, so that no two decide about one damaged file.
QMutex& OpeningMutex()
{
    static QMutex mutex;
    return mutex;
}

// SQLite may report an extended code whose low byte is the primary one: 261, busy during recovery,
// & 0xFF gives 5, kSqliteBusy. Without a numeric code the result is -1, which matches none of the
// constants.
int PrimaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xFF : -1;
}

QString Reason(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

// The columns after the number, in the order they are bound and read.
constexpr const char* kColumns[] = {
    "pressed_at",
    "report_kind",
    "inventory_family",
    "vistas_inventory",
    "sami_inventory",
    "cair_inventory",
    "first_inventory",
    "second_inventory",
    "geography_mode",
    "tier1_categories",
    "tier2_categories",
    "state_boxes",
    "title",
    "variable_txt",
    "getstate_txt",
    "engine_started",
    "failed_step",
    "failure",
    "retried",
    "retry_failed_step",
    "retry_failure",
    "working_directory",
    "program_version",
    "repeats",
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
// Positions in kColumns, counted from 0. RecordFrom reads by fixed positions too, so a column
// added or moved changes these, Values, RecordFrom and kCreateTable together.
constexpr int kVariableColumn = 13;
constexpr int kGetstateColumn = 14;

// AUTOINCREMENT keeps SQLite from giving a deleted row's number out again, so repeats cannot come
// to point at a later press. IF NOT EXISTS lets two instances that both saw an empty file run this
// one after the other.
constexpr char kCreateTable[] = "CREATE TABLE IF NOT EXISTS presses ("
                                " number INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " pressed_at TEXT NOT NULL," // UTC, ISO 8601 with milliseconds
                                " report_kind INTEGER," // the index of each option array's choice
                                " inventory_family INTEGER,"
                                " vistas_inventory INTEGER,"
                                " sami_inventory INTEGER,"
                                " cair_inventory INTEGER,"
                                " first_inventory INTEGER,"
                                " second_inventory INTEGER,"
                                " geography_mode INTEGER,"
                                " tier1_categories TEXT NOT NULL," // the checked boxes' indices
                                " tier2_categories TEXT NOT NULL,"
                                " state_boxes TEXT NOT NULL,"
                                " title TEXT NOT NULL,"
                                " variable_txt BLOB NOT NULL," // the files as written
                                " getstate_txt BLOB NOT NULL,"
                                " engine_started INTEGER NOT NULL,"
                                " failed_step TEXT,"
                                " failure TEXT,"
                                " retried INTEGER NOT NULL,"
                                " retry_failed_step TEXT,"
                                " retry_failure TEXT,"
                                " working_directory TEXT NOT NULL,"
                                " program_version TEXT NOT NULL,"
                                " repeats INTEGER)"; // the number of the press made again

// Without bytes the two file columns are not selected, which spares a list from loading them.
// RecordFrom must be given the same flag as the query.
QString ColumnList(bool withBytes)
{
    QStringList names;
    for (int i = 0; i < kColumnCount; ++i) {
        if (withBytes || (i != kVariableColumn && i != kGetstateColumn))
            names << QLatin1String(kColumns[i]);
    }
    return names.join(QLatin1String(", "));
}

// NOT NULL columns hold the empty text for nothing.
QString Present(QString text)
{
    if (text.isNull())
        return QString(QLatin1String(""));
    return text;
}

// No choice is bound as a typed NULL, which keeps it apart from index 0; Choice tests for NULL
// first for the same reason, as toInt would make it 0.
QVariant Value(const std::optional<int>& choice)
{
    return choice ? QVariant(*choice) : QVariant(QMetaType(QMetaType::Int));
}

std::optional<int> Choice(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// The positions of the set flags, rising and parted by spaces: flags 0, 3 and 12 give "0 3 12".
template<std::size_t N> QString Indices(const std::array<bool, N>& flags)
{
    QStringList indices;
    for (std::size_t i = 0; i < N; ++i) {
        if (flags[i])
            indices << QString::number(i);
    }
    return Present(indices.join(QLatin1Char(' ')));
}

// Read for every row of a list of ten thousand: by hand, not split.
template<std::size_t N> void SetIndices(std::array<bool, N>& flags, const QString& text)
{
    // -1 means that no number is being read. In "3 12" the space stores 3 and resets index, then 1
    // and 2 make 1 * 10 + 2 = 12. Flags are only set here and not cleared, so the array must come
    // in all false.
    int index = -1;
    for (const QChar c : text) {
        if (c.isDigit()) {
            index = (index < 0 ? 0 : index * 10) + c.digitValue();
            continue;
        }
        if (index >= 0 && index < static_cast<int>(N))
            flags[static_cast<std::size_t>(index)] = true;
        index = -1;
    }
    // The last number has no separator after it and is stored here. Empty text leaves index at -1
    // and sets nothing.
    if (index >= 0 && index < static_cast<int>(N))
        flags[static_cast<std::size_t>(index)] = true;
}

// "2026-12-18T09:30:05.123Z", as Values writes it; else Qt's reading.
QDateTime Utc(const QString& text)
{
    // Reads count digits from position at. A character that is no digit gives -1, which makes a
    // month, day or time part invalid and sends the text on to Qt's reading.
    const auto digits = [&](int at, int count) {
        int value = 0;
        for (int i = at; i < at + count; ++i) {
            if (!text[i].isDigit())
                return -1;
            value = value * 10 + text[i].digitValue();
        }
        return value;
    };
    if (text.size() == 24 && text[4] == QLatin1Char('-') && text[10] == QLatin1Char('T')
        && text[23] == QLatin1Char('Z')) {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        const QTime time(digits(11, 2), digits(14, 2), digits(17, 2), digits(20, 3));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// step picks which half of the failure is bound. Both are NULL when there was none, and
// FailureFrom takes a NULL step as no failure.
QVariant Text(const std::optional<AttemptFailure>& failure, bool step)
{
    if (!failure)
        return QVariant(QMetaType(QMetaType::QString));
    return step ? failure->step : failure->reason;
}

std::optional<AttemptFailure> FailureFrom(const QVariant& step, const QVariant& reason)
{
    if (step.isNull())
        return std::nullopt;
    return AttemptFailure { step.toString(), reason.toString() };
}

// One value for each entry of kColumns, in the same order; insert binds them all, update all but
// the first. engine_started is derived from the outcome, and RecordFrom does not read it back,
// since engineStarted() works it out from the failures.
QList<QVariant> Values(const PressRecord& record)
{
    const QueryRequest& request = record.request;
    return {
        record.pressedAt.toUTC().toString(Qt::ISODateWithMs),
        Value(request.reportKind),
        Value(request.inventoryFamily),
        Value(request.vistasInventory),
        Value(request.samiInventory),
        Value(request.cairInventory),
        Value(request.firstInventory),
        Value(request.secondInventory),
        Value(request.geographyMode),
        Indices(request.tier1Categories),
        Indices(request.tier2Categories),
        Indices(request.stateBoxes),
        Present(QString::fromUtf8(
            request.reportTitle.data(), static_cast<qsizetype>(request.reportTitle.size()))),
        record.parameterFile.isNull() ? QByteArray("") : record.parameterFile,
        record.stateListFile.isNull() ? QByteArray("") : record.stateListFile,
        record.outcome.engineStarted() ? 1 : 0,
        Text(record.outcome.failure, true),
        Text(record.outcome.failure, false),
        record.outcome.retried ? 1 : 0,
        Text(record.outcome.retryFailure, true),
        Text(record.outcome.retryFailure, false),
        Present(record.workingDirectory),
        Present(record.programVersion),
        record.repeats ? QVariant(*record.repeats) : QVariant(QMetaType(QMetaType::LongLong)),
    };
}

// A record from the row of a query whose columns are the number and then
// ColumnList(withBytes).
PressRecord RecordFrom(const QSqlQuery& query, bool withBytes)
{
    PressRecord record;
    record.number = query.value(0).toLongLong();
    int column = 1;
    // Keeps the positions in v the same whether or not the bytes were selected: a column left out
    // gives an empty QVariant and does not move column on. failed_step is v[16] either way, read
    // from query column 17 with bytes and from 15 without.
    const auto next = [&](int index) {
        if (!withBytes && (index == kVariableColumn || index == kGetstateColumn))
            return QVariant();
        return query.value(column++);
    };
    QList<QVariant> v;
    for (int i = 0; i < kColumnCount; ++i)
        v << next(i);
    record.pressedAt = Utc(v[0].toString());
    QueryRequest& request = record.request;
    request.reportKind = Choice(v[1]);
    request.inventoryFamily = Choice(v[2]);
    request.vistasInventory = Choice(v[3]);
    request.samiInventory = Choice(v[4]);
    request.cairInventory = Choice(v[5]);
    request.firstInventory = Choice(v[6]);
    request.secondInventory = Choice(v[7]);
    request.geographyMode = Choice(v[8]);
    SetIndices(request.tier1Categories, v[9].toString());
    SetIndices(request.tier2Categories, v[10].toString());
    SetIndices(request.stateBoxes, v[11].toString());
    request.reportTitle = v[12].toString().toUtf8().toStdString();
    if (withBytes) {
        record.parameterFile = v[13].toByteArray();
        record.stateListFile = v[14].toByteArray();
    }
    record.outcome.failure = FailureFrom(v[16], v[17]);
    record.outcome.retried = v[18].toInt() != 0;
    record.outcome.retryFailure = FailureFrom(v[19], v[20]);
    record.workingDirectory = v[21].toString();
    record.programVersion = v[22].toString();
    if (!v[23].isNull())
        record.repeats = v[23].toLongLong();
    return record;
}

// The file made new with only its owner's access, before SQLite opens it;
// SQLite gives its journal files the same.
std::error_code MakePrivateFile(const QString& path)
{
    // O_EXCL makes the call fail if the name is taken, even by a link, so an existing file with
    // wider access is not taken over.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return { errno, std::generic_category() };
    ::close(fd);
    return {};
}

// A file that does not start as every SQLite database does is none, and
// is seen so before SQLite opens it: SQLite would remove its journal.
bool StartsAsADatabase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // SQLite tells why it cannot be read
    static constexpr char kHeader[] = "SQLite format 3";
    // sizeof counts the closing zero byte, which belongs to the 16-byte header. An empty file
    // passes, as SQLite treats it as a new database.
    const QByteArray start = file.read(sizeof kHeader);
    return start.isEmpty() || start == QByteArray(kHeader, sizeof kHeader);
}

QString SystemReason(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

QString NewConnectionName()
{
    // Qt SQL finds connections by name across the whole process, so each store needs its own. The
    // counter is atomic so that two threads making stores get different names.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("ventorium-history-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

SqliteHistory::SqliteHistory(QString folder, QString file)
    : m_folder(std::move(folder))
    , m_file(std::move(file))
    , m_connection(NewConnectionName())
{ }

SqliteHistory::~SqliteHistory()
{
    close();
}

void SqliteHistory::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        // The handle is a temporary, gone before removeDatabase, which needs the connection to be
        // out of use. close leaves m_problem alone, so a reason set before it can still be told.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
    m_writable = false;
}

bool SqliteHistory::fail(const QString& what, const QString& error) const
{
    m_problem = error.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, error);
    return false;
}

// Reading makes no file. A damaged one is moved aside in either mode, but only writing goes round
// again to make a new one. A result that is ok and still has a problem is the case of a newer
// schema, open for reading only.
HistoryStore::Opened SqliteHistory::open(bool writing)
{
    // makeNew calls connect and not open on its second store, because this mutex cannot be locked
    // twice by one thread.
    const QMutexLocker lock(&OpeningMutex());
    close();
    m_newer = false;
    m_problem.clear();
    Opened opened;
    const QString shownFile = QDir::toNativeSeparators(m_file);
    const auto failed = [&](const QString& what, const QString& error) {
        fail(what, error);
        opened.problem = m_problem;
        return opened;
    };

    if (writing) {
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(m_folder).toStdString(), error);
        if (error)
            return failed(
                QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(m_folder)),
                SystemReason(error));
    }
    // Two rounds: the first may find the file damaged and move it aside, the second opens the one
    // made in its place. busy is not reset between them, so the pauses are limited over both.
    for (int attempt = 0, busy = 0; attempt < 2; ++attempt) {
        struct stat status = {};
        if (::stat(QFile::encodeName(m_file).constData(), &status) != 0) {
            if (!writing)
                return failed(
                    QStringLiteral("no press has been recorded yet: %1 is not there").arg(shownFile), {});
            if (!makeNew())
                return failed(m_problem, {});
        } else if (S_ISDIR(status.st_mode)) {
            return failed(QStringLiteral("%1 is a folder, not a file").arg(shownFile), {});
        } else if (S_ISREG(status.st_mode) && (status.st_mode & 077) != 0 && writing) {
            ::chmod(QFile::encodeName(m_file).constData(), 0600);
        }
        // status still describes the file as it was found: after makeNew it is all zero, S_ISREG
        // is false and the fresh file goes straight to connect.
        Connected connected = S_ISREG(status.st_mode) && !StartsAsADatabase(m_file)
            ? Connected::Damaged
            : connect(!writing, writing);
        while (connected == Connected::Busy && ++busy < kBusyAttempts) {
            QThread::msleep(kBusyPauseMs);
            connected = connect(!writing, writing);
        }
        switch (connected) {
        case Connected::Ok:
            opened.ok = true;
            opened.writable = m_writable;
            opened.newerSchema = m_newer;
            opened.problem = m_problem;
            return opened;
        case Connected::Busy:
        case Connected::Failed:
            return failed(m_problem, {});
        case Connected::Damaged:
            if (!moveAside(opened.movedAside))
                return failed(m_problem, {});
            if (!writing)
                return failed(QStringLiteral("the history was damaged and has been moved aside"), {});
            break;
        }
    }
    return failed(QStringLiteral("%1 is damaged again after it was made anew").arg(shownFile), {});
}

bool SqliteHistory::makeNew()
{
    // Made whole under a name of its own and only then given its name, so
    // that another instance opening it meanwhile never finds it half made;
    // if one gave it its name first, that one is the history.
    const QString shownFile = QDir::toNativeSeparators(m_file);
    // section with -1 takes the last part of the connection name: ventorium-history-7 gives 7.
    // With process id 4321 the name ends in .new-7-4321, which no other store or running process
    // on this machine uses.
    const QString made = m_file + QStringLiteral(".new-") + NewConnectionName().section(QLatin1Char('-'), -1)
        + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    const auto removeMade = [&] {
        for (const char* journal : { "", "-wal", "-shm", "-journal" })
            QFile::remove(made + QLatin1String(journal));
    };
    if (const std::error_code error = MakePrivateFile(made))
        return fail(QStringLiteral("%1 cannot be made").arg(shownFile), SystemReason(error));
    {
        // The inner block closes this store before the link is made. Closing the last connection
        // folds the write-ahead log into the file, so that the one name linked holds the whole
        // database.
        SqliteHistory fresh(m_folder, made);
        if (fresh.connect(false, true) != Connected::Ok) {
            removeMade();
            return fail(QStringLiteral("%1 cannot be made").arg(shownFile), fresh.problem());
        }
    }
    // link fails when the name exists, where rename would replace another instance's history.
    // EEXIST therefore counts as success below.
    const bool named
        = ::link(QFile::encodeName(made).constData(), QFile::encodeName(m_file).constData()) == 0;
    // Read at once, as the removals below can change errno. They take away only the extra name;
    // the linked file stays.
    const int error = errno;
    removeMade();
    if (!named && error != EEXIST)
        return fail(
            QStringLiteral("%1 cannot be made").arg(shownFile), QString::fromLocal8Bit(std::strerror(error)));
    return true;
}

// SQLite reads next to nothing when it opens a file, so damage shows at the first query. The
// version is read before anything is written, so that a newer program's file is left unchanged. A
// reader stops there; a writer goes on to the journal, the table and a check of the pages, and
// m_writable is set only when all have passed.
SqliteHistory::Connected SqliteHistory::connect(bool readOnly, bool create)
{
    const QString shownFile = QDir::toNativeSeparators(m_file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2")
                                 .arg(kBusyTimeoutMs)
                                 .arg(readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        if (!db.open()) {
            fail(QStringLiteral("%1 cannot be opened").arg(shownFile), Reason(db.lastError()));
            close();
            return Connected::Failed;
        }
    }
    m_open = true;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    const auto failed = [&](const QString& what) {
        // The error is copied first, since query is emptied below. db and query must let go of the
        // connection before close removes it, or Qt finds it still in use.
        const QSqlError error = query.lastError();
        const int code = PrimaryCode(error);
        fail(QStringLiteral("%1 %2").arg(shownFile, what), Reason(error));
        db = QSqlDatabase();
        query = QSqlQuery();
        close();
        if (code == kSqliteBusy || code == kSqliteLocked)
            return Connected::Busy;
        return code == kSqliteNotADatabase || code == kSqliteCorrupt ? Connected::Damaged : Connected::Failed;
    };

    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed(QStringLiteral("cannot be read"));
    const int version = query.value(0).toInt();
    // Ends the read, whose open statement could stand in the way of the change of journal below.
    query.finish();
    if (version > store::kSchemaVersion) {
        m_newer = true;
        m_problem = QStringLiteral("%1 was written by a newer version of the program").arg(shownFile);
        // A writer gives up its connection and opens the file again for reading. The inner call
        // has readOnly true and skips this branch, so it goes only one level deep.
        if (!readOnly) {
            db = QSqlDatabase();
            query = QSqlQuery();
            close();
            const QString problem = m_problem;
            const Connected opened = connect(true, false);
            m_newer = true;
            m_problem = problem;
            return opened;
        }
        return Connected::Ok;
    }
    // The list reads the whole file at once: mapped, not read page by page.
    query.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    if (readOnly)
        return Connected::Ok;

    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return failed(QStringLiteral("cannot be written"));
    query.finish();
    // user_version is 0 until it is set. Table and version are committed together, so a file given
    // its version here has its table too. IMMEDIATE takes the write lock at the start, so a second
    // instance waits there and not halfway through.
    if (version == 0 && create) {
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return failed(QStringLiteral("cannot be written"));
        if (!query.exec(QLatin1String(kCreateTable))
            || !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(store::kSchemaVersion))
            || !query.exec(QStringLiteral("COMMIT"))) {
            const Connected result = failed(QStringLiteral("cannot be written"));
            return result;
        }
    }
    // Holds for this connection only, so it is set at each opening for writing. With the
    // write-ahead log, a power cut may lose the last commits but does not damage the file.
    if (!query.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return failed(QStringLiteral("cannot be written"));

    // A file can have a good header and damaged pages, so a writer has them checked before adding
    // to it. Only the first row of the answer is told.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
        return failed(QStringLiteral("cannot be read"));
    if (query.value(0).toString() != QLatin1String("ok")) {
        fail(QStringLiteral("%1 is damaged").arg(shownFile), query.value(0).toString());
        db = QSqlDatabase();
        query = QSqlQuery();
        close();
        return Connected::Damaged;
    }
    m_writable = true;
    return Connected::Ok;
}

// movedTo is filled only when this call did the move; true with movedTo unchanged means that the
// file was already gone.
bool SqliteHistory::moveAside(QString& movedTo)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_file + QStringLiteral(".damaged-") + stamp;
    // rename would replace a file of that name without asking, so a free one is looked for: the
    // name ending in .damaged-20261218-093005, then the same with -2, -3 and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_file + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (std::rename(QFile::encodeName(m_file).constData(), QFile::encodeName(aside).constData()) != 0) {
        // Another instance moved it first: it has told of it.
        if (errno == ENOENT)
            return true;
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return fail(
            QStringLiteral("%1 is damaged and cannot be moved aside").arg(QDir::toNativeSeparators(m_file)),
            reason);
    }
    // Its journal belongs to it; left here, a new database would take it.
    for (const char* journal : { "-wal", "-shm" }) {
        const QByteArray from = QFile::encodeName(m_file + QLatin1String(journal));
        if (QFileInfo::exists(QString::fromLocal8Bit(from)))
            std::rename(from.constData(), QFile::encodeName(aside + QLatin1String(journal)).constData());
    }
    movedTo = aside;
    return true;
}

// Adds the row and trims the oldest in one transaction, so a failure on the way leaves neither
// done.
std::optional<qint64> SqliteHistory::insert(const PressRecord& record)
{
    if (!m_writable) {
        fail(m_problem.isEmpty() ? QStringLiteral("the history cannot be written") : m_problem, {});
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    const auto failed = [&](const QString& what) {
        fail(what, Reason(query.lastError()));
        // Run on a query of its own, after the reason has been taken from the failed one. Where no
        // transaction was begun it changes nothing.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return std::nullopt;
    };
    // Another instance's transaction is waited for; past the busy
    // timeout, tried again.
    bool begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Three tries in all, each waiting up to the 5 seconds of the busy timeout; an error other
    // than busy ends the loop at once.
    for (int attempt = 1; attempt < 3 && !begun && PrimaryCode(query.lastError()) == kSqliteBusy; ++attempt)
        begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!begun)
        return failed(QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(m_file)));

    QStringList marks;
    for (int i = 0; i < kColumnCount; ++i)
        marks << QStringLiteral("?");
    query.prepare(
        QStringLiteral("INSERT INTO presses (%1) VALUES (%2)").arg(ColumnList(true), marks.join(',')));
    for (const QVariant& value : Values(record))
        query.addBindValue(value);
    if (!query.exec())
        return failed(QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(m_file)));
    // Taken before query is prepared for the trimming, which drops the result it comes from.
    const qint64 number = query.lastInsertId().toLongLong();
    query.prepare(QStringLiteral("DELETE FROM presses WHERE number < "
                                 "(SELECT number FROM presses ORDER BY number DESC LIMIT 1 OFFSET ?)"));
    // The subquery gives the lowest number to keep: with a limit of 3 and rows 4, 5, 7 and 9,
    // offset 2 gives 5 and row 4 goes. With fewer rows than the limit it is NULL, the comparison
    // holds for no row and nothing is deleted.
    query.addBindValue(store::kMaxPresses - 1);
    if (!query.exec() || !query.exec(QStringLiteral("COMMIT")))
        return failed(QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(m_file)));
    return number;
}

// Writes all columns but the number and pressed_at, so record must be complete, bytes included. A
// number no longer in the table changes no row and still counts as success.
bool SqliteHistory::update(const PressRecord& record)
{
    if (!m_writable)
        return fail(QStringLiteral("the history cannot be written"), {});
    QStringList sets;
    // Starts at 1 to pass over pressed_at. The binding loop below must start at the same place, or
    // the values shift against their columns.
    for (int i = 1; i < kColumnCount; ++i)
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(kColumns[i]));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(
        QStringLiteral("UPDATE presses SET %1 WHERE number = ?").arg(sets.join(QLatin1String(", "))));
    const QList<QVariant> values = Values(record);
    for (int i = 1; i < kColumnCount; ++i)
        query.addBindValue(values[i]);
    query.addBindValue(record.number);
    if (!query.exec())
        return fail(QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(m_file)),
            Reason(query.lastError()));
    return true;
}

// A number that is not in the table deletes nothing and still succeeds.
bool SqliteHistory::remove(qint64 number)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM presses WHERE number = ?"));
    query.addBindValue(number);
    if (!m_writable || !query.exec())
        return fail(QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(m_file)),
            Reason(query.lastError()));
    return true;
}

// Empties the table but keeps the file and SQLite's count of numbers given, so the next press does
// not start at 1 again.
bool SqliteHistory::clear()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!m_writable || !query.exec(QStringLiteral("DELETE FROM presses")))
        return fail(QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(m_file)),
            Reason(query.lastError()));
    return true;
}

// Newest first, and only numbers above after; 0 takes in all rows, since SQLite numbers them from
// 1. An empty list can also mean a closed store or a failed query, and the failed query sets
// m_problem.
std::vector<PressRecord> SqliteHistory::presses(int limit, qint64 after, bool withBytes) const
{
    std::vector<PressRecord> records;
    if (!m_open)
        return records;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT number, %1 FROM presses WHERE number > ? ORDER BY number DESC LIMIT ?")
            .arg(ColumnList(withBytes)));
    query.addBindValue(after);
    // SQLite takes a negative LIMIT as no limit; 0 gives no rows.
    query.addBindValue(limit < 0 ? -1 : limit);
    if (!query.exec()) {
        fail(QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(m_file)),
            Reason(query.lastError()));
        return records;
    }
    while (query.next())
        records.push_back(RecordFrom(query, withBytes));
    return records;
}

// Gives nothing both for a number that is not there and for a failed query; only the failure sets
// m_problem.
std::optional<PressRecord> SqliteHistory::press(qint64 number) const
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT number, %1 FROM presses WHERE number = ?").arg(ColumnList(true)));
    query.addBindValue(number);
    if (!query.exec()) {
        fail(QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(m_file)),
            Reason(query.lastError()));
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return RecordFrom(query, true);
}

// 0 also stands for a closed store or a query that failed.
qint64 SqliteHistory::count() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!m_open || !query.exec(QStringLiteral("SELECT count(*) FROM presses")) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

// The value changes when another connection commits a change, not through this store's own writes,
// and can be compared only with earlier values from the same connection. -1 means it could not be
// read.
qint64 SqliteHistory::dataVersion() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!m_open || !query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Gives the one line "ok" for a sound file, else a line for each problem SQLite reports. Unlike
// quick_check in connect, it also compares indexes with their tables, and takes longer for it.
QString SqliteHistory::integrityCheck() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!m_open || !query.exec(QStringLiteral("PRAGMA integrity_check")))
        return Reason(query.lastError());
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace history

// The caller owns the store and must delete it. Both pointers are read at once and must not be
// null; the strings are copied. The store comes back unopened.
history::HistoryStore* VentoriumCreateHistoryStore(const QString* folder, const QString* file)
{
    return new history::SqliteHistory(*folder, *file);
}
