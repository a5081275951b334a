// The hand-off of a press: both files into a real temporary working
// directory, a real script as the engine, every fault made for real, and
// the one further attempt after the "Default Values" dialog is closed.
// A reader sees the earlier complete file or the new complete one: a
// failed press leaves the earlier pair, links planted at either name are
// replaced, and presses from two processes at once never mix or truncate.

#include "query/CodeTables.h"
#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "query/HandOffError.h"
#include "shell/EngineReaper.h"
#include "support/ChildProcesses.h"
#include "support/CopyingEngine.h"
#include "support/EngineFileFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/HandOffAttempts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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

#include "shell/ProgramEnvironment.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace testsupport;

// Runs presses against a temporary working directory and checks the two files, the reported
// failure, what the started engine recorded, and whether files, descriptors or child processes
// were left over. Free helpers build requests, put a fault in place and take it away again, and a
// table of fault cases tells the data-driven tests what to expect. Part of the tests call
// RunHandOffSteps or StartEngine directly; the dialog and its further attempt are tested through
// Stage, which wraps HandOffAttempts. The tests share the folder that init() makes, and cleanup()
// waits for child processes before it lets the mounted disk and then the folder go.
Q_DECLARE_METATYPE(QueryRequest)
Q_DECLARE_METATYPE(std::error_code)

namespace {

// Changes only the title of the worked example, so two calls with the same title describe the same
// files. Tests rely on this when they call it a second time to compute the bytes they expect.
QueryRequest CountyRequest(const std::string& title = "Sulfur dioxide by county")
{
    QueryRequest request = WorkedExampleRequest();
    request.reportTitle = title;
    return request;
}

// Starts from a default request instead of the worked example, so its state list differs from the
// one of CountyRequest(); pressesFromTwoProcessesNeverShowAPartialFile checks that difference
// before it relies on it. The quotes, the comma and the full stops in the title must come through
// the parameter file as the writer puts them.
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

// Joins with exactly one slash and expects workdir without a trailing one. The result is compared
// as text with the path in a failure, so a doubled slash here would break those comparisons.
QString WorkdirFile(const QString& workdir, const char* name)
{
    return workdir + QLatin1Char('/') + QLatin1String(name);
}

// Descriptors of this process that point into folder.
QStringList OpenFilesUnder(const QString& folder)
{
    QStringList open;
    // Each entry of this /proc folder is a link named after an open descriptor and pointing to
    // what it has open. The descriptor used for the listing itself points into /proc and so never
    // matches a temporary folder.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System keeps links whose target cannot be found in the list, such as that of a file
    // deleted while it is still open.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        // For a deleted file Linux appends " (deleted)" to the target. The test by prefix below
        // still finds it, where a comparison of whole paths would miss it.
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.startsWith(folder))
            open.append(target);
    }
    return open;
}

// The lock file that orders the renames of presses; it stays, empty.
const QString kLockFile = QStringLiteral(".engine-files.lock");

// Whatever is in the working directory besides the two files, the engine,
// the lock file, what the copying engine writes and the filler of a full
// disk: a file a press made and did not clean up.
QStringList Leftovers(const QString& workdir)
{
    QStringList left;
    const QDir folder(workdir);
    // Hidden entries must be listed, since a file whose name begins with a dot would otherwise go
    // unnoticed; the lock file is such a one and is excused by name below.
    for (const QString& name :
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String(kParameterFileName) && name != QLatin1String(kStateListFileName)
            && name != QLatin1String(kEngineFileName) && name != QLatin1String("filler") && name != kLockFile
            && !name.startsWith(QLatin1String("run-")))
            left.append(name);
    }
    return left;
}

// The lowest descriptor number free in this process.
int LowestFreeDescriptor()
{
    // F_DUPFD with a minimum of 0 returns the lowest free number: with 0 to 4 in use it gives 5.
    // The copy is closed at once, so the answer holds only until something else opens a
    // descriptor. Descriptor 0 must be open for this to work.
    const int fd = ::fcntl(0, F_DUPFD, 0);
    ::close(fd);
    return fd;
}

// The press in a child process of its own, after prepare() has run there
// (it returns false when it could not do its part).
EngineStart RunInChild(
    const std::string& workdir, const QueryRequest& request, const std::function<bool()>& prepare)
{
    // The pipe carries three ints (failed or not, the step, the error number) followed by the
    // bytes of the failing path, which need no length because they run to the end of the stream.
    int result[2];
    if (::pipe(result) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        // Runs after the fork, so that a lowered limit or a changed user stays in the child. On
        // false nothing is written, and the parent recognises that by the short answer; it does
        // not read exit status 3.
        if (!prepare())
            ::_exit(3);
        const EngineStart start = RunHandOffSteps(workdir, [&] { return request; });
        // The category of the error is not sent. The parent puts generic_category back, so this
        // way suits faults reported as plain errno values.
        const int values[] = { start.failure ? 1 : 0, start.failure ? int(start.failure->step) : 0,
            start.failure ? start.failure->error.value() : 0 };
        [[maybe_unused]] const ssize_t written = ::write(result[1], values, sizeof values);
        if (start.failure) [[maybe_unused]]
            const ssize_t more = ::write(result[1], start.failure->path.data(), start.failure->path.size());
        // The engine is a child of this child, so it has to be collected here; the test process
        // could not wait for it.
        if (start.processId > 0)
            ::waitpid(pid_t(start.processId), nullptr, 0);
        ::_exit(0);
    }
    ::close(result[1]);
    // The loop below ends when read() reports the end of the stream, which comes only after each
    // copy of the write end is closed. That is why the parent closes its own copy first; otherwise
    // it would wait for itself.
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    int values[3] = {};
    // Fewer bytes than the three ints mean that prepare() failed or the child died early. The
    // result then holds no failure, so a test that demands one fails instead of reading rubbish.
    if (answer.size() < qsizetype(sizeof values))
        return {};
    std::memcpy(values, answer.constData(), sizeof values);
    // The 1 says only that an engine was started. The child has already collected it, so callers
    // must not wait for this number or send a signal to it.
    if (!values[0])
        return { std::nullopt, 1 };
    // What follows the ints is the path: with ints of four bytes it begins at byte 12 of the
    // answer.
    return { HandOffFailure { HandOffStep(values[1]), answer.mid(sizeof values).toStdString(),
                 { values[2], std::generic_category() } },
        0 };
}

// The press in a child process (so that no thread of this one takes a
// descriptor meanwhile) with room for only `room` more open files.
EngineStart RunWithFewDescriptors(const std::string& workdir, const QueryRequest& request, int room)
{
    return RunInChild(workdir, request, [room] {
        // The limit is one more than the highest number allowed. If 5 is the lowest free number,
        // room 0 gives limit 5 and the next open fails with EMFILE; room 1 gives 6, so one open
        // gets 5 and the one after it fails. The hard limit falls too and cannot be raised again
        // by an ordinary user, which does no harm in a child that is about to end.
        const rlimit limit { rlim_t(LowestFreeDescriptor() + room), rlim_t(LowestFreeDescriptor() + room) };
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    });
}

// Root may write any file; an ordinary user may not write a read-only one.
// Where this runs as root, the child becomes the user nobody.
bool BecomeOrdinaryUser()
{
    // A process that is not root already is the ordinary user wanted, and it could not change its
    // user anyway.
    if (::geteuid() != 0)
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    // The order matters: groups first, then the group, the user last. After setuid() the process
    // has no right left to change its groups. The last test makes sure that root is really gone.
    return nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0
        && ::setuid(nobody->pw_uid) == 0 && ::geteuid() != 0;
}

// The user whom BecomeOrdinaryUser makes of this process.
bool OrdinaryUser(uid_t* user, gid_t* group)
{
    // Must choose the same user as BecomeOrdinaryUser(), since files given to one user and a press
    // made as another would fail for the wrong reason.
    if (::geteuid() != 0) {
        *user = ::geteuid();
        *group = ::getegid();
        return true;
    }
    // Without such a user the function returns false and leaves both results as they were; the
    // caller must check before using them.
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return false;
    *user = nobody->pw_uid;
    *group = nobody->pw_gid;
    return true;
}

// Every entry under path (itself included) given to the user.
bool GiveTo(const QString& path, uid_t user, gid_t group)
{
    // lchown() changes a link itself and not what it points to, so nothing outside the tree
    // changes hands.
    if (::lchown(QFile::encodeName(path).constData(), user, group) != 0)
        return false;
    // isDir() follows links, hence the second test: a link to a folder is given away as a link but
    // not entered.
    if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
        return true;
    for (const QString& name :
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!GiveTo(path + QLatin1Char('/') + name, user, group))
            return false;
    return true;
}

