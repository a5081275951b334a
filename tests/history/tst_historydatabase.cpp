// The history of presses in a real SQLite file in a temporary folder: every
// field comes back as it went in, the file is private, journalled and
// versioned, values are bound, the newest 10,000 are kept, and its faults
// are made for real: random bytes, a folder where the file belongs, a
// parent that is no folder, a full disk, /dev/full, a newer schema, and a
// process killed in the middle of a record.

#include "history/HistoryDatabase.h"
#include "history/HistoryFolder.h"
#include "history/HistoryNotices.h"
#include "query/EngineFileReader.h"
#include "query/EngineFiles.h"
#include "support/EngineFileFixtures.h"
#include "support/HandOffFaults.h"
#include "support/HistoryFixtures.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <random>
#include <sys/stat.h>

using namespace history;
using namespace test_support;

// Each test drives HistoryDatabase on a real file under a temporary folder, then checks the
// outcome from outside that object: through a second HistoryDatabase, through a raw SQLite
// connection, or by the file's own bytes and mode. Notices are counted by a QSignalSpy on the
// shared HistoryNotices instance, which outlives the single tests, so a test that reports a fault
// also has to end it. The last test runs a separate probe process and kills it in the middle of a
// record. Declaring PressRecord as a metatype lets whole records travel through the data tables to
// QFETCH.
Q_DECLARE_METATYPE(PressRecord)

