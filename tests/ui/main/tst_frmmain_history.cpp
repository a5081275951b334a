// Every press of the real main window goes on record, with the request,
// the bytes as written, the outcome and its further attempt; "Run Again"
// hands the stored bytes off as a press does and is recorded naming the
// press it repeats; and the record never holds a press up or fails it:
// with the history locked by another connection, damaged, of a newer
// version or where it cannot be written, every press works and the user
// is told once, in the status bar.

#include "history/HistoryDatabase.h"
#include "history/HistoryFolder.h"
#include "history/HistoryNotices.h"
#include "history/PressRecorder.h"
#include "query/EngineFiles.h"
#include "support/CopyingEngine.h"
#include "support/EngineFileFixtures.h"
#include "support/EngineScratch.h"
#include "support/HandOffFaults.h"
#include "support/HistoryFixtures.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

#include <memory>

using namespace history;
using namespace test_support;

namespace {

// QPushButton::click runs the connected slots before it returns, so the hand-off's immediate
// result, such as an open failure dialog, can be checked on the next line. What the engine does
// comes later and has to be waited for.
void Press(frmMain& window)
{
    window.findChild<QPushButton*>(QStringLiteral("ExecBut"))->click();
}

} // namespace

// Cases share a pattern: build the window, click a request, press, flush the recorder, then read
// the history back through a separate connection. Engine runs are polled for, because the script
// is a process of its own.
class FrmMainHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase once before the first case, init before each
    // case and each data row, cleanup after it, even when the case failed.
    void initTestCase();
    void init();
    void cleanup();

    void aPressIsRecordedWithEverything();
    void aFailedPressAndItsFurtherAttemptAreRecorded();
    void runAgainHandsOffTheStoredBytesAndNamesThePress();
    void runAgainFailsAsAPressFails();
    void aLockedHistoryHoldsNoPress();
    void faultsLeaveEveryPressWorkingAndAreToldOnce_data();
    void faultsLeaveEveryPressWorkingAndAreToldOnce();

private:
    QString workdir() const { return m_scratch.workdir(); }
    QString folder() const { return m_scratch.path() + QStringLiteral("/data"); }
    // Newest press first, so front() is the latest one. Flush the window's recorder before
    // calling, or a press may not have been written yet.
    std::vector<PressRecord> records();
    // The worked example clicked and pressed in the window: its record.
    PressRecord pressWorkedExample(frmMain& window);

    EngineScratch m_scratch;
    // Null unless MakeUnwritableHistory fills it for a fault that needs a file system of its own.
    std::unique_ptr<SmallFileSystem> m_disk;
};

void FrmMainHistoryTest::initTestCase()
{
    IsolateSettings();
    // Windows and dialogs come and go within this one process. Without this, Qt would take the
    // last one closing as a reason to quit the application the remaining cases still need.
    QApplication::setQuitOnLastWindowClosed(false);
}

void FrmMainHistoryTest::init()
{
    // Comes first, as workdir() and folder() are both derived from the scratch.
    m_scratch.enter();
    QVERIFY(QDir().mkpath(workdir()));
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    // Has to precede the frmMain of the case, whose constructor is handed the working directory
    // and not the history folder.
    SetHistoryFolder(folder());
    // Each case is told afresh.
    HistoryNotices::instance()->tellRecording();
}

void FrmMainHistoryTest::cleanup()
{
    // An engine may still be copying files in the working directory, so the scratch is left only
    // after the last child has ended.
    WaitForNoChildProcesses();
    m_disk.reset();
    m_scratch.leave();
}

std::vector<PressRecord> FrmMainHistoryTest::records()
{
    HistoryDatabase history(folder());
    history.open(HistoryDatabase::Mode::Existing);
    return history.presses(-1, 0, true);
}

// QVERIFY returns without a value and cannot be used in a function that returns a record. A failed
// step therefore gives an empty record, and callers check that its number is above 0.
PressRecord FrmMainHistoryTest::pressWorkedExample(frmMain& window)
{
    if (!ShowWizard(window) || !ClickRequest(window, WorkedExampleRequest()).isEmpty())
        return {};
    Press(window);
    window.pressRecorder()->flush();
    const std::vector<PressRecord> pressed = records();
    return pressed.empty() ? PressRecord() : pressed.front();
}

