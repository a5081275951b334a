// The hand-off of a press: both files into a real temporary working
// directory, a real script as the engine, every fault made for real, and
// the one further attempt after the "Default Values" dialog is closed.

#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "support/ChildProcesses.h"
#include "support/CopyingEngine.h"
#include "support/EngineFileFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/EngineReaper.h"
#include "ui/main/QueryHandOff.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

// Lets a QueryRequest be a column of a test data table. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QueryRequest)

namespace {

QueryRequest CountyRequest(const std::string& title = "Sulfur dioxide by county")
{
    QueryRequest request = WorkedExampleRequest();
    request.reportTitle = title;
    return request;
}

// Differs from CountyRequest() in report kind, inventory, geography, categories, states and title,
// so the written files tell which of the two requests was current when they were made.
QueryRequest Tier2Request()
{
    QueryRequest request;
    request.reportKind = 11;
    request.inventoryFamily = 1;
    request.samiInventory = 3;
    request.geographyMode = 0;
    request.tier2Categories[0] = true;
    request.tier2Categories[47] = true;
    request.stateBoxes[1] = true;
    request.reportTitle = "Tier 2, \"quoted\", with full stops.";
    return request;
}

QByteArray Bytes(const std::string& text)
{
    // Copies by length, so a zero byte inside the text would be kept and not end it.
    return QByteArray::fromStdString(text);
}

QString WorkdirFile(const QString& workdir, const char* name)
{
    return workdir + QLatin1Char('/') + QLatin1String(name);
}

// False if the file cannot be opened or fewer bytes were taken than given. Truncating first leaves
// no tail of a longer earlier content.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Descriptors of this process that point into folder, or at /dev/full.
QStringList OpenFilesUnder(const QString& folder)
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Entries here are links, and those to sockets or pipes lead to no real path; QDir::System
    // lists them as well.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        // The full-disk faults are links to /dev/full, and a descriptor opened through such a link
        // shows the device as its target, not the link's place in the folder. Hence the second
        // comparison.
        if (target.startsWith(folder) || target == QLatin1String("/dev/full"))
            open.append(target);
    }
    return open;
}

// The faults of a press, each made for real and each removable again.
enum class Fault {
    // MakeFault() still sets up a complete working directory for this one: both earlier files and
    // an engine that runs.
    None,
    MissingDirectory,
    DirectoryIsPlainFile,
    DirectoryIsDanglingLink,
    FolderAtParameterFile,
    FolderAtStateListFile,
    // This and the next are links to /dev/full, a device that can be opened like a file but
    // answers writes with ENOSPC.
    FullDiskParameterFile,
    FullDiskStateListFile,
    MissingEngine,
    EngineNotExecutable,
    EngineIsFolder,
    EngineNotAProgram,
};

// Untouched: still what an earlier press left there.
enum class FileState { Absent, Untouched, Empty, Complete, FaultItself };

// MakeFault() leaves these two texts wherever the fault allows, and CheckFileState() looks for
// them to tell an untouched file from one that was emptied or rewritten.
const QByteArray kEarlierParameterFile = "left from an earlier press, longer than nothing\r\n";
const QByteArray kEarlierStateListFile = " 99 \r\n";

// One row of expectations, filled by position: a field moved or inserted here shifts the values of
// the whole table below.
struct FaultCase {
    const char* name;
    Fault fault;
    QList<HandOffStep> steps; // where the failure may show (a full disk: at the write or the close)
    // The bare file name; the tests join it to the working directory before they compare it with
    // the path reported.
    const char* failingFile;
    int error;
    // The system's wording of the error, which the warning box must contain.
    const char* reason;
    FileState parameterFile;
    FileState stateListFile;
    // How often the first attempt asks for the request: 0 when a file could not be opened, 1 once
    // both are open.
    int requestReads;
};