namespace {

// A connection of the test's own, to look at the file as SQLite has it.
class Look
{
public:
    // Qt keeps connections in a registry by name, and adding one under a name in use replaces the
    // older one. The counter gives each Look its own name: look-1, look-2 and so on.
    explicit Look(const QString& file)
        : m_name(QStringLiteral("look-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // Read-only, so a look at a missing file fails instead of creating an empty database. The
        // option only takes effect because it is set before open().
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    // The handle used for closing is a temporary and is gone by the end of its statement.
    // removeDatabase() needs that, as it warns when a handle to the connection is still alive.
    ~Look()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // Gives the first column of the first row. A failed statement and an empty result both give an
    // invalid QVariant, which reads as "" or 0 in the comparisons. The query is local, so it ends
    // before the connection does.
    QVariant value(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
// 0600. The struct starts zeroed, so a path that cannot be looked at gives 0 and fails the
// comparison with 0600.
mode_t Mode(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test and each row of its
// table. A slot ending in _data fills the table for the slot of the same name without the ending.
class HistoryDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyFieldComesBack_data();
    void everyFieldComesBack();
    void theFileIsPrivateJournalledAndVersioned();
    void valuesAreBoundNeverSpliced();
    void theNewest10000AreKept();
    void deleteAndClearKeepTheNumbersGoing();
    void aDamagedFileIsMovedAsideAndToldOnce_data();
    void aDamagedFileIsMovedAsideAndToldOnce();
    void anUnwritablePlaceIsToldOnce_data();
    void anUnwritablePlaceIsToldOnce();
    void aNewerSchemaIsReadNeverWritten();
    void aKillDuringARecordLeavesTheHistoryWhole();

private:
    // Two levels below the temporary folder, neither of which init() makes: most tests leave it to
    // open() to create them. Valid only between init() and cleanup(), while m_base is set.
    QString folder() const { return m_base->filePath(QStringLiteral("data/Ventorium")); }

    std::unique_ptr<QTemporaryDir> m_base;
    // Set only by a test whose fault needs a file system of its own; null in the others.
    std::unique_ptr<SmallFileSystem> m_disk;
};

void HistoryDatabaseTest::initTestCase()
{
    IsolateSettings();
    HistoryNotices::instance();
}

// Runs before every data row too, so no row sees the history file of the row before it.
void HistoryDatabaseTest::init()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
}

void HistoryDatabaseTest::cleanup()
{
    // The small file system is let go first, while the temporary folder still exists.
    m_disk.reset();
    m_base.reset();
}

void HistoryDatabaseTest::everyFieldComesBack_data()
{
    QTest::addColumn<PressRecord>("record");
    for (const auto& [name, request] : RequestsOfEveryKind())
        QTest::newRow(name.c_str()) << PressOf(request);

    // One record is built up step by step. Each newRow() takes a copy, so the first row has only
    // the failure, the second adds the retry, and the third adds the retry's own failure and 17
    // repeats.
    PressRecord failed = PressOf(CountyRequest());
    failed.outcome.failure = AttemptFailure { QStringLiteral("OpenParameterFile"),
        QStringLiteral("The file \"/x/variable.txt\" could not be created: No such file or directory.") };
    QTest::newRow("a failed press") << failed;
    failed.outcome.retried = true;
    QTest::newRow("started on the second attempt") << failed;
    failed.outcome.retryFailure = AttemptFailure { QStringLiteral("StartEngine"), QStringLiteral("Again.") };
    failed.repeats = 17;
    QTest::newRow("a repeat that failed twice") << failed;
}

void HistoryDatabaseTest::everyFieldComesBack()
{
    QFETCH(PressRecord, record);
    HistoryDatabase history(folder());
    QVERIFY2(history.open(HistoryDatabase::Mode::Writing), qPrintable(history.problem()));
    const std::optional<qint64> number = history.insert(record);
    QVERIFY2(number, qPrintable(history.problem()));
    // The number is given out by insert(), so the expected record takes it over before the whole
    // records are compared.
    record.number = *number;

    // Read back on another connection, as the history window does.
    HistoryDatabase reader(folder());
    QVERIFY(reader.open(HistoryDatabase::Mode::Existing));
    const std::optional<PressRecord> back = reader.press(*number);
    QVERIFY(back);
    // The title is compared on its own first because QCOMPARE prints both values, while the
    // QVERIFY on the whole request can only say that something differs.
    QCOMPARE(Q(back->request.reportTitle), Q(record.request.reportTitle));
    QVERIFY(back->request == record.request);
    QCOMPARE(back->parameterFile, record.parameterFile);
    QVERIFY(*back == record);
    // The list leaves the bytes out and keeps the rest.
    const std::vector<PressRecord> listed = reader.presses();
    QCOMPARE(listed.size(), std::size_t(1));
    PressRecord withoutBytes = record;
    withoutBytes.parameterFile.clear();
    withoutBytes.stateListFile.clear();
    QVERIFY(listed.front() == withoutBytes);
}

void HistoryDatabaseTest::theFileIsPrivateJournalledAndVersioned()
{
    HistoryDatabase history(folder());
    QVERIFY(history.open(HistoryDatabase::Mode::Writing));
    QVERIFY(history.insert(PressOf(CountyRequest())));
    const QString file = QDir(folder()).filePath(QStringLiteral("history.sqlite"));
    QCOMPARE(history.file(), file);
    QCOMPARE(Mode(file), mode_t(0600));
    // Looked for while history is still open: SQLite removes the -wal file when the last
    // connection closes in good order.
    QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));
    QCOMPARE(Mode(file + QStringLiteral("-wal")), mode_t(0600));
    const Look look(file);
    QCOMPARE(look.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(look.value(QStringLiteral("PRAGMA user_version")).toInt(), HistoryDatabase::kSchemaVersion);
    QCOMPARE(history.integrityCheck(), QStringLiteral("ok"));
}

void HistoryDatabaseTest::valuesAreBoundNeverSpliced()
{
    HistoryDatabase history(folder());
    QVERIFY(history.open(HistoryDatabase::Mode::Writing));
    // Spliced into a statement, this title would end the string and drop the table. The other
    // values below try quotes of both kinds, a second statement and stray placeholders.
    PressRecord record = PressOf(CountyRequest("x'); DROP TABLE presses; --"));
    record.workingDirectory = QStringLiteral("/it's \"odd\"; DELETE FROM presses");
    record.outcome.failure = AttemptFailure { QStringLiteral("'"), QStringLiteral("?, ?); --") };
    const std::optional<qint64> first = history.insert(record);
    QVERIFY(first);
    // The second insert would fail if the first had dropped the table, and the count of 2 shows
    // that the DELETE in the working directory never ran either.
    QVERIFY(history.insert(record));
    QCOMPARE(history.count(), qint64(2));
    const std::optional<PressRecord> back = history.press(*first);
    QVERIFY(back);
    QCOMPARE(Q(back->request.reportTitle), QStringLiteral("x'); DROP TABLE presses; --"));
    QCOMPARE(back->workingDirectory, record.workingDirectory);
    QCOMPARE(back->outcome, record.outcome);
}

void HistoryDatabaseTest::theNewest10000AreKept()
{
    HistoryDatabase history(folder());
    QVERIFY(history.open(HistoryDatabase::Mode::Writing));
    const PressRecord record = PressOf(CountyRequest());
    constexpr int kMore = 5;
    qint64 last = 0;
    for (int i = 0; i < HistoryDatabase::kMaxPresses + kMore; ++i) {
        const std::optional<qint64> number = history.insert(record);
        QVERIFY2(number, qPrintable(history.problem()));
        // Numbers must keep rising even once old presses are being dropped to make room.
        QVERIFY(*number > last);
        last = *number;
    }
    QCOMPARE(history.count(), qint64(HistoryDatabase::kMaxPresses));
    const std::vector<PressRecord> kept = history.presses();
    QCOMPARE(kept.front().number, last);
    // Presses are listed newest first. With a limit of 10,000 and five more, the last number is
    // 10005 and the oldest kept is 10005 - 10000 + 1 = 6, so press 5 is gone and press 6 is there.
    // This relies on a new file numbering from 1 without gaps.
    QCOMPARE(kept.back().number, last - HistoryDatabase::kMaxPresses + 1);
    QVERIFY(!history.press(kMore));
    QVERIFY(history.press(kMore + 1));
}

void HistoryDatabaseTest::deleteAndClearKeepTheNumbersGoing()
{
    HistoryDatabase history(folder());
    QVERIFY(history.open(HistoryDatabase::Mode::Writing));
    const PressRecord record = PressOf(CountyRequest());
    const qint64 first = *history.insert(record);
    const qint64 second = *history.insert(record);
    // The highest number is the one removed, since a plain SQLite rowid would be given out again.
    // After 1 and 2, removing 2 would make the next one 2, and clearing would make it 1; the test
    // expects 3.
    QVERIFY(history.remove(second));
    QVERIFY(!history.press(second));
    QVERIFY(history.press(first));
    QVERIFY(history.clear());
    QCOMPARE(history.count(), qint64(0));
    // A number once given is never given again: --run N means one press.
    QCOMPARE(*history.insert(record), second + 1);
}

void HistoryDatabaseTest::aDamagedFileIsMovedAsideAndToldOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // SQLite itself reads the journal of a file that starts as a database.
    QTest::addColumn<bool>("journalKept");
    QTest::newRow("random bytes") << RandomBytes(8192, 28) << true;
    QTest::newRow("a text file") << QByteArray("variable.txt\r\nQuery          11 \r\n") << true;

    // A database whose pages past the first were overwritten.
    QTemporaryDir scratch;
    {
        // The inner scope closes the database before its file is read. Closing the last connection
        // moves the journal's content into the main file, so the bytes read below hold all the
        // rows.
        HistoryDatabase history(scratch.path());
        QVERIFY(history.open(HistoryDatabase::Mode::Writing));
        for (int i = 0; i < 40; ++i)
            QVERIFY(history.insert(PressOf(CountyRequest(std::string(3000, 'a' + i % 26)))));
    }
    QByteArray malformed = ReadAll(HistoryFile(scratch.path()));
    QVERIFY(malformed.size() > 3 * 4096);
    // Starting at 4096 leaves the first page, with SQLite's header, as it was, so the file still
    // starts as a database and the damage lies further in. Every seventh byte is replaced: offset
    // 4096 gets 0, offset 4103 gets 217.
    for (qsizetype i = 4096; i < malformed.size(); i += 7)
        malformed[i] = char(i * 31);
    QTest::newRow("a database with damaged pages") << malformed << false;
}

void HistoryDatabaseTest::aDamagedFileIsMovedAsideAndToldOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, journalKept);
    QVERIFY(QDir().mkpath(folder()));
    const QString file = QDir(folder()).filePath(QStringLiteral("history.sqlite"));
    QVERIFY(WriteFile(file, bytes));
    if (journalKept)
        QVERIFY(WriteFile(file + QStringLiteral("-wal"), "a journal of the damaged one"));
    // A spy records only what is emitted after it is made, so it has to exist before open() finds
    // the damage.
    QSignalSpy told(HistoryNotices::instance(), &HistoryNotices::notice);