void FrmMainHistoryTest::aPressIsRecordedWithEverything()
{
    frmMain window(workdir());
    QVERIFY(ShowWizard(window));
    QCOMPARE(ClickRequest(window, WorkedExampleRequest()), QString());
    // This time and the one taken after the flush bracket the recorded press time.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    Press(window);
    window.pressRecorder()->flush();
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const std::vector<PressRecord> pressed = records();
    QCOMPARE(pressed.size(), std::size_t(1));
    const PressRecord& record = pressed.front();
    QVERIFY(record.request == WorkedExampleRequest());
    QCOMPARE(record.parameterFile, WorkedExampleParameterFile());
    QCOMPARE(record.stateListFile, WorkedExampleStateListFile());
    // Compared with the file on disk too, so the record is shown to hold what was really written
    // and not just what the request should give.
    QCOMPARE(record.parameterFile, ReadAll(QDir(workdir()).filePath(QStringLiteral("variable.txt"))));
    QVERIFY(record.outcome.engineStarted() && !record.outcome.failure && !record.outcome.retried);
    QCOMPARE(record.workingDirectory, workdir());
    QCOMPARE(record.programVersion, QStringLiteral("1.0.0"));
    QVERIFY(!record.repeats);
    // One millisecond of slack below: with before at .500 a press recorded at .499 passes and one
    // at .498 fails.
    QVERIFY(record.pressedAt >= before.addMSecs(-1) && record.pressedAt <= after);
    // QDateTime compares instants whatever their time zone, so the range check above would also
    // pass for a local time. The UTC form needs its own check.
    QCOMPARE(record.pressedAt.timeSpec(), Qt::UTC);
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
}

void FrmMainHistoryTest::aFailedPressAndItsFurtherAttemptAreRecorded()
{
    // Takes the engine script away as well as the folder, which is why both are made again before
    // the further attempt. With no folder, the hand-off already fails at its parameter file.
    QVERIFY(QDir(workdir()).removeRecursively());
    frmMain window(workdir());
    QVERIFY(ShowWizard(window));
    QCOMPARE(ClickRequest(window, WorkedExampleRequest()), QString());
    Press(window);
    QVERIFY(window.defaultDialog()->isVisible());
    // Flushed while the dialog is still open: the failure is on record before anyone answers it,
    // with retried still false.
    window.pressRecorder()->flush();
    std::vector<PressRecord> pressed = records();
    QCOMPARE(pressed.size(), std::size_t(1));
    QVERIFY(pressed.front().outcome.failure);
    QCOMPARE(pressed.front().outcome.failure->step, QStringLiteral("OpenParameterFile"));
    QVERIFY2(pressed.front().outcome.failure->reason.contains(QStringLiteral("could not be created")),
        qPrintable(pressed.front().outcome.failure->reason));
    QVERIFY(!pressed.front().outcome.retried);
    // The request it was to write is on record all the same.
    QVERIFY(pressed.front().request == WorkedExampleRequest());

    // Put right while the dialog is open, with the title changed: the
    // further attempt writes what the window holds then, and the record
    // says so.
    QVERIFY(QDir().mkpath(workdir()));
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    window.controls().text1->setText(QStringLiteral("Changed meanwhile"));
    // Closing the dialog is what sets off the further attempt.
    window.defaultDialog()->close();
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    window.pressRecorder()->flush();
    pressed = records();
    // Still one record: the further attempt completes the record of its press and does not add a
    // second.
    QCOMPARE(pressed.size(), std::size_t(1));
    const PressRecord& record = pressed.front();
    QVERIFY(record.outcome.retried && !record.outcome.retryFailure && record.outcome.engineStarted());
    QCOMPARE(Q(record.request.reportTitle), QStringLiteral("Changed meanwhile"));
    QCOMPARE(record.parameterFile, EngineRuns(workdir()).constFirst().parameterFile);
}