// Together the rows fix the order of the steps: open variable.txt, open getstate.txt, read the
// request, write the files, start the engine. With a folder at getstate.txt, for example,
// variable.txt is already emptied but the request was read 0 times; with a full disk under
// variable.txt, getstate.txt is empty and the request was read once.
const QList<FaultCase>& FaultCases()
{
    using S = HandOffStep;
    // Built once and kept for the whole run, so references to its rows stay valid in the tests.
    static const QList<FaultCase> cases = {
        {"missing directory", Fault::MissingDirectory, {S::OpenParameterFile}, kParameterFileName, ENOENT,
         "No such file or directory", FileState::Absent, FileState::Absent, 0},
        {"directory is a plain file", Fault::DirectoryIsPlainFile, {S::OpenParameterFile}, kParameterFileName,
         ENOTDIR, "Not a directory", FileState::Absent, FileState::Absent, 0},
        {"directory is a link to a missing folder", Fault::DirectoryIsDanglingLink, {S::OpenParameterFile},
         kParameterFileName, ENOENT, "No such file or directory", FileState::Absent, FileState::Absent, 0},
        {"folder at variable.txt", Fault::FolderAtParameterFile, {S::OpenParameterFile}, kParameterFileName, EISDIR,
         "Is a directory", FileState::FaultItself, FileState::Untouched, 0},
        {"folder at getstate.txt", Fault::FolderAtStateListFile, {S::OpenStateListFile}, kStateListFileName, EISDIR,
         "Is a directory", FileState::Empty, FileState::FaultItself, 0},
        {"full disk under variable.txt", Fault::FullDiskParameterFile,
         {S::WriteParameterFile, S::CloseParameterFile}, kParameterFileName, ENOSPC, "No space left on device",
         FileState::FaultItself, FileState::Empty, 1},
        {"full disk under getstate.txt", Fault::FullDiskStateListFile,
         {S::WriteStateListFile, S::CloseStateListFile}, kStateListFileName, ENOSPC, "No space left on device",
         FileState::Complete, FileState::FaultItself, 1},
        {"missing engine", Fault::MissingEngine, {S::StartEngine}, kEngineFileName, ENOENT,
         "No such file or directory", FileState::Complete, FileState::Complete, 1},
        {"engine not executable", Fault::EngineNotExecutable, {S::StartEngine}, kEngineFileName, EACCES,
         "Permission denied", FileState::Complete, FileState::Complete, 1},
        {"engine is a folder", Fault::EngineIsFolder, {S::StartEngine}, kEngineFileName, EACCES, "Permission denied",
         FileState::Complete, FileState::Complete, 1},
        {"engine is no program", Fault::EngineNotAProgram, {S::StartEngine}, kEngineFileName, ENOEXEC,
         "Exec format error", FileState::Complete, FileState::Complete, 1},
    };
    return cases;
}

const FaultCase& CaseFor(Fault fault)
{
    for (const FaultCase& c : FaultCases()) {
        if (c.fault == fault)
            return c;
    }
    Q_UNREACHABLE();
}

// QVERIFY returns from the function it stands in, so it needs a void helper. The failure is
// recorded but the caller runs on, unless it asks QTest::currentTestFailed().
void MakeFolder(const QString& path)
{
    QVERIFY(QDir().mkpath(path));
}

void MakeLink(const QString& target, const QString& link)
{
    // The target need not exist: the dangling link is made this way, pointing to a folder "gone"
    // that is created only when the fault is removed.
    QVERIFY(QFile::link(target, link));
}

// Sets up the fault in base/ventorium (the working directory). Every file
// the fault does not concern is there from an earlier press, so that
// "created or emptied" shows.
void MakeFault(Fault fault, const QString& workdir)
{
    const QString base = QFileInfo(workdir).path();
    switch (fault) {
    // The temporary base folder starts out empty, so there is nothing to do.
    case Fault::MissingDirectory:
        return;
    case Fault::DirectoryIsPlainFile:
        QVERIFY(WriteFile(workdir, "not a folder\n"));
        return;
    case Fault::DirectoryIsDanglingLink:
        MakeLink(base + QStringLiteral("/gone"), workdir);
        return;
    default:
        break;
    }
    MakeFolder(workdir);
    const QString parameterFile = WorkdirFile(workdir, kParameterFileName);
    const QString stateListFile = WorkdirFile(workdir, kStateListFileName);
    const QString engine = WorkdirFile(workdir, kEngineFileName);
    // Exactly one thing is put at each name: a folder, a link to the full device, or the file of
    // an earlier press.
    if (fault == Fault::FolderAtParameterFile)
        MakeFolder(parameterFile);
    else if (fault == Fault::FullDiskParameterFile)
        MakeLink(QStringLiteral("/dev/full"), parameterFile);
    else
        QVERIFY(WriteFile(parameterFile, kEarlierParameterFile));
    if (fault == Fault::FolderAtStateListFile)
        MakeFolder(stateListFile);
    else if (fault == Fault::FullDiskStateListFile)
        MakeLink(QStringLiteral("/dev/full"), stateListFile);
    else
        QVERIFY(WriteFile(stateListFile, kEarlierStateListFile));

    // The engine comes last and is a working one unless the fault is about the engine itself, so a
    // failure can only come from the one fault that was made.
    switch (fault) {
    case Fault::MissingEngine:
        break;
    case Fault::EngineIsFolder:
        MakeFolder(engine);
        break;
    case Fault::EngineNotAProgram:
        QVERIFY(WriteFile(engine, "neither a script nor a binary\n"));
        // The execute bit lets the start get as far as the content of the file. Without it the
        // error would be EACCES, not ENOEXEC.
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        break;
    case Fault::EngineNotExecutable:
        QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
        // Not even root may execute a file without any execute bit.
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                  | QFile::ReadOther));
        break;
    default:
        QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
        break;
    }
}