// Compares bytes and mode together. The mode is the full st_mode, type bits included, so a file
// replaced by a link or by a copy with other permissions counts as changed even when its bytes are
// equal.
struct FileLook
{
    QByteArray bytes;
    mode_t mode = 0;
    bool operator==(const FileLook&) const = default;
};

FileLook LookAt(const QString& path)
{
    // Zeroed, because lstat() fills in nothing for a missing path; the mode is then 0, which no
    // existing file has.
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return { ReadAll(path), status.st_mode };
}

// A request whose two files both tell its number: the title in
// variable.txt, the chosen states (the number's bits over the first state
// boxes) in getstate.txt.
QueryRequest NumberedRequest(int number)
{
    QueryRequest request = CountyRequest("press " + std::to_string(number));
    // Takes the states of the worked example out again, so that the state list depends on the
    // number alone.
    request.stateBoxes = {};
    int bit = 0;
    // The index counts possible states and bit counts boxes that exist; the two part company at an
    // index without a box. Sixteen bits hold numbers up to 65535, and the test that uses this goes
    // up to 2000.
    for (int index = 1; index <= kLastStateIndex && bit < 16; ++index) {
        if (!HasStateBox(index))
            continue;
        // Number 5 is 101 in binary, so the first and the third existing box are set and the
        // second is not.
        request.stateBoxes[index] = (number >> bit) & 1;
        ++bit;
    }
    return request;
}

// The faults of a press, each made for real and each removable again.
enum class Fault {
    // Not a fault, but MakeFault() still lays down the earlier pair and a working engine for it,
    // which many tests use as their starting point.
    None,
    MissingDirectory,
    DirectoryIsPlainFile,
    DirectoryIsDanglingLink,
    FolderAtParameterFile,
    FolderAtStateListFile,
    FullDiskParameterFile,
    FullDiskStateListFile,
    // For this and the next value MakeFault() sets up only the ordinary folder; the shortage
    // itself exists in the child that RunWithFewDescriptors() makes.
    TooManyFilesParameterFile,
    TooManyFilesStateListFile,
    MissingEngine,
    EngineNotExecutable,
    EngineIsFolder,
    EngineNotAProgram,
};

// Untouched: still what an earlier press left there.
enum class FileState { Absent, Untouched, Complete, FaultItself };

// Differs from what the writers make in these tests, so a comparison can tell a file that was left
// alone from one that was replaced.
const QByteArray kEarlierParameterFile = "left from an earlier press, longer than nothing\r\n";
const QByteArray kEarlierStateListFile = " 99 \r\n";

// One row of expectations, used by both the direct tests and those with the dialog. The two file
// states describe the folder after the press has failed, with the first file judged by
// parameterFile and the second by stateListFile.
struct FaultCase
{
    const char* name;
    Fault fault;
    QList<HandOffStep> steps; // where the failure may show (a full disk: at the write or the close)
    // A bare name; the tests put the working directory in front and expect that full path in the
    // failure and in the warning.
    const char* failingFile;
    // An errno value, compared in generic_category.
    int error;
    // The words for the error that the user's warning must contain.
    const char* reason;
    FileState parameterFile;
    FileState stateListFile;
    // How often one press asks for the request: 0 where the directory itself is at fault, since
    // the press stops before it needs the request, and 1 once it has got as far as writing.
    int requestReads;
    bool retried = true; // the fault can stay while a dialog and a message box are shown
};

const QList<FaultCase>& FaultCases()
{
    using S = HandOffStep;
    // Static, so the references to rows that the tests hold stay valid and an index means the same
    // row in the data function and in the test. Note the row for a folder at getstate.txt: it
    // expects variable.txt untouched too, since a failure at the second file must not leave the
    // first one new beside an old partner.
    static const QList<FaultCase> cases = {
        { "missing directory", Fault::MissingDirectory, { S::OpenParameterFile }, kParameterFileName, ENOENT,
            "No such file or directory", FileState::Absent, FileState::Absent, 0 },
        { "directory is a plain file", Fault::DirectoryIsPlainFile, { S::OpenParameterFile },
            kParameterFileName, ENOTDIR, "Not a directory", FileState::Absent, FileState::Absent, 0 },
        { "directory is a link to a missing folder", Fault::DirectoryIsDanglingLink, { S::OpenParameterFile },
            kParameterFileName, ENOENT, "No such file or directory", FileState::Absent, FileState::Absent,
            0 },
        { "folder at variable.txt", Fault::FolderAtParameterFile, { S::ReplaceParameterFile },
            kParameterFileName, EISDIR, "Is a directory", FileState::FaultItself, FileState::Untouched, 1 },
        { "folder at getstate.txt", Fault::FolderAtStateListFile, { S::ReplaceStateListFile },
            kStateListFileName, EISDIR, "Is a directory", FileState::Untouched, FileState::FaultItself, 1 },
        { "full disk under variable.txt", Fault::FullDiskParameterFile,
            { S::WriteParameterFile, S::CloseParameterFile }, kParameterFileName, ENOSPC,
            "No space left on device", FileState::Untouched, FileState::Untouched, 1 },
        { "full disk under getstate.txt", Fault::FullDiskStateListFile,
            { S::WriteStateListFile, S::CloseStateListFile }, kStateListFileName, ENOSPC,
            "No space left on device", FileState::Untouched, FileState::Untouched, 1 },
        { "too many open files for variable.txt", Fault::TooManyFilesParameterFile, { S::OpenParameterFile },
            kParameterFileName, EMFILE, "Too many open files", FileState::Untouched, FileState::Untouched, 0,
            false },
        { "too many open files for getstate.txt", Fault::TooManyFilesStateListFile, { S::OpenStateListFile },
            kStateListFileName, EMFILE, "Too many open files", FileState::Untouched, FileState::Untouched, 0,
            false },
        { "missing engine", Fault::MissingEngine, { S::StartEngine }, kEngineFileName, ENOENT,
            "No such file or directory", FileState::Complete, FileState::Complete, 1 },
        { "engine not executable", Fault::EngineNotExecutable, { S::StartEngine }, kEngineFileName, EACCES,
            "Permission denied", FileState::Complete, FileState::Complete, 1 },
        { "engine is a folder", Fault::EngineIsFolder, { S::StartEngine }, kEngineFileName, EISDIR,
            "Is a directory", FileState::Complete, FileState::Complete, 1 },
        { "engine is no program", Fault::EngineNotAProgram, { S::StartEngine }, kEngineFileName, ENOEXEC,
            "Exec format error", FileState::Complete, FileState::Complete, 1 },
    };
    return cases;
}

// QVERIFY returns from this helper only, not from the test that called it. A caller that must not
// go on has to ask QTest::currentTestFailed(), as makeFault() does.
void MakeFolder(const QString& path)
{
    QVERIFY(QDir().mkpath(path));
}

// The target need not exist, which is how the dangling links are made. The name for the link must
// be free; tests remove the file that stands there first.
void MakeLink(const QString& target, const QString& link)
{
    QVERIFY(QFile::link(target, link));
}

bool IsFullDisk(Fault fault)
{
    return fault == Fault::FullDiskParameterFile || fault == Fault::FullDiskStateListFile;
}