void FrmMainHistoryTest::runAgainHandsOffTheStoredBytesAndNamesThePress()
{
    frmMain window(workdir());
    const PressRecord first = pressWorkedExample(window);
    QVERIFY(first.number > 0);

    // The window now holds another request; Run Again leaves it alone.
    QCOMPARE(ClickAll(window, QStringLiteral("Option1_6 Option2_1 Option4_3")), QString());
    // Taken after the clicks, so the comparison below shows that runAgain works from the record
    // and neither reads nor refills the controls.
    const QStringList shown = Snapshot(window);
    window.runAgain(first);
    QCOMPARE(Snapshot(window), shown);
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    QCOMPARE(EngineRuns(workdir()).constLast().parameterFile, first.parameterFile);
    QCOMPARE(EngineRuns(workdir()).constLast().stateListFile, first.stateListFile);

    window.pressRecorder()->flush();
    const std::vector<PressRecord> pressed = records();
    QCOMPARE(pressed.size(), std::size_t(2));
    // The repeat is the newer of the two, hence in front, and it has a number of its own while
    // repeats holds the first one's.
    const PressRecord& repeat = pressed.front();
    QCOMPARE(repeat.repeats, std::optional<qint64>(first.number));
    QVERIFY(repeat.number > first.number);
    QCOMPARE(repeat.parameterFile, first.parameterFile);
    QCOMPARE(repeat.stateListFile, first.stateListFile);
    QVERIFY(repeat.request == first.request);
    QVERIFY(repeat.outcome.engineStarted());
}

void FrmMainHistoryTest::runAgainFailsAsAPressFails()
{
    frmMain window(workdir());
    const PressRecord first = pressWorkedExample(window);
    QVERIFY(first.number > 0);
    // The script copies the files it finds, so the first engine must be done before getstate.txt
    // is taken away.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);

    // A folder where getstate.txt belongs fails the press at its step.
    QVERIFY(QFile::remove(QDir(workdir()).filePath(QStringLiteral("getstate.txt"))));
    QVERIFY(QDir().mkpath(QDir(workdir()).filePath(QStringLiteral("getstate.txt"))));
    window.runAgain(first);
    QVERIFY(window.defaultDialog()->isVisible());
    window.pressRecorder()->flush();
    std::vector<PressRecord> pressed = records();
    QCOMPARE(pressed.front().repeats, std::optional<qint64>(first.number));
    QVERIFY(pressed.front().outcome.failure);
    QCOMPARE(pressed.front().outcome.failure->step, QStringLiteral("ReplaceStateListFile"));

    // Closing the dialog writes the stored bytes again.
    QVERIFY(QDir(QDir(workdir()).filePath(QStringLiteral("getstate.txt"))).removeRecursively());
    // Makes the window differ from the record: it now says report kind 6, the stored request 9. An
    // ordinary press retries with what the window holds, a repeated one must still write the
    // stored bytes.
    QCOMPARE(ClickAll(window, QStringLiteral("Option1_6")), QString());
    window.defaultDialog()->close();
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    QCOMPARE(EngineRuns(workdir()).constLast().parameterFile, first.parameterFile);
    window.pressRecorder()->flush();
    pressed = records();
    QVERIFY(pressed.front().outcome.retried && pressed.front().outcome.engineStarted());
    QCOMPARE(pressed.front().parameterFile, first.parameterFile);
}

void FrmMainHistoryTest::aLockedHistoryHoldsNoPress()
{
    {
        // Creates the history and closes it again at the end of the block, so the lock below is
        // taken on an existing database.
        HistoryDatabase history(folder());
        QVERIFY(history.open(HistoryDatabase::Mode::Writing));
    }
    // Another program holds the history in a transaction of its own.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    db.setDatabaseName(HistoryFile(folder()));
    QVERIFY(db.open());
    auto holder = std::make_unique<QSqlQuery>(db);
    // In SQLite this keeps other connections from writing until the COMMIT, so the press cannot be
    // recorded meanwhile.
    QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));

    frmMain window(workdir());
    QVERIFY(ShowWizard(window));
    QCOMPARE(ClickRequest(window, WorkedExampleRequest()), QString());
    Press(window);
    // The press is done: its engine runs while the history is still held.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    QVERIFY(holder->exec(QStringLiteral("COMMIT")));
    // The order matters: Qt warns that a connection is still in use if removeDatabase runs while a
    // query or a QSqlDatabase handle for it exists. So the query goes first, then the handle, then
    // the name.
    holder.reset();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));

    // Flushed only once the lock is gone. The one record shows that the press made under the lock
    // was kept and written afterwards.
    window.pressRecorder()->flush();
    QCOMPARE(records().size(), std::size_t(1));
}