// Undoes what MakeFault() did, so that the next attempt can succeed. Cases that return already
// have an engine in place; those that break have none yet and get it from the last line.
void RemoveFault(Fault fault, const QString& workdir)
{
    const QString base = QFileInfo(workdir).path();
    const QString engine = WorkdirFile(workdir, kEngineFileName);
    switch (fault) {
    case Fault::None:
        return;
    case Fault::MissingDirectory:
        MakeFolder(workdir);
        break;
    case Fault::DirectoryIsPlainFile:
        QVERIFY(QFile::remove(workdir));
        MakeFolder(workdir);
        break;
    case Fault::DirectoryIsDanglingLink:
        // The link stays and its missing target is made, so the working directory is now reached
        // through the link.
        MakeFolder(base + QStringLiteral("/gone"));
        break;
    case Fault::FolderAtParameterFile:
        QVERIFY(QDir().rmdir(WorkdirFile(workdir, kParameterFileName)));
        return;
    case Fault::FolderAtStateListFile:
        QVERIFY(QDir().rmdir(WorkdirFile(workdir, kStateListFileName)));
        return;
    case Fault::FullDiskParameterFile:
        // This removes the link, not the device behind it; the next attempt then creates an
        // ordinary file under that name.
        QVERIFY(QFile::remove(WorkdirFile(workdir, kParameterFileName)));
        return;
    case Fault::FullDiskStateListFile:
        QVERIFY(QFile::remove(WorkdirFile(workdir, kStateListFileName)));
        return;
    case Fault::EngineNotExecutable:
        // The script was written by MakeFault() and lacks only the right to be executed.
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return;
    case Fault::EngineIsFolder:
        QVERIFY(QDir().rmdir(engine));
        break;
    case Fault::EngineNotAProgram:
        QVERIFY(QFile::remove(engine));
        break;
    case Fault::MissingEngine:
        // Nothing stands in the way; the engine only has to be written.
        break;
    }
    QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
}

// Compares one file after an attempt with the state its row expects. The flag parameterFile
// chooses which earlier text and which writer's bytes count as right.
void CheckFileState(const QString& path, FileState state, const QueryRequest& request, bool parameterFile)
{
    switch (state) {
    case FileState::Absent:
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        break;
    case FileState::Untouched:
        QCOMPARE(ReadAll(path), parameterFile ? kEarlierParameterFile : kEarlierStateListFile);
        break;
    case FileState::Empty:
        // A folder at this path must not pass for an empty file, so the kind is checked before the
        // size.
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QCOMPARE(QFileInfo(path).size(), Q_INT64_C(0));
        break;
    case FileState::Complete:
        QCOMPARE(ReadAll(path),
                 Bytes(parameterFile ? ParameterFileBytes(request) : StateListFileBytes(request)));
        break;
    // A folder or a link to the full device stands here, so there is no content to compare.
    case FileState::FaultItself:
        break;
    }
}

// The two ways differ in what is left: the button only hides the dialog, the close box destroys
// it.
enum class CloseBy { CloseButton, CloseBox };