// Sets up the fault in base/ventorium (the working directory). Every file
// the fault does not concern is there from an earlier press, so that it
// shows whether a press replaced it or left it alone. A full disk is a
// small file system mounted there (disk, which stays mounted until the
// test ends); where mounting is refused, the test is skipped.
void MakeFault(Fault fault, const QString& workdir, std::unique_ptr<SmallFileSystem>* disk = nullptr)
{
    // The parent of the working directory, where a link can point to a folder that is missing but
    // can be made later.
    const QString base = QFileInfo(workdir).path();
    switch (fault) {
    // The three faults of the directory itself return from this switch: without a usable folder
    // there is no place for an earlier pair or an engine.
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
    // The file system must be mounted before any file is written, because a mount hides what the
    // folder held before. Filling it comes last in this function, after the earlier pair and the
    // engine have found room.
    if (IsFullDisk(fault)) {
        QVERIFY(disk);
        *disk = std::make_unique<SmallFileSystem>(workdir);
        // Returns without a failure; the member makeFault() sees the unmounted disk afterwards and
        // turns it into a skip.
        if (!(*disk)->mounted())
            return; // the test says it was skipped
    }
    const QString parameterFile = WorkdirFile(workdir, kParameterFileName);
    const QString stateListFile = WorkdirFile(workdir, kStateListFileName);
    const QString engine = WorkdirFile(workdir, kEngineFileName);
    if (fault == Fault::FolderAtParameterFile)
        MakeFolder(parameterFile);
    else
        QVERIFY(WriteFile(parameterFile, kEarlierParameterFile));
    if (fault == Fault::FolderAtStateListFile)
        MakeFolder(stateListFile);
    else
        QVERIFY(WriteFile(stateListFile, kEarlierStateListFile));

    switch (fault) {
    case Fault::MissingEngine:
        break;
    case Fault::EngineIsFolder:
        MakeFolder(engine);
        break;
    case Fault::EngineNotAProgram:
        QVERIFY(WriteFile(engine, "neither a script nor a binary\n"));
        // With the execute bit set, the start gets past the permission check and fails on the
        // content with ENOEXEC. Without it this case would be the same as EngineNotExecutable.
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        break;
    case Fault::EngineNotExecutable:
        // A complete engine is written and only its mode is wrong, so RemoveFault() can mend it by
        // changing the mode.
        QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
        // Not even root may execute a file without any execute bit.
        QVERIFY(QFile::setPermissions(
            engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    default:
        // The engine works in the remaining cases, so one started by mistake would leave a record.
        // That gives meaning to the checks that EngineRuns() is empty.
        QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
        break;
    }
    // No room at all, or room for the new variable.txt (one page) only.
    if (IsFullDisk(fault))
        QVERIFY((*disk)->fill(fault == Fault::FullDiskStateListFile ? 1 : 0));
}

// Undoes MakeFault() so that the next attempt can succeed. Cases that return already have a
// working engine from MakeFault(); those that break have none, or had an unusable one removed, and
// get it at the end.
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
        // Making the missing target is enough: the link then leads to a real folder, and the
        // working directory is reached through it.
        MakeFolder(base + QStringLiteral("/gone"));
        break;
    case Fault::FolderAtParameterFile:
        // rmdir() removes an empty folder only, so this also fails if a press has put something
        // inside it.
        QVERIFY(QDir().rmdir(WorkdirFile(workdir, kParameterFileName)));
        return;
    case Fault::FolderAtStateListFile:
        QVERIFY(QDir().rmdir(WorkdirFile(workdir, kStateListFileName)));
        return;
    case Fault::FullDiskParameterFile:
    case Fault::FullDiskStateListFile:
        // Frees the space that fill() took; the disk stays mounted, with the earlier pair and the
        // engine on it.
        QVERIFY(QFile::remove(WorkdirFile(workdir, "filler")));
        return;
    // Nothing to undo, since the limit was never set in this process.
    case Fault::TooManyFilesParameterFile:
    case Fault::TooManyFilesStateListFile:
        return;
    case Fault::EngineNotExecutable:
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return;
    case Fault::EngineIsFolder:
        QVERIFY(QDir().rmdir(engine));
        break;
    case Fault::EngineNotAProgram:
        QVERIFY(QFile::remove(engine));
        break;
    case Fault::MissingEngine:
        break;
    }
    QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
}

// request must be the one the press in question was given; it matters for Complete only.
// parameterFile chooses which of the two files path is and so which bytes are expected.
void CheckFileState(const QString& path, FileState state, const QueryRequest& request, bool parameterFile)
{
    switch (state) {
    case FileState::Absent:
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        break;
    case FileState::Untouched:
        QCOMPARE(ReadAll(path), parameterFile ? kEarlierParameterFile : kEarlierStateListFile);
        break;
    case FileState::Complete:
        QCOMPARE(
            ReadAll(path), Bytes(parameterFile ? ParameterFileBytes(request) : StateListFileBytes(request)));
        break;
    // A folder stands at this name, so there are no bytes to compare.
    case FileState::FaultItself:
        break;
    }
}

// The two ways differ in what remains: after the button the dialog still exists and is hidden,
// after the close box it is destroyed. faultRemovedWhileDialogOpenCompletesOnClose checks both.
enum class CloseBy { CloseButton, CloseBox };

// A stand-in for the main window: it owns the dialog the way the main
// window does, creating it anew after the close box destroyed it.
class Stage
{
public:
    // Both callbacks hold this, so a Stage must stay where it is while handOff lives. They look
    // things up at the time of the call: the request as it then stands, and the dialog, which is
    // made if there is none.
    explicit Stage(const QString& workdir)
        : handOff(
            workdir,
            [this] {
                // Counted to show how often a press or its further attempt asks for the request.
                ++reads;
                return request;
            },
            [this] { return dialog(); }, &window)
    {
        window.resize(200, 100);
        // The window has to be visible. closingProgramDropsTheWaitingAttempt hides it to play a
        // program that is closing, and then no further attempt may be made.
        window.show();
    }

    frmDefault* dialog()
    {
        // The QPointer becomes null by itself when the dialog is destroyed, so the next call makes
        // a new one. dialogsMade lets the tests see whether that happened.
        if (!m_dialog) {
            m_dialog = new frmDefault(&window);
            ++dialogsMade;
        }
        return m_dialog;
    }
    // Looks without making a dialog, unlike dialog(), so a test can find out that none was ever
    // needed.
    frmDefault* existingDialog() const { return m_dialog; }

    void closeDialog(CloseBy how)
    {
        // A dialog that is not open cannot be closed by the user; the check also keeps the lines
        // below from using a null pointer.
        QVERIFY(m_dialog && m_dialog->isVisible());
        if (how == CloseBy::CloseButton)
            QTest::mouseClick(m_dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        else
            m_dialog->close();
    }

    QWidget window;
    // Tests change this between a press and the closing of the dialog, to see which of the two
    // requests ends up in the files.
    QueryRequest request = CountyRequest();
    int reads = 0;
    int dialogsMade = 0;
    // Declared after window, which it is handed by pointer, and so destroyed before it. m_dialog
    // is constructed later still, so neither callback may run while the Stage is being
    // constructed.
    HandOffAttempts handOff;

private:
    QPointer<frmDefault> m_dialog;
};

} // namespace

// Qt Test calls init() and cleanup() around each row of a test with data, so a row begins with an
// empty folder and without the fault of the row before. Children that the tests fork leave through
// _exit() and so never run this teardown.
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
    void linkAtAFixedNameIsReplacedNotFollowed_data();
    void linkAtAFixedNameIsReplacedNotFollowed();
    void pressesFromTwoProcessesNeverShowAPartialFile();
    void engineHasASessionAndTheUsersEnvironment();
    void warningSaysWhereTheEngineGoes_data();
    void warningSaysWhereTheEngineGoes();
    void warningNamesTheStandInOfAnInstallElsewhere();
    void readOnlyFileIsAFaultForAnOrdinaryUser_data();
    void readOnlyFileIsAFaultForAnOrdinaryUser();
    void nothingThatIsNoFileHoldsAPress_data();
    void nothingThatIsNoFileHoldsAPress();
    void lockHeldElsewhereFailsThePressInTime();
    void pressesOfTwoProcessesNeverLeaveAMixedPair();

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
    // One level below the temporary folder and not made by init(). That leaves room for the
    // directory to be missing, a plain file or a link, and for files beside it that a press must
    // not touch.
    QString workdir() const { return m_base->path() + QStringLiteral("/ventorium"); }
    // MakeFault, and a skip where a full disk cannot be made; false when
    // the test is to end there.
    bool makeFault(Fault fault);

    std::unique_ptr<QTemporaryDir> m_base;
    // Empty unless the test needs a full disk. It is mounted on workdir(), inside m_base, so it
    // has to go before m_base does.
    std::unique_ptr<SmallFileSystem> m_disk;
};

bool tst_HandOff::makeFault(Fault fault)
{
    MakeFault(fault, workdir(), &m_disk);
    // A QVERIFY that fails inside MakeFault() ends only MakeFault(); this passes the news on, and
    // the caller returns.
    if (QTest::currentTestFailed())
        return false;
    if (m_disk && !m_disk->mounted()) {
        // Calls the function behind QSKIP because the macro contains a bare return, which a
        // function returning bool cannot have. qSkip() only records the skip, so the false is
        // still needed to end the test.
        QTest::qSkip(
            qPrintable(m_disk->reason() + QStringLiteral(": no full disk to write to")), __FILE__, __LINE__);
        return false;
    }
    return true;
}

void tst_HandOff::initTestCase()
{
    IsolateSettings();
}

void tst_HandOff::init()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
}

void tst_HandOff::cleanup()
{
    // Every engine a test started has ended and been collected.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 10000);
    // The disk first: a folder in which a file system is mounted cannot be removed. The wait above
    // comes before both, since engines may still be writing into the folder.
    m_disk.reset();
    m_base.reset();
}

void tst_HandOff::pressWritesBothFilesAndStartsTheEngine_data()
{
    QTest::addColumn<QueryRequest>("request");
    QTest::newRow("tier 1 by county, three states") << CountyRequest();
    QTest::newRow("tier 2, title with quotes and full stops") << Tier2Request();
    // Choosing nothing is no fault for the hand-off: this row too expects both files and a started
    // engine.
    QTest::newRow("nothing chosen") << QueryRequest {};
}