void FrmMainHistoryTest::faultsLeaveEveryPressWorkingAndAreToldOnce_data()
{
    // The value picks the setup: "damaged" and "newer" are made in the test itself, the others are
    // passed to MakeUnwritableHistory.
    QTest::addColumn<QString>("fault");
    // Part of the status bar message, matched with contains, so the text around it may vary.
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("recorded");
    // All 3 presses are expected on record, since a new history takes the place of the one moved
    // aside.
    QTest::newRow("random bytes") << "damaged"
                                  << "was damaged: it was moved aside as history.sqlite.damaged-" << 3;
    QTest::newRow("a folder where the file belongs") << "folder"
                                                     << "Presses are not being recorded: " << 0;
    QTest::newRow("a parent that is a file") << "parent"
                                             << "Presses are not being recorded: " << 0;
    QTest::newRow("a full disk") << "full"
                                 << "Presses are not being recorded: " << 0;
    QTest::newRow("/dev/full") << "devfull"
                               << "Presses are not being recorded: " << 0;
    QTest::newRow("a newer version's history") << "newer"
                                               << "written by a newer version" << 0;
}

void FrmMainHistoryTest::faultsLeaveEveryPressWorkingAndAreToldOnce()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    QFETCH(int, recorded);
    const QString file = HistoryFile(folder());
    QByteArray before;
    if (fault == QLatin1String("damaged")) {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(WriteFile(file, RandomBytes(8192, 5)));
    } else if (fault != QLatin1String("newer")) {
        bool skip = false;
        // A fault this machine cannot provide sets skip, and the returned text becomes the reason.
        // Without skip, a text that is not empty fails the case.
        const QString notMade = MakeUnwritableHistory(fault, folder(), m_disk, &skip);
        if (skip)
            QSKIP(qPrintable(notMade));
        QVERIFY2(notMade.isEmpty(), qPrintable(notMade));
    } else {
        {
            HistoryDatabase history(folder());
            QVERIFY(history.open(HistoryDatabase::Mode::Writing));
        }
        // Marked only after the block above has closed its connection. The bytes are read after
        // the marking, to compare with once the presses are over.
        QVERIFY(MarkNewerSchema(file, 7));
        before = ReadAll(file);
    }

    // Declared before the window, so it outlives it: the lambda holds a reference to this list and
    // may run as long as the status bar exists.
    QStringList shown;
    frmMain window(workdir());
    connect(window.statusBar(), &QStatusBar::messageChanged, this, [&](const QString& text) {
        // messageChanged is also emitted with an empty text when a message is removed, which would
        // otherwise count as a second telling.
        if (!text.isEmpty())
            shown << text;
    });
    QVERIFY(ShowWizard(window));
    QCOMPARE(ClickRequest(window, WorkedExampleRequest()), QString());
    for (int press = 1; press <= 3; ++press) {
        Press(window);
        QTRY_COMPARE(EngineRuns(workdir()).size(), press);
        QVERIFY(!window.defaultDialog()->isVisible());
        // Flushed after each press, so that the recorder meets the fault up to three times and the
        // count of one below means something.
        window.pressRecorder()->flush();
    }
    // Delivers notices that are still queued for the window before they are counted.
    QCoreApplication::processEvents();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains(told), qPrintable(shown.front()));
    QCOMPARE(EngineRuns(workdir()).constLast().parameterFile, WorkedExampleParameterFile());

    if (fault == QLatin1String("damaged")) {
        QCOMPARE(DamagedCopies(folder()).size(), 1);
        QCOMPARE(int(records().size()), recorded);
    } else if (fault == QLatin1String("newer")) {
        // A history from a newer version must stay byte for byte as it was. SQLite's "-wal" file
        // beside it would be a sign that it had been opened for writing.
        QCOMPARE(ReadAll(file), before);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    } else {
        // A place that cannot be written must not be taken for a damaged history and moved aside.
        QVERIFY(DamagedCopies(folder()).isEmpty());
    }
}

QTEST_MAIN(FrmMainHistoryTest)
#include "tst_frmmain_history.moc"