// A stand-in for the main window: it owns the dialog the way the main
// window does, creating it anew after the close box destroyed it.
class Stage
{
public:
    // Both callbacks hold this, so a Stage must stay where it was made. The request is copied at
    // each reading, so a change made between two attempts is seen by the second.
    explicit Stage(const QString& workdir)
        : handOff(
              workdir, [this] { ++reads; return request; }, [this] { return dialog(); }, &window)
    {
        window.resize(200, 100);
        window.show();
    }

    // Makes the dialog on first use and again after it was destroyed, and counts each making. A
    // test that only wants to look uses existingDialog(), which makes none.
    frmDefault* dialog()
    {
        if (!m_dialog) {
            m_dialog = new frmDefault(&window);
            ++dialogsMade;
        }
        return m_dialog;
    }
    frmDefault* existingDialog() const { return m_dialog; }

    void closeDialog(CloseBy how)
    {
        // The dialog must be open. A failure here ends only this helper, not the test that called
        // it.
        QVERIFY(m_dialog && m_dialog->isVisible());
        if (how == CloseBy::CloseButton)
            QTest::mouseClick(m_dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        else
            m_dialog->close();
    }

    // Declared before handOff, which is given its address: the window is made first and outlives
    // it.
    QWidget window;
    QueryRequest request = CountyRequest();
    int reads = 0;
    int dialogsMade = 0;
    QueryHandOff handOff;

private:
    // The window owns the dialog as its parent. This pointer turns null by itself when the dialog
    // is deleted, which is how dialog() knows to make another.
    QPointer<frmDefault> m_dialog;
};

} // namespace

class tst_HandOff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pressWritesBothFilesAndStartsTheEngine_data();
    void pressWritesBothFilesAndStartsTheEngine();
    void pathCharactersAreTakenLiterally();
    void faultStopsTheHandOffAtItsStep_data();
    void faultStopsTheHandOffAtItsStep();
    void failureIsToldInPlainWords_data();
    void failureIsToldInPlainWords();

    void faultRemovedWhileDialogOpenCompletesOnClose_data();
    void faultRemovedWhileDialogOpenCompletesOnClose();
    void faultStillThereIsWarnedAndNothingStarts_data();
    void faultStillThereIsWarnedAndNothingStarts();
    void newPressDropsTheWaitingAttempt();
    void closingProgramDropsTheWaitingAttempt();
    void dialogShowsItsContentsAsTheyAre();

    void twoPressesStartTwoEnginesAndLeaveNoZombie();
    void reaperCollectsEveryEngine_data();
    void reaperCollectsEveryEngine();

private:
    // Only a path: the folder does not exist until a test makes it. It lies one level below the
    // temporary folder, so the faults can replace the working directory itself.
    QString workdir() const { return m_base->path() + QStringLiteral("/ventorium"); }

    std::unique_ptr<QTemporaryDir> m_base;
};

void tst_HandOff::initTestCase()
{
    IsolateSettings();
}

void tst_HandOff::init()
{
    // Runs before every row of every test, so no row sees files or engine runs of another.
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
}

void tst_HandOff::cleanup()
{
    // Every engine a test started has ended and been collected.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 10000);
    // Deleted only after the engines have ended, since a running one may still be using the
    // folder.
    m_base.reset();
}

void tst_HandOff::pressWritesBothFilesAndStartsTheEngine_data()
{
    QTest::addColumn<QueryRequest>("request");
    QTest::newRow("tier 1 by county, three states") << CountyRequest();
    QTest::newRow("tier 2, title with quotes and full stops") << Tier2Request();
    // A request with nothing but its defaults must also give two files and a started engine.
    QTest::newRow("nothing chosen") << QueryRequest {};
}

