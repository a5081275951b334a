// One press and its single further attempt: the "Default Values" dialog
// after a failure, the attempt when it is closed, the warning when that
// fails too, and what a new press or a closing window does to an attempt
// still waiting. Every fault is made for real in a temporary working
// directory, with a real script as the engine.

#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "query/HandOffError.h"
#include "shell/EngineReaper.h"
#include "support/ChildProcesses.h"
#include "support/CopyingEngine.h"
#include "support/HandOffFaults.h"
#include "support/MessageBoxAnswerer.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/HandOffAttempts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace test_support;
using namespace wizard;

// Drives HandOffAttempts through a press, the dialog it may show and the one further attempt,
// judged by the runs that a script engine records in the working directory. A typical test puts
// that directory into a known state, builds a Stage on it, presses, and then closes the dialog or
// presses again. Stage counts request reads and dialogs made, which tells an attempt that was
// resumed from one that began anew. Each test and data row gets a fresh temporary base, and
// cleanup waits for the child processes before deleting it. The last tests look at the warning
// text alone, first from made-up failures and then from a probe run inside a real installation.
Q_DECLARE_METATYPE(std::error_code)

namespace {

// The ways a user closes "Default Values": the mouse on "Close", the close
// box, Escape, and Return or the keypad's Enter on the focused "Close".
enum class CloseBy { CloseButton, CloseBox, Escape, ReturnOnClose, EnterOnClose };

// A stand-in for the main window: it owns the dialog the way the main
// window does, creating it anew after the close box destroyed it.
class Stage
{
public:
    // Both callbacks hold this and are kept by handOff. m_dialog is declared after handOff, so the
    // dialog callback may only run once construction is over.
    explicit Stage(const QString& workdir)
        : handOff(
            workdir,
            [this] {
                // Counts how often a request is asked for and hands out its present value, so a
                // test can change the request between attempts and see whether the change was
                // picked up.
                ++reads;
                return request;
            },
            [this] { return dialog(); }, &window)
    {
        // Being visible is the normal case for an attempt; hiddenWindowDropsTheWaitingAttempt
        // hides the window to get the other one.
        window.resize(200, 100);
        window.show();
    }

    // Makes the dialog on first use and again after it was destroyed, because the QPointer is null
    // in both cases. A dialog that was merely hidden is returned as it is, and dialogsMade stays
    // put.
    frmDefault* dialog()
    {
        if (!m_dialog) {
            m_dialog = new frmDefault(&window);
            ++dialogsMade;
        }
        return m_dialog;
    }
    // Looks without creating, so a check does not raise dialogsMade; null means never made or
    // already destroyed.
    frmDefault* existingDialog() const { return m_dialog; }

    void closeDialog(CloseBy how)
    {
        QVERIFY(m_dialog && m_dialog->isVisible());
        auto* close = m_dialog->findChild<QPushButton*>(QStringLiteral("Command2"));
        switch (how) {
        case CloseBy::CloseButton:
            QTest::mouseClick(close, Qt::LeftButton);
            break;
        case CloseBy::CloseBox:
            m_dialog->close();
            break;
        case CloseBy::Escape:
            // Wherever the focus is when the dialog opens.
            QTest::keyClick(
                m_dialog->focusWidget() ? m_dialog->focusWidget() : m_dialog.data(), Qt::Key_Escape);
            break;
        case CloseBy::ReturnOnClose:
        case CloseBy::EnterOnClose:
            close->setFocus(Qt::TabFocusReason);
            QTest::keyClick(close, how == CloseBy::ReturnOnClose ? Qt::Key_Return : Qt::Key_Enter,
                how == CloseBy::ReturnOnClose ? Qt::NoModifier : Qt::KeypadModifier);
            break;
        }
    }

    QWidget window;
    QueryRequest request = CountyRequest();
    int reads = 0;
    int dialogsMade = 0;
    // Declared after the window, the request and the counters that its callbacks use, so it is
    // built after them and destroyed before them.
    HandOffAttempts handOff;

private:
    // Turns null by itself when the dialog is deleted; a plain pointer would dangle after the
    // close box.
    QPointer<frmDefault> m_dialog;
};

} // namespace

class HandOffAttemptsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void faultRemovedWhileDialogOpenCompletesOnClose_data();
    void faultRemovedWhileDialogOpenCompletesOnClose();
    void storedBytesArePressedAsAPressIs_data();
    void storedBytesArePressedAsAPressIs();
    void everyAttemptTellsHowItEnded();
    void faultStillThereIsWarnedAndNothingStarts_data();
    void faultStillThereIsWarnedAndNothingStarts();
    void newPressDropsTheWaitingAttempt();
    void hiddenWindowDropsTheWaitingAttempt();
    void dialogShowsItsContentsAsTheyAre();
    void twoPressesStartTwoEnginesAndLeaveNoZombie();
    void warningSaysWhereTheEngineGoes_data();
    void warningSaysWhereTheEngineGoes();
    void warningNamesTheStandInOfAnInstallElsewhere();

private:
    // Only a path: init makes the base but not this folder, so that a test can also start without
    // a working directory. Valid only while m_base is set.
    QString workdir() const { return m_base->path() + QStringLiteral("/ventorium"); }

    std::unique_ptr<QTemporaryDir> m_base;
    // Handed to MakeFaultOrSkip, which may fill it. It is a member so that it outlives the test
    // function and is let go only after the engines have ended.
    std::unique_ptr<SmallFileSystem> m_disk;
};

void HandOffAttemptsTest::initTestCase()
{
    IsolateSettings();
}

void HandOffAttemptsTest::init()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
}

void HandOffAttemptsTest::cleanup()
{
    // Every engine a test started has ended and been collected.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 10000);
    // The order matters: the small file system serves a fault in a folder under m_base, so it goes
    // before that base is deleted.
    m_disk.reset();
    m_base.reset();
}

void HandOffAttemptsTest::faultRemovedWhileDialogOpenCompletesOnClose_data()
{
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<int>("closeBy");
    for (int i = 0; i < FaultCases().size(); ++i) {
        if (!FaultCases()[i].retried)
            continue;
        QTest::addRow("%s, Close", FaultCases()[i].name) << i << int(CloseBy::CloseButton);
        QTest::addRow("%s, close box", FaultCases()[i].name) << i << int(CloseBy::CloseBox);
    }
    // The dialog's keys, after a file step (all file steps again) and after
    // the start (the start alone).
    for (const Fault fault : { Fault::FolderAtStateListFile, Fault::MissingEngine }) {
        for (int i = 0; i < FaultCases().size(); ++i) {
            if (FaultCases()[i].fault != fault)
                continue;
            QTest::addRow("%s, Escape", FaultCases()[i].name) << i << int(CloseBy::Escape);
            QTest::addRow("%s, Return on Close", FaultCases()[i].name) << i << int(CloseBy::ReturnOnClose);
            QTest::addRow("%s, keypad Enter on Close", FaultCases()[i].name)
                << i << int(CloseBy::EnterOnClose);
        }
    }
}

// The fault is made, the press fails and the dialog opens; then the fault is removed and closing
// the dialog must complete the same press with exactly one engine run.
void HandOffAttemptsTest::faultRemovedWhileDialogOpenCompletesOnClose()
{
    QFETCH(int, caseIndex);
    QFETCH(int, closeBy);
    const FaultCase& c = FaultCases()[caseIndex];
    // A skip or failure recorded inside a helper leaves only that helper, so the test has to
    // return by itself.
    if (!MakeFaultOrSkip(c.fault, workdir(), &m_disk))
        return;

    Stage stage(workdir());
    QSignalSpy gaveUp(&stage.handOff, &HandOffAttempts::gaveUp);
    stage.handOff.press();
    QVERIFY(stage.existingDialog());
    QVERIFY(stage.existingDialog()->isVisible());
    // Not modal, so the main window stays usable and the request can change while the attempt
    // waits.
    QVERIFY(!stage.existingDialog()->isModal());
    QVERIFY(stage.handOff.retryPending());
    QVERIFY(EngineRuns(workdir()).isEmpty());

    // The user goes on changing the request while the dialog is open.
    const QueryRequest first = stage.request;
    stage.request = Tier2Request();
    // Has to come before the dialog is closed, since closing sets off the further attempt.
    RemoveFault(c.fault, workdir());
    if (QTest::currentTestFailed())
        return;
    stage.closeDialog(CloseBy(closeBy));

    // The engine is a process of its own and records its run in its own time, so the result is
    // polled for.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    const EngineRun run = EngineRuns(workdir()).constFirst();
    // After a file step everything is written anew from the present
    // request; after the start the complete files were left alone.
    const QueryRequest& written = IsFileStep(c.steps.first()) ? stage.request : first;
    QCOMPARE(run.parameterFile, Bytes(ParameterFileBytes(written)));
    QCOMPARE(run.stateListFile, Bytes(StateListFileBytes(written)));
    // requestReads covers the first attempt, and repeating a file step reads once more. With
    // requestReads at 1, a failed file step ends at 2 reads and a failed start stays at 1.
    QCOMPARE(stage.reads, c.requestReads + (IsFileStep(c.steps.first()) ? 1 : 0));
    QVERIFY(!stage.handOff.retryPending());
    QCOMPARE(gaveUp.size(), 0);
    // The close box destroys the dialog; every other way hides it.
    if (CloseBy(closeBy) == CloseBy::CloseBox)
        QTRY_VERIFY(!stage.existingDialog());
    else
        QVERIFY(stage.existingDialog() && stage.existingDialog()->isHidden());
    QCOMPARE(stage.dialogsMade, 1);
}