    HistoryDatabase history(folder());
    // Opening succeeds in spite of the damage: the old file is moved away and an empty, writable
    // history takes its place.
    QVERIFY2(history.open(HistoryDatabase::Mode::Writing), qPrintable(history.problem()));
    QVERIFY(history.isWritable());
    QCOMPARE(history.count(), qint64(0));
    QVERIFY(history.insert(PressOf(CountyRequest())));

    // Nothing of it is lost: the damaged file and its journal lie aside.
    const QStringList aside = DamagedCopies(folder());
    // The database's copy is expected first and its journal's second; the journal's name is the
    // same with a suffix, so it sorts after it.
    QCOMPARE(aside.size(), journalKept ? 2 : 1);
    QVERIFY(aside[0].startsWith(QStringLiteral("history.sqlite.damaged-")));
    QCOMPARE(ReadAll(QDir(folder()).filePath(aside[0])), bytes);
    if (journalKept)
        QCOMPARE(aside[1], aside[0] + QStringLiteral("-wal"));
    QCOMPARE(told.size(), 1);
    const QString notice = told.at(0).at(0).toString();
    QVERIFY2(notice.contains(aside[0]) && notice.contains(QStringLiteral("damaged")), qPrintable(notice));

    // The new one is fine: opening again tells nothing more.
    HistoryDatabase again(folder());
    QVERIFY(again.open(HistoryDatabase::Mode::Writing));
    QCOMPARE(again.count(), qint64(1));
    QCOMPARE(told.size(), 1);
    QCOMPARE(DamagedCopies(folder()), aside);
}