void tst_HandOff::pressWritesBothFilesAndStartsTheEngine()
{
    QFETCH(QueryRequest, request);
    MakeFault(Fault::None, workdir()); // with the files of an earlier press
    // Far longer than the earlier text, so that a file opened without being emptied would show a
    // tail of x.
    QVERIFY(WriteFile(WorkdirFile(workdir(), kParameterFileName), QByteArray(4096, 'x')));

    int reads = 0;
    const EngineStart start = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [&] {
        ++reads;
        return request;
    });
    QVERIFY(!start.failure);
    QVERIFY(start.processId > 0);
    QCOMPARE(reads, 1);

    int status = -1;
    // The steps are called without a reaper here, so the test collects the engine itself. Waiting
    // also makes sure that the engine has finished its record before EngineRuns() reads it.
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), &status, 0), static_cast<pid_t>(start.processId));
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QList<EngineRun> runs = EngineRuns(workdir());
    QCOMPARE(runs.size(), 1);
    // What the engine found the moment it started is what the writers make.
    QCOMPARE(runs[0].parameterFile, Bytes(ParameterFileBytes(request)));
    QCOMPARE(runs[0].stateListFile, Bytes(StateListFileBytes(request)));
    QCOMPARE(runs[0].argumentCount, QByteArray("0"));
    // The engine inherits the current directory of this process; the hand-off does not change into
    // the working directory.
    QCOMPARE(runs[0].currentDirectory, QFile::encodeName(QDir::currentPath()));
    // The engine is started by its full path, so it must see exactly that as its own name.
    QCOMPARE(runs[0].self, QFile::encodeName(WorkdirFile(workdir(), kEngineFileName)));
    // The hand-off must not keep either file open once it has returned.
    QVERIFY(OpenFilesUnder(m_base->path()).isEmpty());
}

void tst_HandOff::pathCharactersAreTakenLiterally()
{
    // Quotes, blanks, a dollar, a semicolon, a glob and a backquote would
    // all change what a shell does; none of them may matter here.
    const QString odd = m_base->path() + QStringLiteral("/it's \"odd\" $HOME; *`true` dir");
    MakeFolder(odd);
    QVERIFY(!WriteCopyingEngine(odd).isEmpty());
    const EngineStart start = RunHandOffSteps(QFile::encodeName(odd).toStdString(), [] { return CountyRequest(); });
    QVERIFY(!start.failure);
    // Collected by hand as above; cleanup() would otherwise wait in vain for the ended child to
    // go.
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));
    const QList<EngineRun> runs = EngineRuns(odd);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].parameterFile, Bytes(ParameterFileBytes(CountyRequest())));
    // The path reached the script unchanged, with $HOME and `true` still in it as plain text.
    QCOMPARE(runs[0].self, QFile::encodeName(WorkdirFile(odd, kEngineFileName)));
}

void tst_HandOff::faultStopsTheHandOffAtItsStep_data()
{
    QTest::addColumn<int>("caseIndex");
    // The column holds the index into the table, which spares FaultCase from being made a type
    // that test data can carry.
    for (int i = 0; i < FaultCases().size(); ++i)
        QTest::newRow(FaultCases()[i].name) << i;
}

void tst_HandOff::faultStopsTheHandOffAtItsStep()
{
    QFETCH(int, caseIndex);
    const FaultCase& c = FaultCases()[caseIndex];
    MakeFault(c.fault, workdir());
    // A QVERIFY that fails in MakeFault() returns only from there. Without this check the test
    // would go on with a fault that was never made.
    if (QTest::currentTestFailed())
        return;

    int reads = 0;
    const QueryRequest request = CountyRequest();
    const EngineStart start = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [&] {
        ++reads;
        return request;
    });

    QVERIFY(start.failure);
    QVERIFY2(c.steps.contains(start.failure->step), qPrintable(QString::number(int(start.failure->step))));
    QCOMPARE(QString::fromStdString(start.failure->path), WorkdirFile(workdir(), c.failingFile));
    // Error codes are equal only if the category matches too, so the right number in another
    // category would fail here.
    QCOMPARE(start.failure->error, std::error_code(c.error, std::generic_category()));
    // Zero stands for no process, as nothing was started.
    QCOMPARE(start.processId, 0LL);
    QCOMPARE(reads, c.requestReads);

    // The files must show how far the steps came: those before the fault have left their mark,
    // those after it have not run.
    CheckFileState(WorkdirFile(workdir(), kParameterFileName), c.parameterFile, request, true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), c.stateListFile, request, false);
    QCOMPARE(OpenFilesUnder(m_base->path()), QStringList());
    QVERIFY(ChildProcesses().isEmpty()); // a failed exec leaves no child behind
    QVERIFY(EngineRuns(workdir()).isEmpty());
}