void HandOffAttemptsTest::storedBytesArePressedAsAPressIs_data()
{
    QTest::addColumn<int>("caseIndex");
    for (int i = 0; i < FaultCases().size(); ++i) {
        if (FaultCases()[i].retried)
            QTest::newRow(FaultCases()[i].name) << i;
    }
}

// "Run Again": the stored bytes go through the same failure path, and the
// further attempt writes them again, whatever the window holds by then.
void HandOffAttemptsTest::storedBytesArePressedAsAPressIs()
{
    QFETCH(int, caseIndex);
    const FaultCase& c = FaultCases()[caseIndex];
    if (!MakeFaultOrSkip(c.fault, workdir(), &m_disk))
        return;
    Stage stage(workdir());
    const QueryRequest stored = Tier2Request();
    const EngineFileBytes files { ParameterFileBytes(stored), StateListFileBytes(stored) };
    QSignalSpy ended(&stage.handOff, &HandOffAttempts::attemptEnded);
    stage.handOff.pressStored(files);
    QVERIFY(stage.existingDialog() && stage.existingDialog()->isVisible());
    QVERIFY(stage.handOff.retryPending());
    QCOMPARE(ended.size(), 1);

    stage.request = NumberedRequest(5);
    RemoveFault(c.fault, workdir());
    if (QTest::currentTestFailed())
        return;
    stage.closeDialog(CloseBy::CloseButton);
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    const EngineRun run = EngineRuns(workdir()).constFirst();
    QCOMPARE(run.parameterFile, Bytes(files.parameterFile));
    QCOMPARE(run.stateListFile, Bytes(files.stateListFile));
    QCOMPARE(stage.reads, 0);
    QTRY_COMPARE(ended.size(), 2);

    // A press of the window after it reads the window again.
    stage.handOff.press();
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    QCOMPARE(stage.reads, 1);
}

void HandOffAttemptsTest::everyAttemptTellsHowItEnded()
{
    MakeFault(Fault::MissingEngine, workdir());
    Stage stage(workdir());
    std::vector<HandOffAttemptEnd> ends;
    connect(&stage.handOff, &HandOffAttempts::attemptEnded, this,
        [&](const HandOffAttemptEnd& end) { ends.push_back(end); });

    stage.handOff.press();
    QCOMPARE(ends.size(), std::size_t(1));
    QCOMPARE(ends[0].press, 1u);
    QVERIFY(!ends[0].furtherAttempt);
    QVERIFY(ends[0].failure);
    QCOMPARE(ends[0].failure->step, HandOffStep::StartEngine);
    QVERIFY(ends[0].request && *ends[0].request == stage.request);

    // The start tried alone reads nothing and writes nothing.
    RemoveFault(Fault::MissingEngine, workdir());
    stage.closeDialog(CloseBy::CloseBox);
    QTRY_COMPARE(ends.size(), std::size_t(2));
    QCOMPARE(ends[1].press, 1u);
    QVERIFY(ends[1].furtherAttempt);
    QVERIFY(!ends[1].failure);
    QVERIFY(!ends[1].request);

    stage.handOff.press();
    QCOMPARE(ends.size(), std::size_t(3));
    QCOMPARE(ends[2].press, 2u);
    QVERIFY(!ends[2].failure && !ends[2].furtherAttempt);
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
}