void tst_HandOff::pressWritesBothFilesAndStartsTheEngine()
{
    QFETCH(QueryRequest, request);
    MakeFault(Fault::None, workdir()); // with the files of an earlier press
    // A long earlier file makes a missing truncation visible: old bytes after the end of the new
    // text would break the comparison.
    QVERIFY(WriteFile(WorkdirFile(workdir(), kParameterFileName), QByteArray(4096, 'x')));

    int reads = 0;
    const EngineStart start = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [&] {
        ++reads;
        return request;
    });
    QVERIFY(!start.failure);
    QVERIFY(start.processId > 0);
    // One reading serves both files, so they cannot come from two different states of the request.
    QCOMPARE(reads, 1);

    int status = -1;
    // No reaper watches an engine started this way, so the test must collect it. Waiting also
    // makes sure that the engine's record is finished before it is read.
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), &status, 0), static_cast<pid_t>(start.processId));
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QList<EngineRun> runs = EngineRuns(workdir());
    QCOMPARE(runs.size(), 1);
    // What the engine found the moment it started is what the writers make.
    QCOMPARE(runs[0].parameterFile, Bytes(ParameterFileBytes(request)));
    QCOMPARE(runs[0].stateListFile, Bytes(StateListFileBytes(request)));
    QCOMPARE(runs[0].argumentCount, QByteArray("0"));
    // The engine inherits the current directory of this process; it is not moved to the working
    // directory, and finds the files by its own path.
    QCOMPARE(runs[0].currentDirectory, QFile::encodeName(QDir::currentPath()));
    QCOMPARE(runs[0].self, QFile::encodeName(WorkdirFile(workdir(), kEngineFileName)));
    QVERIFY(OpenFilesUnder(m_base->path()).isEmpty());
}

void tst_HandOff::pathCharactersAreTakenLiterally()
{
    // Quotes, blanks, a dollar, a semicolon, a glob and a backquote would
    // all change what a shell does; none of them may matter here.
    const QString odd = m_base->path() + QStringLiteral("/it's \"odd\" $HOME; *`true` dir");
    MakeFolder(odd);
    QVERIFY(!WriteCopyingEngine(odd).isEmpty());
    const EngineStart start
        = RunHandOffSteps(QFile::encodeName(odd).toStdString(), [] { return CountyRequest(); });
    QVERIFY(!start.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));
    const QList<EngineRun> runs = EngineRuns(odd);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].parameterFile, Bytes(ParameterFileBytes(CountyRequest())));
    // The engine saw its path with each odd character in place, so no shell split or expanded it
    // on the way.
    QCOMPARE(runs[0].self, QFile::encodeName(WorkdirFile(odd, kEngineFileName)));
}

void tst_HandOff::faultStopsTheHandOffAtItsStep_data()
{
    QTest::addColumn<int>("caseIndex");
    for (int i = 0; i < FaultCases().size(); ++i)
        QTest::newRow(FaultCases()[i].name) << i;
}

void tst_HandOff::faultStopsTheHandOffAtItsStep()
{
    QFETCH(int, caseIndex);
    const FaultCase& c = FaultCases()[caseIndex];
    if (!makeFault(c.fault))
        return;

    int reads = 0;
    const QueryRequest request = CountyRequest();
    const std::string dir = QFile::encodeName(workdir()).toStdString();
    EngineStart start;
    // Room for 0 makes the first open fail, that of variable.txt; room for 1 lets it pass and
    // stops getstate.txt. The press runs in a child here, so reads stays 0 in this process, as
    // both rows say.
    if (c.fault == Fault::TooManyFilesParameterFile || c.fault == Fault::TooManyFilesStateListFile)
        start = RunWithFewDescriptors(dir, request, c.fault == Fault::TooManyFilesParameterFile ? 0 : 1);
    else
        start = RunHandOffSteps(dir, [&] {
            ++reads;
            return request;
        });

    QVERIFY(start.failure);
    // A full disk may show at the write or only at the close, when buffered bytes go out, so a row
    // may allow more than one step.
    QVERIFY2(c.steps.contains(start.failure->step), qPrintable(QString::number(int(start.failure->step))));
    QCOMPARE(QString::fromStdString(start.failure->path), WorkdirFile(workdir(), c.failingFile));
    // Two error codes are equal only if number and category both agree, so an error given in
    // another category fails here even with the right number.
    QCOMPARE(start.failure->error, std::error_code(c.error, std::generic_category()));
    QCOMPARE(start.processId, 0LL);
    QCOMPARE(reads, c.requestReads);

    CheckFileState(WorkdirFile(workdir(), kParameterFileName), c.parameterFile, request, true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), c.stateListFile, request, false);
    if (QFileInfo(workdir()).isDir())
        QCOMPARE(Leftovers(workdir()), QStringList());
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
    // The wording follows the step: opening speaks of creating, closing of writing, and the
    // engine's step of starting. The error supplies the reason after the colon.
    QTest::newRow("create") << int(HandOffStep::OpenStateListFile) << "/w/getstate.txt" << EISDIR
                            << "The file \"/w/getstate.txt\" could not be created: Is a directory.";
    QTest::newRow("close") << int(HandOffStep::CloseParameterFile) << "/w/variable.txt" << ENOSPC
                           << "The file \"/w/variable.txt\" could not be written: No space left on device.";
    QTest::newRow("start")
        << int(HandOffStep::StartEngine) << "/w/vistas_query.exe" << ENOENT
        << "The program \"/w/vistas_query.exe\" could not be started: No such file or directory.";
}

void tst_HandOff::failureIsToldInPlainWords()
{
    QFETCH(int, step);
    QFETCH(QString, path);
    QFETCH(int, error);
    QFETCH(QString, expected);
    const HandOffFailure failure { HandOffStep(step), path.toStdString(),
        { error, std::generic_category() } };
    QCOMPARE(QString::fromStdString(DescribeHandOffFailure(failure)), expected);
    QVERIFY(HandOffWarningText(failure).contains(expected));
}