void tst_HandOff::failureIsToldInPlainWords_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");
    // One row for each wording: a failed opening is told as "created", a failed close as
    // "written", a failed start as "started".
    QTest::newRow("create") << int(HandOffStep::OpenStateListFile) << "/w/getstate.txt" << EISDIR
                            << "The file \"/w/getstate.txt\" could not be created: Is a directory.";
    QTest::newRow("close") << int(HandOffStep::CloseParameterFile) << "/w/variable.txt" << ENOSPC
                           << "The file \"/w/variable.txt\" could not be written: No space left on device.";
    QTest::newRow("start") << int(HandOffStep::StartEngine) << "/w/vistas_query.exe" << ENOENT
                           << "The program \"/w/vistas_query.exe\" could not be started: No such file or directory.";
}

void tst_HandOff::failureIsToldInPlainWords()
{
    QFETCH(int, step);
    QFETCH(QString, path);
    QFETCH(int, error);
    QFETCH(QString, expected);
    // Put together by hand, so the wording is tested without making the fault.
    const HandOffFailure failure {HandOffStep(step), path.toStdString(), {error, std::generic_category()}};
    QCOMPARE(QString::fromStdString(DescribeHandOffFailure(failure)), expected);
    // The warning may say more before the description, but must end with it.
    QVERIFY(HandOffWarningText(failure).endsWith(expected));
}

void tst_HandOff::faultRemovedWhileDialogOpenCompletesOnClose_data()
{
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<int>("closeBy");
    // Each fault gives two rows, one for each way of closing the dialog, because a dialog that is
    // destroyed and one that is hidden must both bring on the further attempt.
    for (int i = 0; i < FaultCases().size(); ++i) {
        QTest::addRow("%s, Close", FaultCases()[i].name) << i << int(CloseBy::CloseButton);
        QTest::addRow("%s, close box", FaultCases()[i].name) << i << int(CloseBy::CloseBox);
    }
}

void tst_HandOff::faultRemovedWhileDialogOpenCompletesOnClose()
{
    QFETCH(int, caseIndex);
    QFETCH(int, closeBy);
    const FaultCase& c = FaultCases()[caseIndex];
    MakeFault(c.fault, workdir());
    if (QTest::currentTestFailed())
        return;

    Stage stage(workdir());
    // Connected before the press, as a spy records only what is emitted after it was made.
    QSignalSpy gaveUp(&stage.handOff, &QueryHandOff::gaveUp);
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
    // Another request on purpose: the files then show whether the second attempt wrote them anew
    // or kept those of the first.
    stage.request = Tier2Request();
    RemoveFault(c.fault, workdir());
    if (QTest::currentTestFailed())
        return;
    stage.closeDialog(CloseBy(closeBy));

    // The engine is a process of its own and leaves its record some time after the dialog is
    // closed, so the test has to wait for it.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    const EngineRun run = EngineRuns(workdir()).constFirst();
    // After a file step everything is written anew from the present
    // request; after the start the complete files were left alone.
    const QueryRequest& written = IsFileStep(c.steps.first()) ? stage.request : first;
    QCOMPARE(run.parameterFile, Bytes(ParameterFileBytes(written)));
    QCOMPARE(run.stateListFile, Bytes(StateListFileBytes(written)));
    // A failed file step costs one more reading, a failed start none. A missing directory gives 0
    // + 1 = 1, a full disk 1 + 1 = 2, a missing engine 1 + 0 = 1.
    QCOMPARE(stage.reads, c.requestReads + (IsFileStep(c.steps.first()) ? 1 : 0));
    QVERIFY(!stage.handOff.retryPending());
    QCOMPARE(gaveUp.size(), 0);
    // Waited for, since the close box may have the dialog deleted only when control is back in the
    // event loop. The button leaves the same dialog hidden.
    if (CloseBy(closeBy) == CloseBy::CloseBox)
        QTRY_VERIFY(!stage.existingDialog());
    else
        QVERIFY(stage.existingDialog() && stage.existingDialog()->isHidden());
    // The further attempt succeeded, so it had no reason to ask for a dialog again.
    QCOMPARE(stage.dialogsMade, 1);
}

void tst_HandOff::faultStillThereIsWarnedAndNothingStarts_data()
{
    // The same faults and ways of closing; this time the fault stays in place.
    faultRemovedWhileDialogOpenCompletesOnClose_data();
}