void HistoryDatabaseTest::anUnwritablePlaceIsToldOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder where the file belongs") << "folder"
                                                     << "is a folder";
    QTest::newRow("a parent that is a file") << "parent"
                                             << "cannot be made";
    QTest::newRow("a full disk") << "full"
                                 << "full";
    QTest::newRow("/dev/full") << "devfull"
                               << "full";
}

void HistoryDatabaseTest::anUnwritablePlaceIsToldOnce()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString file = QDir(folder()).filePath(QStringLiteral("history.sqlite"));
    // Only the parent is made here. The history's own folder is left out so that a fault can put
    // something else in its place.
    QVERIFY(QDir().mkpath(m_base->filePath(QStringLiteral("data"))));
    bool skip = false;
    // An empty answer means the fault is in place. Otherwise the text says why not, and skip tells
    // whether this machine cannot make the fault or making it went wrong.
    const QString notMade = MakeUnwritableHistory(fault, folder(), m_disk, &skip);
    if (skip)
        QSKIP(qPrintable(notMade));
    QVERIFY2(notMade.isEmpty(), qPrintable(notMade));
    QSignalSpy told(HistoryNotices::instance(), &HistoryNotices::notice);
    // Each round uses a new HistoryDatabase, as separate presses would. Telling the fault only
    // once therefore cannot rest on the database object; HistoryNotices has to remember it.
    for (int i = 0; i < 3; ++i) {
        HistoryDatabase history(folder());
        const bool written
            = history.open(HistoryDatabase::Mode::Writing) && history.insert(PressOf(CountyRequest()));
        QVERIFY(!written);
        QVERIFY2(history.problem().contains(reason), qPrintable(history.problem()));
        // A history that opened but failed to insert still counts as writable, and then the test
        // reports the fault as a caller would. When it is not writable, the one notice expected
        // below has to come from open() itself.
        if (history.isWritable())
            HistoryNotices::instance()->tellNotRecording(history.problem());
    }
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.at(0).at(0).toString().startsWith(QStringLiteral("Presses are not being recorded: ")),
        qPrintable(told.at(0).at(0).toString()));
    // What was there is left as it was.
    if (fault == QLatin1String("devfull"))
        QCOMPARE(QFile::symLinkTarget(file), QStringLiteral("/dev/full"));
    if (fault == QLatin1String("folder"))
        QVERIFY(QFileInfo(file).isDir());
    QVERIFY(DamagedCopies(folder()).isEmpty());
    // Once it can be written again, a later fault is told again.
    HistoryNotices::instance()->tellRecording();
    HistoryNotices::instance()->tellNotRecording(QStringLiteral("again"));
    QCOMPARE(told.size(), 2);
    // The notices object is shared by all rows. Left in the faulty state, it would keep silent
    // about the next row's fault.
    HistoryNotices::instance()->tellRecording();
}