void tst_HandOff::warningSaysWhereTheEngineGoes_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::error_code>("error");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("untold");
    // The program runs from the build tree, where the stand-in is built.
    const QString standIn = QStringLiteral(VENTORIUM_TEST_BIN_DIR "/vistas_query.exe");
    const std::error_code missing(ENOENT, std::generic_category());
    // The same ENOENT leads to two different pieces of advice. At the start step the engine is
    // what is missing; at the first open, in the next row, it is the directory. The paths are
    // plain text here, and no row makes such a folder.
    QTest::newRow("no engine")
        << int(HandOffStep::StartEngine) << "/home/a/ventorium/vistas_query.exe" << missing
        << QStringList { "vistas_query.exe belongs in the working directory /home/a/ventorium.",
               "stand-in engine", standIn }
        << QStringList { "does not exist" };
    QTest::newRow("no working directory")
        << int(HandOffStep::OpenParameterFile) << "/home/a/ventorium/variable.txt" << missing
        << QStringList { "The working directory /home/a/ventorium does not exist.", "vistas_query.exe",
               standIn }
        << QStringList { "belongs" };
    // Any advice on where the engine belongs would mislead here, since the engine is in its place;
    // the untold column checks that none is given.
    QTest::newRow("engine not executable")
        << int(HandOffStep::StartEngine) << "/w/vistas_query.exe"
        << std::error_code(EACCES, std::generic_category()) << QStringList { "Permission denied" }
        << QStringList { "stand-in", "belongs", "working directory" };
    QTest::newRow("folder at getstate.txt")
        << int(HandOffStep::OpenStateListFile) << "/w/getstate.txt"
        << std::error_code(EISDIR, std::generic_category()) << QStringList { "Is a directory" }
        << QStringList { "stand-in", "working directory" };
    // This error comes from the program's own HandOffError codes and not from errno, which is why
    // the column holds a whole std::error_code.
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
void tst_HandOff::warningSaysWhereTheEngineGoes()
{
    QFETCH(int, step);
    QFETCH(QString, path);
    QFETCH(std::error_code, error);
    QFETCH(QStringList, told);
    QFETCH(QStringList, untold);
    const QString text = HandOffWarningText({ HandOffStep(step), path.toStdString(), error });
    for (const QString& part : told)
        QVERIFY2(text.contains(part), qPrintable(text));
    for (const QString& part : untold)
        QVERIFY2(!text.contains(part), qPrintable(text));
    // The warning tells the user to copy this file, so it must exist and be executable, not merely
    // be named.
    QVERIFY(QFileInfo(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/vistas_query.exe")).isExecutable());
}

// Installed under another prefix, the program names the stand-in that this
// installation holds, not the package's nor the build tree's.
void tst_HandOff::warningNamesTheStandInOfAnInstallElsewhere()
{
    const QString root = m_base->path() + QStringLiteral("/opt/vt");
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Installs the existing build into the temporary folder. The prefix given here overrides the
    // configured one, so nothing outside that folder is needed.
    install.start(QStringLiteral(VENTORIUM_TEST_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(VENTORIUM_TEST_BUILD_DIR), QStringLiteral("--prefix"),
            root });
    QVERIFY(install.waitForFinished(300000));
    QCOMPARE(install.exitCode(), 0);
    // A program of the installation's, beside the installed ventorium.
    const QString probe = root + QStringLiteral("/bin/ventorium_standin_probe");
    QVERIFY(QFile::copy(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/ventorium_standin_probe"), probe));
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(probe, { QStringLiteral("/home/a/ventorium") });
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QString text = QString::fromUtf8(run.readAllStandardOutput());

    const QString installed
        = root + QStringLiteral("/" VENTORIUM_TEST_LIBEXECDIR "/ventorium/vistas_query.exe");
    QVERIFY2(text.contains(QStringLiteral("copy there the stand-in engine that comes with this program, %1.")
                               .arg(installed)),
        qPrintable(text));
    QVERIFY(QFileInfo(installed).isExecutable());
    // Names from the usual prefix or from the build tree would show that a fixed path was used in
    // place of one found from the installation.
    QVERIFY2(!text.contains(QLatin1String("/usr/")) && !text.contains(QLatin1String(VENTORIUM_TEST_BIN_DIR)),
        qPrintable(text));
}

void tst_HandOff::readOnlyFileIsAFaultForAnOrdinaryUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("step");
    // The failure is expected at the replacing step: opening and writing the new content succeed,
    // because they do not touch the read-only file.
    QTest::newRow("variable.txt") << QString::fromLatin1(kParameterFileName)
                                  << int(HandOffStep::ReplaceParameterFile);
    QTest::newRow("getstate.txt") << QString::fromLatin1(kStateListFileName)
                                  << int(HandOffStep::ReplaceStateListFile);
}

// As on Windows, where a read-only file cannot be replaced: neither file
// of the pair changes, in bytes or mode, and no engine starts.
void tst_HandOff::readOnlyFileIsAFaultForAnOrdinaryUser()
{
    QFETCH(QString, name);
    QFETCH(int, step);
    uid_t user = 0;
    gid_t group = 0;
    QVERIFY2(OrdinaryUser(&user, &group), "no user nobody to run as");
    MakeFault(Fault::None, workdir());
    const QString readOnly = workdir() + QLatin1Char('/') + name;
    // A rename needs write permission for the folder and not for the file it replaces, so the
    // system alone would let this press through. The press has to look at the file's own mode to
    // refuse.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The user's own folder, which every folder above lets it reach.
    QVERIFY(QFile::setPermissions(m_base->path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    // The user gets the folder and the files, so that the missing write permission is the one
    // thing in the press's way. Foreign ownership would be a different fault.
    QVERIFY(GiveTo(workdir(), user, group));
    const QString parameterFile = WorkdirFile(workdir(), kParameterFileName);
    const QString stateListFile = WorkdirFile(workdir(), kStateListFileName);
    // Taken after modes and owners are set, so any later difference comes from the press.
    const FileLook parameterBefore = LookAt(parameterFile);
    const FileLook stateListBefore = LookAt(stateListFile);

    // In a child, since root cannot be taken back after setuid() and this process still has to
    // clean up and run further tests.
    const EngineStart start
        = RunInChild(QFile::encodeName(workdir()).toStdString(), CountyRequest(), BecomeOrdinaryUser);
    QVERIFY2(start.failure, "the press replaced a read-only file");
    QCOMPARE(start.failure->step, HandOffStep(step));
    QCOMPARE(QString::fromStdString(start.failure->path), readOnly);
    QCOMPARE(start.failure->error, std::error_code(EACCES, std::generic_category()));
    QCOMPARE(LookAt(parameterFile), parameterBefore);
    QCOMPARE(LookAt(stateListFile), stateListBefore);
    QCOMPARE(Leftovers(workdir()), QStringList());
    // Gives an engine started by mistake a moment to write its record; without it an empty list
    // would prove little.
    QTest::qWait(100);
    QVERIFY(EngineRuns(workdir()).isEmpty());
}

// What a planted thing can be, where a press looks.
enum class Planted { NamedPipe, Socket, LinkToDevice, LinkToFile };

void tst_HandOff::nothingThatIsNoFileHoldsAPress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("planted");
    QTest::addColumn<QString>("told");
    const QString engine = QString::fromLatin1(kEngineFileName);
    QTest::newRow("named pipe as the engine")
        << engine << int(Planted::NamedPipe)
        << "could not be started: It is a named pipe (FIFO), not a file.";
    QTest::newRow("socket as the engine")
        << engine << int(Planted::Socket) << "could not be started: It is a socket, not a file.";
    QTest::newRow("link to a device as the engine")
        << engine << int(Planted::LinkToDevice) << "could not be started: It is a device, not a file.";
    QTest::newRow("named pipe as the lock file")
        << kLockFile << int(Planted::NamedPipe)
        << "could not be locked: It is a named pipe (FIFO), not a file.";
    QTest::newRow("socket as the lock file")
        << kLockFile << int(Planted::Socket) << "could not be locked: It is a socket, not a file.";
    // Refused although the target is an ordinary file: following the link would mean locking a
    // file outside the working directory.
    QTest::newRow("link as the lock file")
        << kLockFile << int(Planted::LinkToFile) << "could not be locked: It is a link, not a file.";
}

// Looked at without being opened for reading: a press fails at once
// through the failure path, saying what is there, whoever holds it.
void tst_HandOff::nothingThatIsNoFileHoldsAPress()
{
    QFETCH(QString, name);
    QFETCH(int, planted);
    QFETCH(QString, told);
    MakeFault(Fault::None, workdir());
    const QString path = workdir() + QLatin1Char('/') + name;
    // The result is not checked because there may be nothing to remove: MakeFault() writes an
    // engine but no lock file.
    QFile::remove(path);
    const QByteArray nativePath = QFile::encodeName(path);
    int socket = -1;
    switch (Planted(planted)) {
    case Planted::NamedPipe:
        // Mode 0700 sets the execute bit, so that a pipe in the engine's place is refused for what
        // it is and not for its permissions.
        QVERIFY(::mkfifo(nativePath.constData(), 0700) == 0);
        break;
    case Planted::Socket: {
        // Kept open until the press is over, so that the name belongs to a live socket.
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The path must be shorter than the field, which leaves at least one of the zeros from the
        // initialisation as its end. A very long temporary folder would fail here and not bind a
        // cut-off name.
        QVERIFY(size_t(nativePath.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, nativePath.constData(), size_t(nativePath.size()));
        QVERIFY(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        break;
    }
    case Planted::LinkToDevice:
        MakeLink(QStringLiteral("/dev/null"), path);
        break;
    case Planted::LinkToFile:
        QVERIFY(WriteFile(m_base->path() + QStringLiteral("/elsewhere"), "someone's\n"));
        MakeLink(m_base->path() + QStringLiteral("/elsewhere"), path);
        break;
    }

    // A writer that comes only if the press waits on the pipe: it lets
    // the press go on and tells that it had to.
    std::atomic<bool> done { false };
    std::atomic<bool> heldUp { false };
    std::thread writer([&] {
        QElapsedTimer waited;
        waited.start();
        while (!done) {
            // A press that does not wait is long over by 3 seconds, so the writer then never
            // touches the pipe. The other planted things need no rescue.
            if (waited.elapsed() > 3000 && Planted(planted) == Planted::NamedPipe) {
                // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it
                // open for reading. Success therefore proves that the press was waiting there, and
                // the open itself releases it.
                const int fd = ::open(nativePath.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    heldUp = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const EngineStart start
        = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [] { return CountyRequest(); });
    // Must be set before join(), or the writer would loop for ever. Both come before the first
    // check, since a check that returned with the thread still running would end the whole
    // program.
    done = true;
    writer.join();
    if (socket >= 0)
        ::close(socket);

    QVERIFY2(!heldUp, "the press waited on the named pipe until a writer came");
    QVERIFY(start.failure);
    const QString text = QString::fromStdString(DescribeHandOffFailure(*start.failure));
    QVERIFY2(text.contains(QLatin1Char('"') + path + QStringLiteral("\" ") + told), qPrintable(text));
    QCOMPARE(start.processId, 0LL);
    // The engine's turn comes after the files are in place; the lock's
    // before anything is replaced.
    const FileState state = name == kLockFile ? FileState::Untouched : FileState::Complete;
    CheckFileState(WorkdirFile(workdir(), kParameterFileName), state, CountyRequest(), true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), state, CountyRequest(), false);
    QCOMPARE(Leftovers(workdir()), QStringList());
    QCOMPARE(OpenFilesUnder(m_base->path()), QStringList());
    QVERIFY(ChildProcesses().isEmpty());
}

// Another process keeps the lock (a stuck instance, or any program): the
// press gives up after a short wait instead of hanging the window.
void tst_HandOff::lockHeldElsewhereFailsThePressInTime()
{
    MakeFault(Fault::None, workdir());
    const QByteArray lockPath = QFile::encodeName(workdir() + QLatin1Char('/') + kLockFile);
    int ready[2];
    // ready tells the test that the lock is held; release tells the holder to let go.
    int release[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
    const pid_t holder = ::fork();
    QVERIFY(holder >= 0);
    if (holder == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // O_CREAT, because no press has run yet and the lock file may not exist.
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // flock() ties the lock to this opening of the file, so the press, which opens the file
        // itself, is kept out. The lock goes when the holder exits.
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &ok, 1);
        char byte = 0;
        // Nothing is ever written to this pipe. The read returns when the test closes its end, and
        // also if the test process dies, so the holder cannot stay behind.
        [[maybe_unused]] const ssize_t released = ::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ok = 0;
    // Blocks until the holder has tried for the lock; a press begun earlier might win it and prove
    // nothing.
    QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(ok, char(1));

    QElapsedTimer timer;
    timer.start();
    const EngineStart held
        = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [] { return Tier2Request(); });
    const qint64 waited = timer.elapsed();
    ::close(release[1]);
    // The holder is let go and collected before the results are judged, so a failing check leaves
    // no process that still holds the lock.
    QCOMPARE(::waitpid(holder, nullptr, 0), holder);

    QVERIFY2(held.failure, "the press went on while another process held the lock");
    QVERIFY2(waited < 10000, qPrintable(QStringLiteral("the press waited %1 ms").arg(waited)));
    const QString text = QString::fromStdString(DescribeHandOffFailure(*held.failure));
    QVERIFY2(
        text.startsWith(QStringLiteral("The file \"%1\" could not be locked: Another program has held it")
                            .arg(QFile::decodeName(lockPath))),
        qPrintable(text));
    // The lock counts as a file step. That matters to the further attempt, which writes both files
    // anew after a file step and leaves them alone after a failed start.
    QVERIFY(IsFileStep(held.failure->step));
    CheckFileState(WorkdirFile(workdir(), kParameterFileName), FileState::Untouched, Tier2Request(), true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), FileState::Untouched, Tier2Request(), false);
    QCOMPARE(Leftovers(workdir()), QStringList());
    QVERIFY(EngineRuns(workdir()).isEmpty());

    // Released, the next press goes through.
    const EngineStart next
        = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [] { return Tier2Request(); });
    QVERIFY(!next.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(next.processId), nullptr, 0), static_cast<pid_t>(next.processId));
    CheckFileState(WorkdirFile(workdir(), kParameterFileName), FileState::Complete, Tier2Request(), true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), FileState::Complete, Tier2Request(), false);
}

// Two processes press into one folder at once while a third looks at the
// pair as another instance would, holding the lock: it never finds one
// press's variable.txt beside another's getstate.txt, and neither is such
// a pair left at the end.
void tst_HandOff::pressesOfTwoProcessesNeverLeaveAMixedPair()
{
    constexpr int kPresses = 1000;
    MakeFolder(workdir());
    std::map<QByteArray, int> parameterNumbers;
    std::map<QByteArray, int> stateListNumbers;
    // Maps the content of each file back to the number of its press, 0 to 2000, so a pair can be
    // judged by comparing two numbers.
    for (int number = 0; number <= 2 * kPresses; ++number) {
        parameterNumbers[Bytes(ParameterFileBytes(NumberedRequest(number)))] = number;
        stateListNumbers[Bytes(StateListFileBytes(NumberedRequest(number)))] = number;
    }
    // If two numbers gave the same state list, the map would keep the later one and a proper pair
    // would be counted as mixed. 2001 entries rule that out.
    QCOMPARE(stateListNumbers.size(), size_t(2 * kPresses + 1));
    const std::string dir = QFile::encodeName(workdir()).toStdString();
    // Press 0 puts a complete pair in place, so the first look finds files even if neither process
    // has pressed yet. A returned failure would count as true here.
    QVERIFY(!WriteEngineFiles(dir, [] { return NumberedRequest(0); }));

    int go[2];
    QVERIFY(::pipe(go) == 0);
    pid_t presser[2] = {};
    for (int process = 0; process < 2; ++process) {
        presser[process] = ::fork();
        QVERIFY(presser[process] >= 0);
        if (presser[process] == 0) {
            ::close(go[1]);
            char byte = 0;
            // Returns at the end of the stream, when this process and both children have closed
            // the write end. Both pressers therefore start together and not one fork apart.
            [[maybe_unused]] const ssize_t started = ::read(go[0], &byte, 1);
            int failures = 0;
            for (int press = 1; press <= kPresses; ++press) {
                // Process 0 uses 1 to 1000 and process 1 uses 1001 to 2000, so no number is
                // pressed twice.
                const int number = process * kPresses + press;
                failures += WriteEngineFiles(dir, [&] { return NumberedRequest(number); }) ? 1 : 0;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    ::close(go[0]);
    ::close(go[1]); // both start now

    const QByteArray lockPath = QFile::encodeName(workdir() + QLatin1Char('/') + kLockFile);
    const QString parameterFile = WorkdirFile(workdir(), kParameterFileName);
    const QString stateListFile = WorkdirFile(workdir(), kStateListFileName);
    int looks = 0;
    int mixed = 0;
    int exited = 0;
    int status[2] = { -1, -1 };
    // Also true for content that belongs to no press at all, such as a partial file. Call it with
    // the lock held or after both processes have ended; otherwise a press between the two reads
    // would look like a mixed pair.
    const auto mixedPair = [&] {
        const auto parameter = parameterNumbers.find(ReadAll(parameterFile));
        const auto stateList = stateListNumbers.find(ReadAll(stateListFile));
        return parameter == parameterNumbers.end() || stateList == stateListNumbers.end()
            || parameter->second != stateList->second;
    };
    while (exited < 2) {
        // Opened anew for each look; closing it below gives the lock back to the pressers.
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(fd >= 0);
        QVERIFY(::flock(fd, LOCK_EX) == 0);
        ++looks;
        // mixed grows only when the pair is mixed, because && skips the right side otherwise. All
        // are counted, and the first three are reported.
        if (mixedPair() && ++mixed <= 3)
            qWarning("look %d: variable.txt of one press beside getstate.txt of another", looks);
        ::close(fd);
        // Another instance presses often, but not back to back.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int process = 0; process < 2; ++process) {
            if (presser[process] > 0
                && ::waitpid(presser[process], &status[process], WNOHANG) == presser[process]) {
                // A collected process is marked with 0, so its number is not waited for again.
                presser[process] = 0;
                ++exited;
            }
        }
    }
    for (const int s : status)
        QVERIFY2(WIFEXITED(s) && WEXITSTATUS(s) == 0, "a press failed");
    // With hardly any looks, finding no mixed pair would say nothing about the presses.
    QVERIFY2(looks > 20, qPrintable(QString::number(looks)));
    QCOMPARE(mixed, 0);
    QVERIFY(!mixedPair());
    QCOMPARE(Leftovers(workdir()), QStringList());
}

void tst_HandOff::linkAtAFixedNameIsReplacedNotFollowed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("variable.txt to a file elsewhere") << QString::fromLatin1(kParameterFileName) << true;
    QTest::newRow("getstate.txt to a file elsewhere") << QString::fromLatin1(kStateListFileName) << true;
    // A link to nothing shows a different mistake: following it would create a file elsewhere
    // instead of overwriting one.
    QTest::newRow("variable.txt to nothing") << QString::fromLatin1(kParameterFileName) << false;
    QTest::newRow("getstate.txt to nothing") << QString::fromLatin1(kStateListFileName) << false;
}

void tst_HandOff::linkAtAFixedNameIsReplacedNotFollowed()
{
    QFETCH(QString, name);
    QFETCH(bool, targetExists);
    MakeFault(Fault::None, workdir());
    const QString elsewhere = m_base->path() + QStringLiteral("/elsewhere");
    MakeFolder(elsewhere);
    const QString target = elsewhere + QStringLiteral("/precious.txt");
    const QByteArray precious = "someone else's file\n";
    if (targetExists)
        QVERIFY(WriteFile(target, precious));
    const QString link = WorkdirFile(workdir(), name.toLatin1().constData());
    // The name must be free before the link can be made, and MakeFault() has put an earlier file
    // there.
    QVERIFY(QFile::remove(link));
    MakeLink(target, link);

    const EngineStart start
        = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [] { return CountyRequest(); });
    QVERIFY(!start.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));

    // Nothing outside the working directory was written or made.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        targetExists ? QStringList { QStringLiteral("precious.txt") } : QStringList());
    if (targetExists)
        QCOMPARE(ReadAll(target), precious);
    // The link is gone; a plain file with the new content stands there.
    const QFileInfo replaced(link);
    // Must be asked besides isFile(), which follows links and would also be true for a link to the
    // precious file.
    QVERIFY(!replaced.isSymLink());
    QVERIFY(replaced.isFile());
    CheckFileState(WorkdirFile(workdir(), kParameterFileName), FileState::Complete, CountyRequest(), true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), FileState::Complete, CountyRequest(), false);
    const QList<EngineRun> runs = EngineRuns(workdir());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].parameterFile, Bytes(ParameterFileBytes(CountyRequest())));
    QCOMPARE(runs[0].stateListFile, Bytes(StateListFileBytes(CountyRequest())));
    QCOMPARE(Leftovers(workdir()), QStringList());
}

void tst_HandOff::pressesFromTwoProcessesNeverShowAPartialFile()
{
    // Two processes press one after another as fast as they can into the
    // same folder, while every engine they start copies both files. Each
    // press has a request of its own (its title counts), and the two
    // processes' state lists differ in length, so a file truncated, half
    // written or made of two requests matches none of them.
    constexpr int kPresses = 120;
    MakeFolder(workdir());
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    const auto request = [](int process, int press) {
        QueryRequest request = process == 0 ? CountyRequest() : Tier2Request();
        request.reportTitle = (process == 0 ? "first process, press " : "second, ") + std::to_string(press);
        return request;
    };
    std::set<QByteArray> parameterFiles;
    std::set<QByteArray> stateListFiles;
    for (int process = 0; process < 2; ++process) {
        // One state list for each process is enough, because the title, which is all that changes
        // from press to press, does not go into it.
        stateListFiles.insert(Bytes(StateListFileBytes(request(process, 0))));
        for (int press = 0; press < kPresses; ++press)
            parameterFiles.insert(Bytes(ParameterFileBytes(request(process, press))));
    }
    QCOMPARE(stateListFiles.size(), size_t(2));

    const std::string dir = QFile::encodeName(workdir()).toStdString();
    pid_t presser[2] = {};
    for (int process = 0; process < 2; ++process) {
        presser[process] = ::fork();
        QVERIFY(presser[process] >= 0);
        if (presser[process] == 0) {
            // Engines are collected after the last press, so that waiting for them does not slow
            // the presses down and spoil the race.
            std::vector<pid_t> engines;
            int failures = 0;
            for (int press = 0; press < kPresses; ++press) {
                const EngineStart start = RunHandOffSteps(dir, [&] { return request(process, press); });
                if (start.failure)
                    ++failures;
                else
                    engines.push_back(pid_t(start.processId));
            }
            for (const pid_t engine : engines)
                ::waitpid(engine, nullptr, 0);
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : presser) {
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a press failed");
    }

    const QList<EngineRun> runs = EngineRuns(workdir());
    // 240 runs, one for each of the 120 presses of both processes, so none was lost.
    QCOMPARE(runs.size(), 2 * kPresses);
    int wrong = 0;
    for (const EngineRun& run : runs) {
        // Each file is checked by itself. An engine reads the two without the lock, so a press may
        // come between its reads and it may find files of different presses;
        // pressesOfTwoProcessesNeverLeaveAMixedPair is the test for pairs.
        if (!parameterFiles.count(run.parameterFile) || !stateListFiles.count(run.stateListFile)) {
            if (++wrong <= 3)
                qWarning("engine %s found variable.txt %s and getstate.txt %s", qPrintable(run.pid),
                    run.parameterFile.toPercentEncoding(" ").constData(),
                    run.stateListFile.toPercentEncoding(" ").constData());
        }
    }
    QCOMPARE(wrong, 0);
    QVERIFY(parameterFiles.count(ReadAll(WorkdirFile(workdir(), kParameterFileName))));
    QVERIFY(stateListFiles.count(ReadAll(WorkdirFile(workdir(), kStateListFileName))));
    QCOMPARE(Leftovers(workdir()), QStringList());
}

void tst_HandOff::engineHasASessionAndTheUsersEnvironment()
{
    // What the program set for itself alone goes back to how the user had
    // it: a variable the user had not set is left out, one the user had
    // set keeps the user's value.
    qunsetenv("VENTORIUM_TEST_PROGRAMS_OWN");
    // Set before SetForThisProgramOnly() is called, so that this counts as the value the user had.
    qputenv("VENTORIUM_TEST_USERS", "the user's value");
    qputenv("VENTORIUM_TEST_UNTOUCHED", "as it was");
    SetForThisProgramOnly("VENTORIUM_TEST_PROGRAMS_OWN", "1");
    SetForThisProgramOnly("VENTORIUM_TEST_USERS", "the program's value");
    QCOMPARE(qgetenv("VENTORIUM_TEST_PROGRAMS_OWN"), QByteArray("1"));

    MakeFolder(workdir());
    QVERIFY(!WriteScriptEngine(workdir(), R"(W=$(dirname "$0")
env > "$W/environment.tmp"
cat /proc/$$/stat > "$W/stat.tmp"
mv "$W/environment.tmp" "$W/environment"
mv "$W/stat.tmp" "$W/stat")")
                 .isEmpty());
    // Only the start is tested, so the folder holds no pair; StartEngine() does not ask for one.
    const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString(), EngineVariables());
    QVERIFY(!start.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));

    // pid (comm) state ppid pgrp session ...: after the name's ")".
    const QByteArray stat = ReadAll(WorkdirFile(workdir(), "stat"));
    // The name in parentheses may itself hold blanks or parentheses, so the text is cut after the
    // last ")" and the blank behind it. What remains begins with the state (0) and the parent (1);
    // the process group is at 2 and the session at 3.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    QVERIFY2(fields.size() > 3, stat.constData());
    const long long engine = start.processId;
    QCOMPARE(fields[2].toLongLong(), engine); // its own process group
    QCOMPARE(fields[3].toLongLong(), engine); // and session, led by itself
    // The engine has left the session of this program, so a signal to the program's terminal
    // session does not reach it.
    QVERIFY(getsid(0) != engine);

    const QList<QByteArray> environment = ReadAll(WorkdirFile(workdir(), "environment")).split('\n');
    QVERIFY(!environment.isEmpty());
    QVERIFY(environment.contains("VENTORIUM_TEST_USERS=the user's value"));
    QVERIFY(environment.contains("VENTORIUM_TEST_UNTOUCHED=as it was"));
    QVERIFY(environment.contains("HOME=" + qgetenv("HOME")));
    for (const QByteArray& line : environment)
        QVERIFY2(!line.startsWith("VENTORIUM_TEST_PROGRAMS_OWN="), line.constData());
}

