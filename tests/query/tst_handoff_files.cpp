// The files of a press: both written into a real temporary working
// directory under names of their own and renamed over the fixed names, a
// real script as the engine, every fault made for real. A reader sees the
// earlier complete file or the new complete one: a failed press leaves the
// earlier pair, links planted at either name are replaced, and nothing
// that is no file holds a press up.

#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "support/ChildProcesses.h"
#include "support/CopyingEngine.h"
#include "support/EngineScratch.h"
#include "support/HandOffFaults.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace test_support;

// Lets a data table carry a QueryRequest as a column type, as the first test below does.
Q_DECLARE_METATYPE(QueryRequest)

namespace {

// The lowest descriptor number free in this process.
int LowestFreeDescriptor()
{
    // F_DUPFD with a minimum of 0 gives the lowest number not in use. Closing the copy frees it
    // again, so the answer holds only until something else in this process opens a descriptor;
    // descriptor 0 must be open for the call to work.
    const int fd = ::fcntl(0, F_DUPFD, 0);
    ::close(fd);
    return fd;
}

// The request's press, or a press of its bytes as a history keeps them.
EngineStart Press(const std::string& workdir, const QueryRequest& request, bool storedBytes, int* reads)
{
    if (storedBytes)
        return RunHandOffSteps(
            workdir, EngineFileBytes { ParameterFileBytes(request), StateListFileBytes(request) });
    return RunHandOffSteps(workdir, [&] {
        ++*reads;
        return request;
    });
}

// The press in a child process of its own, after prepare() has run there
// (it returns false when it could not do its part).
EngineStart RunInChild(const std::string& workdir, const QueryRequest& request, bool storedBytes,
    const std::function<bool()>& prepare)
{
    int result[2];
    if (::pipe(result) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        if (!prepare())
            ::_exit(3);
        int reads = 0;
        const EngineStart start = Press(workdir, request, storedBytes, &reads);
        const int values[] = { start.failure ? 1 : 0, start.failure ? int(start.failure->step) : 0,
            start.failure ? start.failure->error.value() : 0 };
        [[maybe_unused]] const ssize_t written = ::write(result[1], values, sizeof values);
        if (start.failure) [[maybe_unused]]
            const ssize_t more = ::write(result[1], start.failure->path.data(), start.failure->path.size());
        if (start.processId > 0)
            ::waitpid(pid_t(start.processId), nullptr, 0);
        ::_exit(0);
    }
    ::close(result[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    int values[3] = {};
    if (answer.size() < qsizetype(sizeof values))
        return {};
    std::memcpy(values, answer.constData(), sizeof values);
    if (!values[0])
        return { std::nullopt, 1 };
    return { HandOffFailure { HandOffStep(values[1]), answer.mid(sizeof values).toStdString(),
                 { values[2], std::generic_category() } },
        0 };
}

// The press in a child process (so that no thread of this one takes a
// descriptor meanwhile) with room for only `room` more open files.
EngineStart RunWithFewDescriptors(
    const std::string& workdir, const QueryRequest& request, bool storedBytes, int room)
{
    return RunInChild(workdir, request, storedBytes, [room] {
        const rlimit limit { rlim_t(LowestFreeDescriptor() + room), rlim_t(LowestFreeDescriptor() + room) };
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    });
}

// Root may write any file; an ordinary user may not write a read-only one.
// Where this runs as root, the child becomes the user nobody.
bool BecomeOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. For root, setuid changes the real, effective and saved user together, so there is no
    // way back. The last check refuses a nobody that is itself user 0.
    return nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0
        && ::setuid(nobody->pw_uid) == 0 && ::geteuid() != 0;
}

// The user whom BecomeOrdinaryUser makes of this process.
bool OrdinaryUser(uid_t* user, gid_t* group)
{
    // Only looks the ids up and changes nothing, so a test running as root stays root and can
    // still give files away.
    if (::geteuid() != 0) {
        *user = ::geteuid();
        *group = ::getegid();
        return true;
    }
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
    // lchown changes a link itself; chown would change the owner of whatever the link points to.
    if (::lchown(QFile::encodeName(path).constData(), user, group) != 0)
        return false;
    // A link to a folder is not entered, so nothing outside the tree changes hands.
    if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
        return true;
    // Hidden brings in names that begin with a dot, System brings in pipes, sockets and broken
    // links; without them such entries would keep their old owner.
    for (const QString& name :
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!GiveTo(path + QLatin1Char('/') + name, user, group))
            return false;
    return true;
}

// What a file looks like before and after a press. The mode holds the kind of file as well as its
// permissions, so a link in place of a plain file also counts as a difference.
struct FileLook
{
    QByteArray bytes;
    mode_t mode = 0;
    bool operator==(const FileLook&) const = default;
};

FileLook LookAt(const QString& path)
{
    // Starts zeroed and is filled by lstat, which does not follow links: the mode is that of the
    // name itself.
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return { ReadAll(path), status.st_mode };
}

// What a planted thing can be, where a press looks.
enum class Planted { NamedPipe, Socket, LinkToDevice, LinkToFile };

} // namespace

class HandOffFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_scratch.enter(); }
    void cleanup();

    void pressWritesBothFilesAndStartsTheEngine_data();
    void pressWritesBothFilesAndStartsTheEngine();
    void storedBytesReachTheEngineByteForByte();
    void pathCharactersAreTakenLiterally();
    void faultStopsTheHandOffAtItsStep_data();
    void faultStopsTheHandOffAtItsStep();
    void failureIsToldInPlainWords_data();
    void failureIsToldInPlainWords();
    void linkAtAFixedNameIsReplacedNotFollowed_data();
    void linkAtAFixedNameIsReplacedNotFollowed();
    void readOnlyFileIsAFaultForAnOrdinaryUser_data();
    void readOnlyFileIsAFaultForAnOrdinaryUser();
    void nothingThatIsNoFileHoldsAPress_data();
    void nothingThatIsNoFileHoldsAPress();