void HistoryDatabaseTest::aNewerSchemaIsReadNeverWritten()
{
    {
        HistoryDatabase history(folder());
        QVERIFY(history.open(HistoryDatabase::Mode::Writing));
        QVERIFY(history.insert(PressOf(CountyRequest("from this version"))));
    }
    const QString file = QDir(folder()).filePath(QStringLiteral("history.sqlite"));
    {
        // What a later version might do: a column more, its own number.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("later"));
        // The handle lives in this inner block so that it is gone before removeDatabase() is
        // called on its name.
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE presses ADD COLUMN pollutant TEXT")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("later"));
    QVERIFY(MarkNewerSchema(file, 2));
    // Taken while no connection is open, so the main file holds everything and can be compared
    // byte for byte at the end.
    const QByteArray before = ReadAll(file);
    QSignalSpy told(HistoryNotices::instance(), &HistoryNotices::notice);

    HistoryDatabase history(folder());
    // Asking for writing still succeeds on a newer schema, but the history is then open for
    // reading only: the list works in spite of the added column, and insert, remove and clear are
    // refused.
    QVERIFY(history.open(HistoryDatabase::Mode::Writing));
    QVERIFY(history.isNewerSchema());
    QVERIFY(!history.isWritable());
    const std::vector<PressRecord> presses = history.presses();
    QCOMPARE(presses.size(), std::size_t(1));
    QCOMPARE(Q(presses.front().request.reportTitle), QStringLiteral("from this version"));
    QVERIFY(!history.insert(PressOf(CountyRequest())));
    QVERIFY(!history.remove(presses.front().number));
    QVERIFY(!history.clear());
    // A second opening must neither touch the file nor tell the notice again.
    HistoryDatabase second(folder());
    QVERIFY(second.open(HistoryDatabase::Mode::Writing));

    QCOMPARE(ReadAll(file), before);
    // Equal bytes alone would not prove that nothing was written, as a change could still be
    // waiting in a journal beside the file.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.at(0).at(0).toString().contains(QStringLiteral("newer version")),
        qPrintable(told.at(0).at(0).toString()));
}