void tst_HandOff::faultRemovedWhileDialogOpenCompletesOnClose_data()
{
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<int>("closeBy");
    for (int i = 0; i < FaultCases().size(); ++i) {
        // The shortage of descriptors exists only in a forked child, so it cannot last while a
        // dialog is shown in this process.
        if (!FaultCases()[i].retried)
            continue;
        QTest::addRow("%s, Close", FaultCases()[i].name) << i << int(CloseBy::CloseButton);
        QTest::addRow("%s, close box", FaultCases()[i].name) << i << int(CloseBy::CloseBox);
    }
}

void tst_HandOff::faultRemovedWhileDialogOpenCompletesOnClose()
{
    QFETCH(int, caseIndex);
    QFETCH(int, closeBy);
    const FaultCase& c = FaultCases()[caseIndex];
    if (!makeFault(c.fault))
        return;

    Stage stage(workdir());
    QSignalSpy gaveUp(&stage.handOff, &HandOffAttempts::gaveUp);
    stage.handOff.press();
    QVERIFY(stage.existingDialog());
    QVERIFY(stage.existingDialog()->isVisible());
    // The user must be able to go on using the main window while the attempt waits.
    QVERIFY(!stage.existingDialog()->isModal());
    QVERIFY(stage.handOff.retryPending());
    QVERIFY(EngineRuns(workdir()).isEmpty());

    // The user goes on changing the request while the dialog is open.
    const QueryRequest first = stage.request;
    stage.request = Tier2Request();
    RemoveFault(c.fault, workdir());
    if (QTest::currentTestFailed())
        return;
    stage.closeDialog(CloseBy(closeBy));

    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    const EngineRun run = EngineRuns(workdir()).constFirst();
    // After a file step everything is written anew from the present
    // request; after the start the complete files were left alone.
    const QueryRequest& written = IsFileStep(c.steps.first()) ? stage.request : first;
    QCOMPARE(run.parameterFile, Bytes(ParameterFileBytes(written)));
    QCOMPARE(run.stateListFile, Bytes(StateListFileBytes(written)));
    // A missing directory gives 0 + 1, a full disk 1 + 1, and a missing engine 1 + 0, since a
    // further start does not ask for the request again.
    QCOMPARE(stage.reads, c.requestReads + (IsFileStep(c.steps.first()) ? 1 : 0));
    QVERIFY(!stage.handOff.retryPending());
    QCOMPARE(gaveUp.size(), 0);
    // After the close box the dialog is deleted a little later, from the event loop, so the test
    // has to wait; hiding it by the button takes effect at once.
    if (CloseBy(closeBy) == CloseBy::CloseBox)
        QTRY_VERIFY(!stage.existingDialog());
    else
        QVERIFY(stage.existingDialog() && stage.existingDialog()->isHidden());
    QCOMPARE(stage.dialogsMade, 1);
}