private:
    QString workdir() const { return m_scratch.workdir(); }

    EngineScratch m_scratch;
    std::unique_ptr<SmallFileSystem> m_disk;
};

void HandOffFilesTest::initTestCase()
{
    IsolateSettings();
}

void HandOffFilesTest::cleanup()
{
    // The small disk goes once no engine runs on it.
    WaitForNoChildProcesses();
    m_disk.reset();
    m_scratch.leave();
}

void HandOffFilesTest::pressWritesBothFilesAndStartsTheEngine_data()
{
    QTest::addColumn<QueryRequest>("request");
    QTest::newRow("tier 1 by county, three states") << CountyRequest();
    QTest::newRow("tier 2, title with quotes and full stops") << Tier2Request();
    QTest::newRow("nothing chosen") << QueryRequest {};
}

void HandOffFilesTest::pressWritesBothFilesAndStartsTheEngine()
{
    QFETCH(QueryRequest, request);
    MakeFault(Fault::None, workdir()); // with the files of an earlier press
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
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), &status, 0), static_cast<pid_t>(start.processId));
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QList<EngineRun> runs = EngineRuns(workdir());
    QCOMPARE(runs.size(), 1);
    // What the engine found the moment it started is what the writers make.
    QCOMPARE(runs[0].parameterFile, Bytes(ParameterFileBytes(request)));
    QCOMPARE(runs[0].stateListFile, Bytes(StateListFileBytes(request)));
    QCOMPARE(runs[0].argumentCount, QByteArray("0"));
    QCOMPARE(runs[0].currentDirectory, QFile::encodeName(QDir::currentPath()));
    QCOMPARE(runs[0].self, QFile::encodeName(WorkdirFile(workdir(), kEngineFileName)));
    QVERIFY(OpenFilesUnder(m_scratch.path()).isEmpty());
}

void HandOffFilesTest::storedBytesReachTheEngineByteForByte()
{
    MakeFault(Fault::None, workdir());
    // Bytes as a press wrote them, whatever the writers would write now:
    // nothing is read back or written again from a request.
    const EngineFileBytes files { "Query          11 \r\nMode           2 \r\nCalc           16 \r\n"
                                  "CalcDiff       0 \r\nMt1select     \"\"\r\nMt2select\r\n"
                                  "Text1         \xE9t\xE9 \x80 \"9\"\r\n",
        std::string(" 1 \r\n 19 \r\n\0", 11) };
    const EngineStart start = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), files);
    QVERIFY(!start.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));
    const QList<EngineRun> runs = EngineRuns(workdir());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].parameterFile, Bytes(files.parameterFile));
    QCOMPARE(runs[0].stateListFile, Bytes(files.stateListFile));
    QCOMPARE(Leftovers(workdir()), QStringList());
    QVERIFY(OpenFilesUnder(m_scratch.path()).isEmpty());
}

void HandOffFilesTest::pathCharactersAreTakenLiterally()
{
    // Quotes, blanks, a dollar, a semicolon, a glob and a backquote would
    // all change what a shell does; none of them may matter here.
    const QString odd = m_scratch.path() + QStringLiteral("/it's \"odd\" $HOME; *`true` dir");
    MakeFolder(odd);
    QVERIFY(!WriteCopyingEngine(odd).isEmpty());
    const EngineStart start
        = RunHandOffSteps(QFile::encodeName(odd).toStdString(), [] { return CountyRequest(); });
    QVERIFY(!start.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));
    const QList<EngineRun> runs = EngineRuns(odd);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].parameterFile, Bytes(ParameterFileBytes(CountyRequest())));
    QCOMPARE(runs[0].self, QFile::encodeName(WorkdirFile(odd, kEngineFileName)));
}