void HistoryDatabaseTest::aKillDuringARecordLeavesTheHistoryWhole()
{
    const QString workdir = m_base->filePath(QStringLiteral("ventorium"));
    QVERIFY(QDir().mkpath(workdir));
    // All rounds add to the same history, so this carries the number of presses kept so far from
    // one round to the next. The rounds start at most 90 records together, far below the limit at
    // which old presses are dropped.
    int recorded = 0;
    std::mt19937 random(28);
    // Killed at a different moment of a record each round.
    for (const int round : { 3, 8, 15, 24, 40 }) {
        QProcess probe;
        // The probe's errors go straight to the test's own output, which leaves its standard
        // output to the "recording" and "recorded" lines alone.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/ventorium_history_probe"), { folder(), workdir });
        QVERIFY(probe.waitForStarted());
        int recordings = 0;
        int records = 0;
        // A match adds 1 and a miss adds 0. The two words part after "record", so no line counts
        // as both.
        const auto count = [&](const QByteArray& line) {
            recordings += line.startsWith("recording ");
            records += line.startsWith("recorded ");
        };
        while (recordings < round) {
            QVERIFY2(probe.state() == QProcess::Running, "the probe ended");
            // Lines already buffered are used up before waiting, since waitForReadyRead() waits
            // for new data and would time out on a probe that is itself waiting for an answer.
            if (!probe.canReadLine() && !probe.waitForReadyRead(20000))
                QFAIL("the probe said nothing");
            // Reading stops at the round's last "recording" line, leaving that record unanswered.
            // In the round of 3 the test reads recording 0, recorded 0, recording 1, recorded 1
            // and recording 2, so the kill comes with 3 started and 2 known to be finished.
            while (recordings < round && probe.canReadLine()) {
                const QByteArray line = probe.readLine();
                count(line);
                // Each record but the last of the round is let finish.
                if (line.startsWith("recorded "))
                    probe.write("next\n");
            }
        }
        // The kill lands in the record, or just after it.
        QThread::usleep(std::uniform_int_distribution<unsigned long>(0, 1500)(random));
        ::kill(pid_t(probe.processId()), SIGKILL);
        QVERIFY(probe.waitForFinished(10000));
        // Shows that the signal ended the probe, not an error return of its own.
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        // The record may have finished during the short sleep. Its "recorded" line is then still
        // in the pipe and has to be counted before the bounds are checked.
        while (probe.canReadLine())
            count(probe.readLine());

        HistoryDatabase history(folder());
        QVERIFY2(history.open(HistoryDatabase::Mode::Existing), qPrintable(history.problem()));
        QCOMPARE(history.integrityCheck(), QStringLiteral("ok"));
        // Every record before the one cut short is there; that one is
        // there whole or not at all.
        const qint64 kept = history.count();
        QVERIFY(recordings - records <= 1);
        // In the round of 3, with 2 records reported and 3 started, 2 or 3 presses may be kept:
        // the kill can fall after the commit but before the probe says so. If 3 are kept, the next
        // round, with 7 reported and 8 started, must end with 10 or 11.
        QVERIFY2(kept >= recorded + records && kept <= recorded + recordings,
            qPrintable(QStringLiteral("%1 kept after %2, %3 recorded of %4")
                           .arg(kept)
                           .arg(recorded)
                           .arg(records)
                           .arg(recordings)));
        // The real count is carried over, not the lower bound, because the record cut short may
        // have been kept.
        recorded = int(kept);
        // The newest few are the ones nearest the kill. They are read with their file bytes, which
        // a plain presses() leaves out, and each parameter file must still parse.
        for (const PressRecord& record : history.presses(3, 0, true)) {
            const EngineFileResult<ParameterFile> read
                = ReadParameterFile(record.parameterFile.toStdString());
            QVERIFY(read);
        }
        // The press's files are a whole pair of one press.
        const QByteArray parameterFile = ReadAll(QDir(workdir).filePath(QStringLiteral("variable.txt")));
        const QByteArray stateListFile = ReadAll(QDir(workdir).filePath(QStringLiteral("getstate.txt")));
        const EngineFileResult<ParameterFile> read = ReadParameterFile(parameterFile.toStdString());
        QVERIFY2(read, read.error.describe("variable.txt").c_str());
        // The press number follows the first six characters of the title. Both files are then made
        // again from that number and compared, so a parameter file of one press beside a state
        // list of another would fail. The probe lengthens the title only after writing the files,
        // so the number stands alone here.
        const int number = Q(read.value->title).mid(6).toInt();
        QCOMPARE(parameterFile, Bytes(ParameterFileBytes(NumberedRequest(number))));
        QCOMPARE(stateListFile, Bytes(StateListFileBytes(NumberedRequest(number))));
    }
    // A journal left behind by a kill is ordinary recovery for SQLite and must not be taken for
    // damage in any round.
    QVERIFY(DamagedCopies(folder()).isEmpty());
}

// Starts a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(HistoryDatabaseTest)
#include "tst_historydatabase.moc"