void tst_HandOff::faultStillThereIsWarnedAndNothingStarts_data()
{
    // The same rows and columns, each fault with both ways of closing; here the fault is left in
    // place.
    faultRemovedWhileDialogOpenCompletesOnClose_data();
}

void tst_HandOff::faultStillThereIsWarnedAndNothingStarts()
{
    QFETCH(int, caseIndex);
    QFETCH(int, closeBy);
    const FaultCase& c = FaultCases()[caseIndex];
    if (!makeFault(c.fault))
        return;

    Stage stage(workdir());
    QSignalSpy started(&stage.handOff, &HandOffAttempts::engineStarted);
    QSignalSpy gaveUp(&stage.handOff, &HandOffAttempts::gaveUp);
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());

    // Has to exist before the dialog is closed, so that it is there to answer the warning when the
    // further attempt fails.
    MessageBoxAnswerer answerer;
    stage.closeDialog(CloseBy(closeBy));
    QTRY_COMPARE(answerer.seen.size(), 1);
    const QString text = answerer.seen.first().text;
    QVERIFY2(text.contains(QLatin1Char('"') + WorkdirFile(workdir(), c.failingFile) + QLatin1Char('"')),
        qPrintable(text));
    QVERIFY2(text.contains(QLatin1String(c.reason)), qPrintable(text));
    QCOMPARE(answerer.seen.first().icon, QMessageBox::Warning);
    QCOMPARE(gaveUp.size(), 1);

    // The press ends there: no third attempt, no dialog again, no engine.
    QVERIFY(!stage.handOff.retryPending());
    // Time for a third attempt or a second warning to show itself; the checks that follow would
    // otherwise pass too early.
    QTest::qWait(300);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(started.size(), 0);
    QVERIFY(EngineRuns(workdir()).isEmpty());
    QCOMPARE(stage.dialogsMade, 1);
    QVERIFY(!stage.existingDialog() || stage.existingDialog()->isHidden());
    QCOMPARE(OpenFilesUnder(m_base->path()), QStringList());
    // Both attempts left the earlier pair where they found it.
    CheckFileState(WorkdirFile(workdir(), kParameterFileName), c.parameterFile, stage.request, true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), c.stateListFile, stage.request, false);
    if (QFileInfo(workdir()).isDir())
        QCOMPARE(Leftovers(workdir()), QStringList());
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
    // Two presses failed, yet closing the dialog starts one engine: the second press took the
    // place of the first instead of queuing behind it.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);

    // A press that succeeds leaves nothing waiting: closing the dialog
    // afterwards starts nothing more.
    QVERIFY(QFile::remove(WorkdirFile(workdir(), kEngineFileName)));
    stage.handOff.press();
    QVERIFY(stage.handOff.retryPending());
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    stage.request = Tier2Request();
    // Succeeds while the dialog of the failed press is still open. That is the state under test,
    // and closeDialog() below needs the dialog visible.
    stage.handOff.press();
    QVERIFY(!stage.handOff.retryPending());
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    stage.closeDialog(CloseBy::CloseBox);
    QTest::qWait(300);
    QCOMPARE(EngineRuns(workdir()).size(), 2);
}