void HandOffAttemptsTest::faultStillThereIsWarnedAndNothingStarts_data()
{
    // The same rows serve both tests, so each retried fault is tried once removed and once left in
    // place.
    faultRemovedWhileDialogOpenCompletesOnClose_data();
}

// Here the fault stays, so the attempt set off by closing the dialog fails too. That must end the
// press with one warning and one gaveUp, and leave the files as the fault case describes them.
void HandOffAttemptsTest::faultStillThereIsWarnedAndNothingStarts()
{
    QFETCH(int, caseIndex);
    QFETCH(int, closeBy);
    const FaultCase& c = FaultCases()[caseIndex];
    if (!MakeFaultOrSkip(c.fault, workdir(), &m_disk))
        return;

    Stage stage(workdir());
    QSignalSpy started(&stage.handOff, &HandOffAttempts::engineStarted);
    QSignalSpy gaveUp(&stage.handOff, &HandOffAttempts::gaveUp);
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());

    // Must exist before the dialog is closed, because the failing attempt opens a message box that
    // something has to record and answer.
    MessageBoxAnswerer answerer;
    stage.closeDialog(CloseBy(closeBy));
    QTRY_COMPARE(answerer.seen.size(), 1);
    const QString text = answerer.seen.first().text;
    // The quotes are part of the search, so a longer path that merely begins with this one does
    // not match.
    QVERIFY2(text.contains(QLatin1Char('"') + WorkdirFile(workdir(), c.failingFile) + QLatin1Char('"')),
        qPrintable(text));
    QVERIFY2(text.contains(QLatin1String(c.reason)), qPrintable(text));
    QCOMPARE(answerer.seen.first().icon, QMessageBox::Warning);
    QCOMPARE(gaveUp.size(), 1);

    // The press ends there: no third attempt, no dialog again, no engine.
    QVERIFY(!stage.handOff.retryPending());
    // There is no event to wait for when nothing should happen, so the event loop runs for a while
    // to let a stray attempt show itself.
    QTest::qWait(300);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(started.size(), 0);
    QVERIFY(EngineRuns(workdir()).isEmpty());
    QCOMPARE(stage.dialogsMade, 1);
    QVERIFY(!stage.existingDialog() || stage.existingDialog()->isHidden());
    // A failed attempt must also have closed whatever it had opened under the base.
    QCOMPARE(OpenFilesUnder(m_base->path()), QStringList());
    // Both attempts left the earlier pair where they found it.
    CheckFileState(WorkdirFile(workdir(), kParameterFileName), c.parameterFile, stage.request, true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), c.stateListFile, stage.request, false);
    // Some faults leave no directory at this path, and then there is nothing to list.
    if (QFileInfo(workdir()).isDir())
        QCOMPARE(Leftovers(workdir()), QStringList());
}

// Runs two cases on one Stage, so the run counts add up: 1 after the first case, 2 after the
// second.
void HandOffAttemptsTest::newPressDropsTheWaitingAttempt()
{
    MakeFault(Fault::MissingEngine, workdir());
    Stage stage(workdir());
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());

    // A second failing press stands in for the first: one attempt waits.
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());
    RemoveFault(Fault::MissingEngine, workdir());
    stage.closeDialog(CloseBy::CloseButton);
    // This returns as soon as one run is seen. A surplus run from the same close would still show
    // in the totals of 2 further down.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);

    // A press that succeeds leaves nothing waiting: closing the dialog
    // afterwards starts nothing more.
    QVERIFY(QFile::remove(WorkdirFile(workdir(), kEngineFileName)));
    // With the engine gone again this press fails, which puts a new attempt in waiting for the
    // second case.
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    stage.request = Tier2Request();
    stage.handOff.press();
    QVERIFY(!stage.handOff.retryPending());
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    // The dialog is still open from the failed press. Were that attempt still waiting, this close
    // would start a third run.
    stage.closeDialog(CloseBy::CloseBox);
    QTest::qWait(300);
    QCOMPARE(EngineRuns(workdir()).size(), 2);
}

void HandOffAttemptsTest::hiddenWindowDropsTheWaitingAttempt()
{
    MakeFault(Fault::MissingEngine, workdir());
    Stage stage(workdir());
    stage.handOff.press();
    // With the engine back, an attempt on close could succeed, so an empty run list shows that it
    // was dropped and did not just fail again.
    RemoveFault(Fault::MissingEngine, workdir());
    // The main window closes the dialog while it closes itself.
    stage.window.hide();
    stage.closeDialog(CloseBy::CloseBox);
    QTest::qWait(300);
    QVERIFY(EngineRuns(workdir()).isEmpty());
    QVERIFY(!stage.handOff.retryPending());
}