void HandOffFilesTest::faultStopsTheHandOffAtItsStep_data()
{
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<bool>("storedBytes");
    // A press made again from its bytes takes the same steps.
    for (int i = 0; i < FaultCases().size(); ++i) {
        QTest::newRow(FaultCases()[i].name) << i << false;
        QTest::addRow("%s, stored bytes", FaultCases()[i].name) << i << true;
    }
}

void HandOffFilesTest::faultStopsTheHandOffAtItsStep()
{
    QFETCH(int, caseIndex);
    QFETCH(bool, storedBytes);
    const FaultCase& c = FaultCases()[caseIndex];
    if (!MakeFaultOrSkip(c.fault, workdir(), &m_disk))
        return;

    int reads = 0;
    const QueryRequest request = CountyRequest();
    const std::string dir = QFile::encodeName(workdir()).toStdString();
    EngineStart start;
    if (c.fault == Fault::TooManyFilesParameterFile || c.fault == Fault::TooManyFilesStateListFile)
        start = RunWithFewDescriptors(
            dir, request, storedBytes, c.fault == Fault::TooManyFilesParameterFile ? 0 : 1);
    else
        start = Press(dir, request, storedBytes, &reads);

    QVERIFY(start.failure);
    QVERIFY2(c.steps.contains(start.failure->step), qPrintable(QString::number(int(start.failure->step))));
    QCOMPARE(QString::fromStdString(start.failure->path), WorkdirFile(workdir(), c.failingFile));
    QCOMPARE(start.failure->error, std::error_code(c.error, std::generic_category()));
    QCOMPARE(start.processId, 0LL);
    if (!storedBytes)
        QCOMPARE(reads, c.requestReads);

    CheckFileState(WorkdirFile(workdir(), kParameterFileName), c.parameterFile, request, true);
    CheckFileState(WorkdirFile(workdir(), kStateListFileName), c.stateListFile, request, false);
    if (QFileInfo(workdir()).isDir())
        QCOMPARE(Leftovers(workdir()), QStringList());
    QCOMPARE(OpenFilesUnder(m_scratch.path()), QStringList());
    QVERIFY(ChildProcesses().isEmpty()); // a failed exec leaves no child behind
    QVERIFY(EngineRuns(workdir()).isEmpty());
}

void HandOffFilesTest::failureIsToldInPlainWords_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");
    // The three rows cover the three wordings, "created", "written" and "started", which the step
    // decides. The end of each sentence is the system's own text for the error number.
    QTest::newRow("create") << int(HandOffStep::OpenStateListFile) << "/w/getstate.txt" << EISDIR
                            << "The file \"/w/getstate.txt\" could not be created: Is a directory.";
    QTest::newRow("close") << int(HandOffStep::CloseParameterFile) << "/w/variable.txt" << ENOSPC
                           << "The file \"/w/variable.txt\" could not be written: No space left on device.";
    QTest::newRow("start")
        << int(HandOffStep::StartEngine) << "/w/vistas_query.exe" << ENOENT
        << "The program \"/w/vistas_query.exe\" could not be started: No such file or directory.";
}

void HandOffFilesTest::failureIsToldInPlainWords()
{
    QFETCH(int, step);
    QFETCH(QString, path);
    QFETCH(int, error);
    QFETCH(QString, expected);
    // Built by hand, so the wording is tested without a press or a real fault.
    const HandOffFailure failure { HandOffStep(step), path.toStdString(),
        { error, std::generic_category() } };
    QCOMPARE(QString::fromStdString(DescribeHandOffFailure(failure)), expected);
}

void HandOffFilesTest::linkAtAFixedNameIsReplacedNotFollowed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("variable.txt to a file elsewhere") << QString::fromLatin1(kParameterFileName) << true;
    QTest::newRow("getstate.txt to a file elsewhere") << QString::fromLatin1(kStateListFileName) << true;
    // With a target that does not exist, a press that opened the fixed name for writing would
    // follow the link and create the target. The empty listing of the other folder below rules
    // that out.
    QTest::newRow("variable.txt to nothing") << QString::fromLatin1(kParameterFileName) << false;
    QTest::newRow("getstate.txt to nothing") << QString::fromLatin1(kStateListFileName) << false;
}