void tst_HandOff::faultStillThereIsWarnedAndNothingStarts()
{
    QFETCH(int, caseIndex);
    QFETCH(int, closeBy);
    const FaultCase& c = FaultCases()[caseIndex];
    MakeFault(c.fault, workdir());
    if (QTest::currentTestFailed())
        return;

    Stage stage(workdir());
    QSignalSpy started(&stage.handOff, &QueryHandOff::engineStarted);
    QSignalSpy gaveUp(&stage.handOff, &QueryHandOff::gaveUp);
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());

    // Made before the dialog is closed, because closing brings up the warning and nobody else is
    // there to answer it.
    MessageBoxAnswerer answerer;
    stage.closeDialog(CloseBy(closeBy));
    QTRY_COMPARE(answerer.seen.size(), 1);
    const QString text = answerer.seen.first().text;
    // The whole path must stand there in quotes, so that the user can find the file.
    QVERIFY2(text.contains(QLatin1Char('"') + WorkdirFile(workdir(), c.failingFile) + QLatin1Char('"')),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String(c.reason)), qPrintable(text));
    QCOMPARE(answerer.seen.first().icon, QMessageBox::Warning);
    QCOMPARE(gaveUp.size(), 1);

    // The press ends there: no third attempt, no dialog again, no engine.
    QVERIFY(!stage.handOff.retryPending());
    // That nothing happens cannot be waited for, so the event loop gets a fixed time in which a
    // further attempt would show.
    QTest::qWait(300);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(started.size(), 0);
    QVERIFY(EngineRuns(workdir()).isEmpty());
    QCOMPARE(stage.dialogsMade, 1);
    // Gone after the close box, hidden after the button.
    QVERIFY(!stage.existingDialog() || stage.existingDialog()->isHidden());
    QCOMPARE(OpenFilesUnder(m_base->path()), QStringList());
}

void tst_HandOff::newPressDropsTheWaitingAttempt()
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
    // Two failed presses but one run: only a single attempt was waiting when the dialog closed.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);

    // A press that succeeds leaves nothing waiting: closing the dialog
    // afterwards starts nothing more.
    QVERIFY(QFile::remove(WorkdirFile(workdir(), kEngineFileName)));
    // Fails again with the engine removed, so an attempt waits and the dialog is open once more.
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    stage.request = Tier2Request();
    // Succeeds while the dialog of the failed press is still open, which must cancel the attempt
    // that waits.
    stage.handOff.press();
    QVERIFY(!stage.handOff.retryPending());
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    stage.closeDialog(CloseBy::CloseBox);
    QTest::qWait(300);
    // Still two runs: the one after the first closing and the one of the press that succeeded.
    QCOMPARE(EngineRuns(workdir()).size(), 2);
}

void tst_HandOff::closingProgramDropsTheWaitingAttempt()
{
    MakeFault(Fault::MissingEngine, workdir());
    Stage stage(workdir());
    stage.handOff.press();
    // With the engine in place an attempt would succeed and leave a run, so an empty list below
    // proves that none was made.
    RemoveFault(Fault::MissingEngine, workdir());
    // The main window closes the dialog while it closes itself.
    stage.window.hide();
    // The window is hidden by now, and that is what marks this closing as part of the program's
    // end and not as the user's wish to try again.
    stage.closeDialog(CloseBy::CloseBox);
    QTest::qWait(300);
    QVERIFY(EngineRuns(workdir()).isEmpty());
    QVERIFY(!stage.handOff.retryPending());
}

void tst_HandOff::dialogShowsItsContentsAsTheyAre()
{
    MakeFault(Fault::MissingDirectory, workdir());
    Stage stage(workdir());
    // Made before the press, so the press must show this very dialog with the text typed into it,
    // not a new one.
    auto* text1 = stage.dialog()->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(text1);
    QCOMPARE(text1->text(), QStringLiteral("Text1")); // the list never moved
    text1->setText(QStringLiteral("typed by the user"));
    stage.handOff.press();
    QVERIFY(stage.existingDialog()->isVisible());
    QCOMPARE(text1->text(), QStringLiteral("typed by the user"));
}