void HandOffAttemptsTest::dialogShowsItsContentsAsTheyAre()
{
    MakeFault(Fault::MissingDirectory, workdir());
    Stage stage(workdir());
    // Creates the dialog before the press, so the press shows this same object and text1 stays
    // valid.
    auto* text1 = stage.dialog()->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(text1);
    QCOMPARE(text1->text(), QStringLiteral("Text1")); // the list never moved
    text1->setText(QStringLiteral("typed by the user"));
    stage.handOff.press();
    QVERIFY(stage.existingDialog()->isVisible());
    // Unlike the menu's Defaults entry, after which Text1 holds the path of Dir1, a press shows
    // the dialog without refilling it.
    QCOMPARE(text1->text(), QStringLiteral("typed by the user"));
}

void HandOffAttemptsTest::twoPressesStartTwoEnginesAndLeaveNoZombie()
{
    MakeFolder(workdir());
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    Stage stage(workdir());
    QSignalSpy started(&stage.handOff, &HandOffAttempts::engineStarted);

    stage.handOff.press();
    // The first engine must have copied its files before the second press writes over them.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    stage.request.reportKind = 10;
    stage.handOff.press();
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    QCOMPARE(started.size(), 2);
    // No press failed, so the dialog callback never ran.
    QVERIFY(!stage.existingDialog());

    QueryRequest second = CountyRequest();
    second.reportKind = 10;
    // Collected and searched with contains, so the test does not depend on the order in which
    // EngineRuns lists the runs.
    QList<QByteArray> seen;
    for (const EngineRun& run : EngineRuns(workdir()))
        seen.append(run.parameterFile);
    QVERIFY(seen.contains(Bytes(ParameterFileBytes(CountyRequest()))));
    QVERIFY(seen.contains(Bytes(ParameterFileBytes(second))));
    QCOMPARE(ReadAll(WorkdirFile(workdir(), kParameterFileName)), Bytes(ParameterFileBytes(second)));

    // Both engines end on their own; nothing is left as a zombie.
    QTRY_VERIFY(ChildProcesses().isEmpty());
    // The reaper has to forget the engines too, not just the system's list of children.
    QTRY_VERIFY(EngineReaper::instance()->watched().isEmpty());
}

// told lists fragments the warning must contain, untold those it must not. The failures are plain
// values; no fault is made on disk.
void HandOffAttemptsTest::warningSaysWhereTheEngineGoes_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::error_code>("error");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("untold");
    // The program runs from the build tree, where the stand-in is built.
    const QString standIn = QStringLiteral(VENTORIUM_TEST_BIN_DIR "/vistas_query.exe");
    const std::error_code missing(ENOENT, std::generic_category());
    QTest::newRow("no engine")
        << int(HandOffStep::StartEngine) << "/home/a/ventorium/vistas_query.exe" << missing
        << QStringList { "vistas_query.exe belongs in the working directory /home/a/ventorium.",
               "stand-in engine", standIn }
        << QStringList { "does not exist" };
    // Creating a file gives ENOENT when a folder on its path is missing, so the same error that
    // means "no engine" at the start step here means "no working directory".
    QTest::newRow("no working directory")
        << int(HandOffStep::OpenParameterFile) << "/home/a/ventorium/variable.txt" << missing
        << QStringList { "The working directory /home/a/ventorium does not exist.", "vistas_query.exe",
               standIn }
        << QStringList { "belongs" };
    // EACCES means the engine is there but may not be run, so advice on where to put one would
    // mislead.
    QTest::newRow("engine not executable")
        << int(HandOffStep::StartEngine) << "/w/vistas_query.exe"
        << std::error_code(EACCES, std::generic_category()) << QStringList { "Permission denied" }
        << QStringList { "stand-in", "belongs", "working directory" };
    QTest::newRow("folder at getstate.txt")
        << int(HandOffStep::OpenStateListFile) << "/w/getstate.txt"
        << std::error_code(EISDIR, std::generic_category()) << QStringList { "Is a directory" }
        << QStringList { "stand-in", "working directory" };
    // The sentence of the failure itself, whatever else the warning says.
    QTest::newRow("told in plain words: create")
        << int(HandOffStep::OpenStateListFile) << "/w/getstate.txt"
        << std::error_code(EISDIR, std::generic_category())
        << QStringList { "The file \"/w/getstate.txt\" could not be created: Is a directory." }
        << QStringList {};
    QTest::newRow("told in plain words: close")
        << int(HandOffStep::CloseParameterFile) << "/w/variable.txt"
        << std::error_code(ENOSPC, std::generic_category())
        << QStringList { "The file \"/w/variable.txt\" could not be written: No space left on device." }
        << QStringList {};
    QTest::newRow("told in plain words: start")
        << int(HandOffStep::StartEngine) << "/w/vistas_query.exe" << missing
        << QStringList { "The program \"/w/vistas_query.exe\" could not be started: No such file or "
                         "directory." }
        << QStringList {};
    QTest::newRow("Windows engine, no Wine") << int(HandOffStep::StartEngine) << "/w/vistas_query.exe"
                                             << make_error_code(HandOffError::WindowsProgramWithoutWine)
                                             << QStringList { "The program \"/w/vistas_query.exe\" could not "
                                                              "be started: It is a Windows program, and "
                                                              "Wine, which runs Windows programs here, is "
                                                              "not installed; installing Wine (the package "
                                                              "wine64) lets it run." }
                                             << QStringList { "stand-in", "belongs" };
}