void HandOffFilesTest::linkAtAFixedNameIsReplacedNotFollowed()
{
    QFETCH(QString, name);
    QFETCH(bool, targetExists);
    MakeFault(Fault::None, workdir());
    const QString elsewhere = m_scratch.path() + QStringLiteral("/elsewhere");
    MakeFolder(elsewhere);
    const QString target = elsewhere + QStringLiteral("/precious.txt");
    const QByteArray precious = "someone else's file\n";
    if (targetExists)
        QVERIFY(WriteFile(target, precious));
    const QString link = WorkdirFile(workdir(), name.toLatin1().constData());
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

void HandOffFilesTest::readOnlyFileIsAFaultForAnOrdinaryUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("step");
    // The fault belongs to the replacing step: the new files get written under their own names
    // first, and only then does the read-only one stand in the way.
    QTest::newRow("variable.txt") << QString::fromLatin1(kParameterFileName)
                                  << int(HandOffStep::ReplaceParameterFile);
    QTest::newRow("getstate.txt") << QString::fromLatin1(kStateListFileName)
                                  << int(HandOffStep::ReplaceStateListFile);
}

// As on Windows, where a read-only file cannot be replaced: neither file
// of the pair changes, in bytes or mode, and no engine starts.
void HandOffFilesTest::readOnlyFileIsAFaultForAnOrdinaryUser()
{
    QFETCH(QString, name);
    QFETCH(int, step);
    uid_t user = 0;
    gid_t group = 0;
    QVERIFY2(OrdinaryUser(&user, &group), "no user nobody to run as");
    MakeFault(Fault::None, workdir());
    const QString readOnly = workdir() + QLatin1Char('/') + name;
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The user's own folder, which every folder above lets it reach.
    QVERIFY(QFile::setPermissions(m_scratch.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(GiveTo(workdir(), user, group));
    const QString parameterFile = WorkdirFile(workdir(), kParameterFileName);
    const QString stateListFile = WorkdirFile(workdir(), kStateListFileName);
    const FileLook parameterBefore = LookAt(parameterFile);
    const FileLook stateListBefore = LookAt(stateListFile);

    const EngineStart start
        = RunInChild(QFile::encodeName(workdir()).toStdString(), CountyRequest(), false, BecomeOrdinaryUser);
    QVERIFY2(start.failure, "the press replaced a read-only file");
    QCOMPARE(start.failure->step, HandOffStep(step));
    QCOMPARE(QString::fromStdString(start.failure->path), readOnly);
    QCOMPARE(start.failure->error, std::error_code(EACCES, std::generic_category()));
    QCOMPARE(LookAt(parameterFile), parameterBefore);
    QCOMPARE(LookAt(stateListFile), stateListBefore);
    QCOMPARE(Leftovers(workdir()), QStringList());
    QTest::qWait(100);
    QVERIFY(EngineRuns(workdir()).isEmpty());
}

void HandOffFilesTest::nothingThatIsNoFileHoldsAPress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("planted");
    QTest::addColumn<QString>("told");
    const QString engine = QString::fromLatin1(kEngineFileName);
    // The told column is the end of the message, the part after the quoted path. A pipe is the
    // dangerous kind here, because a plain open for reading waits until some writer comes.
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
    // A link as the lock file is refused for being a link, while the engine row above is refused
    // for the device its link leads to: the engine's name is followed, the lock's is not.
    QTest::newRow("link as the lock file")
        << kLockFile << int(Planted::LinkToFile) << "could not be locked: It is a link, not a file.";
}

// Looked at without being opened for reading: a press fails at once
// through the failure path, saying what is there, whoever holds it.
void HandOffFilesTest::nothingThatIsNoFileHoldsAPress()
{
    QFETCH(QString, name);
    QFETCH(int, planted);
    QFETCH(QString, told);
    MakeFault(Fault::None, workdir());
    const QString path = workdir() + QLatin1Char('/') + name;
    QFile::remove(path);
    const QByteArray nativePath = QFile::encodeName(path);
    int socket = -1;
    switch (Planted(planted)) {
    case Planted::NamedPipe:
        QVERIFY(::mkfifo(nativePath.constData(), 0700) == 0);
        break;
    case Planted::Socket: {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(nativePath.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, nativePath.constData(), size_t(nativePath.size()));
        QVERIFY(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        break;
    }
    case Planted::LinkToDevice:
        MakeLink(QStringLiteral("/dev/null"), path);
        break;
    case Planted::LinkToFile:
        QVERIFY(WriteFile(m_scratch.path() + QStringLiteral("/elsewhere"), "someone's\n"));
        MakeLink(m_scratch.path() + QStringLiteral("/elsewhere"), path);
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
            if (waited.elapsed() > 3000 && Planted(planted) == Planted::NamedPipe) {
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
    QCOMPARE(OpenFilesUnder(m_scratch.path()), QStringList());
    QVERIFY(ChildProcesses().isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(HandOffFilesTest)
#include "tst_handoff_files.moc"