void tst_HandOff::twoPressesStartTwoEnginesAndLeaveNoZombie()
{
    MakeFolder(workdir());
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    Stage stage(workdir());
    QSignalSpy started(&stage.handOff, &QueryHandOff::engineStarted);

    stage.handOff.press();
    // The second press overwrites both files, so the first engine must have copied them before it
    // comes.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    stage.request.reportKind = 10;
    stage.handOff.press();
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    QCOMPARE(started.size(), 2);
    // A press that succeeds never asks for the dialog.
    QVERIFY(!stage.existingDialog());

    QueryRequest second = CountyRequest();
    second.reportKind = 10;
    QList<QByteArray> seen;
    // The files are gathered and searched, so the order in which the runs are listed does not
    // matter.
    for (const EngineRun& run : EngineRuns(workdir()))
        seen.append(run.parameterFile);
    QVERIFY(seen.contains(Bytes(ParameterFileBytes(CountyRequest()))));
    QVERIFY(seen.contains(Bytes(ParameterFileBytes(second))));
    // The working directory keeps only the files of the last press.
    QCOMPARE(ReadAll(WorkdirFile(workdir(), kParameterFileName)), Bytes(ParameterFileBytes(second)));

    // Both engines end on their own; nothing is left as a zombie.
    QTRY_VERIFY(ChildProcesses().isEmpty());
    // The reaper must also forget what it has collected.
    QTRY_VERIFY(EngineReaper::instance()->watched().isEmpty());
}

// With a process descriptor an engine is collected soon after it ends; with the other notice it
// stays a zombie until watch() is called again or the reaper is destroyed.
void tst_HandOff::reaperCollectsEveryEngine_data()
{
    QTest::addColumn<int>("notice");
    QTest::newRow("process descriptor") << int(EngineReaper::Notice::ProcessDescriptor);
    QTest::newRow("at the next watch") << int(EngineReaper::Notice::NextWatch);
}

void tst_HandOff::reaperCollectsEveryEngine()
{
    QFETCH(int, notice);
    MakeFolder(workdir());
    // Ends at once and with a code other than 0, which must make no difference to its being
    // collected.
    QVERIFY(!WriteScriptEngine(workdir(), "exit 3").isEmpty());
    // A reaper of the test's own, so that the notice can be chosen and the end of the reaper can
    // be tried as well.
    auto reaper = std::make_unique<EngineReaper>(nullptr, EngineReaper::Notice(notice));

    for (int i = 0; i < 3; ++i) {
        const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString());
        QVERIFY(!start.failure);
        reaper->watch(start.processId);
    }
    if (EngineReaper::Notice(notice) == EngineReaper::Notice::ProcessDescriptor) {
        QTRY_VERIFY(ZombieChildren().isEmpty() && ChildProcesses().isEmpty());
        QVERIFY(reaper->watched().isEmpty());
        return;
    }
    // What has ended waits for the next press to watch another engine
    // (each watch above may already have collected earlier ones).
    QVERIFY(!reaper->watched().isEmpty());
    // Waits until the engines still watched have all ended: the zombies are then exactly those the
    // reaper knows of.
    QTRY_COMPARE(ZombieChildren(), reaper->watched());
    QVERIFY(QFile::remove(WorkdirFile(workdir(), kEngineFileName)));
    // With exec, sleep takes the place of the shell and keeps its process id, so the signal below
    // reaches it directly and no second process is left over.
    QVERIFY(!WriteScriptEngine(workdir(), "exec sleep 60").isEmpty());
    const EngineStart next = StartEngine(QFile::encodeName(workdir()).toStdString());
    QVERIFY(!next.failure);
    reaper->watch(next.processId);
    // The new watch collected all that had ended and kept the one engine still running.
    QCOMPARE(ZombieChildren(), QList<long long>());
    QCOMPARE(reaper->watched(), QList<long long> {next.processId});
    QCOMPARE(kill(static_cast<pid_t>(next.processId), SIGTERM), 0);
    // Ended but not collected, since no watch() followed; it is left for the destructor.
    QTRY_COMPARE(ZombieChildren(), QList<long long> {next.processId});
    // A reaper that goes collects what has ended by then.
    reaper.reset();
    QCOMPARE(ZombieChildren(), QList<long long>());
}

QTEST_MAIN(tst_HandOff)
#include "tst_handoff.moc"