// The first press after installing finds no working directory or no
// engine; the warning says what goes where.
void HandOffAttemptsTest::warningSaysWhereTheEngineGoes()
{
    QFETCH(int, step);
    QFETCH(QString, path);
    QFETCH(std::error_code, error);
    QFETCH(QStringList, told);
    QFETCH(QStringList, untold);
    // The step travels as an int in the row and becomes a HandOffStep again here.
    const QString text = HandOffWarningText({ HandOffStep(step), path.toStdString(), error });
    for (const QString& part : told)
        QVERIFY2(text.contains(part), qPrintable(text));
    for (const QString& part : untold)
        QVERIFY2(!text.contains(part), qPrintable(text));
    // The warning sends the user to this file, so it must really be there and be executable.
    QVERIFY(QFileInfo(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/vistas_query.exe")).isExecutable());
}

// Installed under another prefix, the program names the stand-in that this
// installation holds, not the package's nor the build tree's.
void HandOffAttemptsTest::warningNamesTheStandInOfAnInstallElsewhere()
{
    // The prefix lies inside the temporary base, so cleanup deletes the installation with it.
    const QString root = m_base->path() + QStringLiteral("/opt/vt");
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    install.start(QStringLiteral(VENTORIUM_TEST_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(VENTORIUM_TEST_BUILD_DIR), QStringLiteral("--prefix"),
            root });
    QVERIFY(install.waitForFinished(300000));
    QCOMPARE(install.exitCode(), 0);
    // A program of the installation's, beside the installed ventorium.
    const QString probe = root + QStringLiteral("/bin/ventorium_standin_probe");
    // The copy runs from the new prefix because the path it names has to follow the installation
    // it sits in. QFile::copy carries the permissions over, so the copy can be executed.
    QVERIFY(QFile::copy(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/ventorium_standin_probe"), probe));
    QProcess run;
    // Errors go to the test's own error output, which leaves only the warning text on standard
    // output.
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(probe, { QStringLiteral("/home/a/ventorium") });
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QString text = QString::fromUtf8(run.readAllStandardOutput());

    // The adjacent literals join into one path: with "libexec" as the directory macro it is
    // <root>/libexec/ventorium/vistas_query.exe.
    const QString installed
        = root + QStringLiteral("/" VENTORIUM_TEST_LIBEXECDIR "/ventorium/vistas_query.exe");
    QVERIFY2(text.contains(QStringLiteral("copy there the stand-in engine that comes with this program, %1.")
                               .arg(installed)),
        qPrintable(text));
    QVERIFY(QFileInfo(installed).isExecutable());
    // The text contains root, so this check relies on the temporary base not lying under /usr/ or
    // the build's binary directory.
    QVERIFY2(!text.contains(QLatin1String("/usr/")) && !text.contains(QLatin1String(VENTORIUM_TEST_BIN_DIR)),
        qPrintable(text));
}

// The Q_OBJECT class is defined in a .cpp, so the code moc generates for it has to be included
// after it.
QTEST_MAIN(HandOffAttemptsTest)
#include "tst_handoffattempts.moc"