void tst_HandOff::closingProgramDropsTheWaitingAttempt()
{
    MakeFault(Fault::MissingEngine, workdir());
    Stage stage(workdir());
    stage.handOff.press();
    // With the engine in place an attempt would succeed and leave a record, so an empty list
    // afterwards means that no attempt was made.
    RemoveFault(Fault::MissingEngine, workdir());
    // The main window closes the dialog while it closes itself.
    stage.window.hide();
    stage.closeDialog(CloseBy::CloseBox);
    QTest::qWait(300);
    QVERIFY(EngineRuns(workdir()).isEmpty());
    QVERIFY(!stage.handOff.retryPending());
}

void tst_HandOff::dialogShowsItsContentsAsTheyAre()
{
    MakeFault(Fault::MissingDirectory, workdir());
    Stage stage(workdir());
    // Made before the press, so the press has to show this same dialog; text1 would dangle if it
    // made a new one in its place.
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
    QSignalSpy started(&stage.handOff, &HandOffAttempts::engineStarted);

    stage.handOff.press();
    // Waits until the first engine has copied its files. A second press before that could replace
    // them, and the first engine would record the second request.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    stage.request.reportKind = 10;
    stage.handOff.press();
    QTRY_COMPARE(EngineRuns(workdir()).size(), 2);
    QCOMPARE(started.size(), 2);
    QVERIFY(!stage.existingDialog());

    QueryRequest second = CountyRequest();
    second.reportKind = 10;
    // Gathered in a list, because the order in which the runs are returned is not relied on.
    QList<QByteArray> seen;
    for (const EngineRun& run : EngineRuns(workdir()))
        seen.append(run.parameterFile);
    QVERIFY(seen.contains(Bytes(ParameterFileBytes(CountyRequest()))));
    QVERIFY(seen.contains(Bytes(ParameterFileBytes(second))));
    QCOMPARE(ReadAll(WorkdirFile(workdir(), kParameterFileName)), Bytes(ParameterFileBytes(second)));

    // Both engines end on their own; nothing is left as a zombie.
    QTRY_VERIFY(ChildProcesses().isEmpty());
    QTRY_VERIFY(EngineReaper::instance()->watched().isEmpty());
}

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
    QVERIFY(!WriteScriptEngine(workdir(), "exit 3").isEmpty());
    // A reaper of the test's own, so that the way it takes notice can be chosen and nothing else
    // hands it engines.
    auto reaper = std::make_unique<EngineReaper>(nullptr, EngineReaper::Notice(notice));

    for (int i = 0; i < 3; ++i) {
        const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString());
        QVERIFY(!start.failure);
        reaper->watch(start.processId);
    }
    // In this way the end of an engine is noticed by itself, and all three are collected without
    // another call to watch().
    if (EngineReaper::Notice(notice) == EngineReaper::Notice::ProcessDescriptor) {
        QTRY_VERIFY(ZombieChildren().isEmpty() && ChildProcesses().isEmpty());
        QVERIFY(reaper->watched().isEmpty());
        return;
    }
    // What has ended waits for the next press to watch another engine
    // (each watch above may already have collected earlier ones).
    QVERIFY(!reaper->watched().isEmpty());
    QTRY_COMPARE(ZombieChildren(), reaper->watched());
    QVERIFY(QFile::remove(WorkdirFile(workdir(), kEngineFileName)));
    // exec puts sleep in the shell's own process, so the signal below ends the sleep itself and
    // leaves no grandchild. Sixty seconds keep it running through the checks in between.
    QVERIFY(!WriteScriptEngine(workdir(), "exec sleep 60").isEmpty());
    const EngineStart next = StartEngine(QFile::encodeName(workdir()).toStdString());
    QVERIFY(!next.failure);
    // This call collects the engines that have ended and then leaves only the new one on the list.
    reaper->watch(next.processId);
    QCOMPARE(ZombieChildren(), QList<long long>());
    QCOMPARE(reaper->watched(), QList<long long> { next.processId });
    QCOMPARE(kill(static_cast<pid_t>(next.processId), SIGTERM), 0);
    // The killed engine stays a zombie because no further watch() follows; destroying the reaper
    // is then the last occasion to collect it.
    QTRY_COMPARE(ZombieChildren(), QList<long long> { next.processId });
    // A reaper that goes collects what has ended by then.
    reaper.reset();
    QCOMPARE(ZombieChildren(), QList<long long>());
}

QTEST_MAIN(tst_HandOff)
#include "tst_handoff.moc"
