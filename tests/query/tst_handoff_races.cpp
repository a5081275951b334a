// Presses of other processes at the same time as this one's: into one
// working directory, two processes never show an engine a partial or
// mixed pair of files, nor leave one; a lock held elsewhere fails a press
// in time instead of hanging it.

#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "query/HandOffError.h"
#include "support/CopyingEngine.h"
#include "support/EngineScratch.h"
#include "support/HandOffFaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace test_support;

class HandOffRacesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_scratch.enter(); }
    void cleanup() { m_scratch.leave(); }

    void pressesFromTwoProcessesNeverShowAPartialFile();
    void pressesOfTwoProcessesNeverLeaveAMixedPair();
    void lockHeldElsewhereFailsThePressInTime();

private:
    QString workdir() const { return m_scratch.workdir(); }

    EngineScratch m_scratch;
};

void HandOffRacesTest::initTestCase()
{
    IsolateSettings();
}

void HandOffRacesTest::pressesFromTwoProcessesNeverShowAPartialFile()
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
    QCOMPARE(runs.size(), 2 * kPresses);
    int wrong = 0;
    for (const EngineRun& run : runs) {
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

// Two processes press into one folder at once while a third looks at the
// pair as another instance would, holding the lock: it never finds one
// press's variable.txt beside another's getstate.txt, and neither is such
// a pair left at the end.
void HandOffRacesTest::pressesOfTwoProcessesNeverLeaveAMixedPair()
{
    constexpr int kPresses = 1000;
    MakeFolder(workdir());
    std::map<QByteArray, int> parameterNumbers;
    std::map<QByteArray, int> stateListNumbers;
    for (int number = 0; number <= 2 * kPresses; ++number) {
        parameterNumbers[Bytes(ParameterFileBytes(NumberedRequest(number)))] = number;
        stateListNumbers[Bytes(StateListFileBytes(NumberedRequest(number)))] = number;
    }
    QCOMPARE(stateListNumbers.size(), size_t(2 * kPresses + 1));
    const std::string dir = QFile::encodeName(workdir()).toStdString();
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
            [[maybe_unused]] const ssize_t started = ::read(go[0], &byte, 1);
            // A press may fail only as a user would be told it does when
            // the other instance's renames stall in the file system (under
            // heavy disk writes, longer than the lock is waited for): at
            // the lock, the pair as it was. Rarely, and never otherwise.
            int otherFailures = 0;
            int lockFailures = 0;
            for (int press = 1; press <= kPresses; ++press) {
                const int number = process * kPresses + press;
                const auto failure = WriteEngineFiles(dir, [&] { return NumberedRequest(number); });
                if (!failure)
                    continue;
                const bool atTheLock = failure->step == HandOffStep::LockEngineFiles
                    && failure->error == make_error_code(HandOffError::LockHeld);
                if ((atTheLock ? ++lockFailures : ++otherFailures) <= 3)
                    std::fprintf(stderr, "press %d: %s\n", number, DescribeHandOffFailure(*failure).c_str());
            }
            ::_exit(otherFailures > 0 ? 1 : lockFailures > kPresses / 10 ? 2 : 0);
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
    const auto mixedPair = [&] {
        const auto parameter = parameterNumbers.find(ReadAll(parameterFile));
        const auto stateList = stateListNumbers.find(ReadAll(stateListFile));
        return parameter == parameterNumbers.end() || stateList == stateListNumbers.end()
            || parameter->second != stateList->second;
    };
    while (exited < 2) {
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(fd >= 0);
        QVERIFY(::flock(fd, LOCK_EX) == 0);
        ++looks;
        if (mixedPair() && ++mixed <= 3)
            qWarning("look %d: variable.txt of one press beside getstate.txt of another", looks);
        ::close(fd);
        // Another instance presses often, but not back to back.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int process = 0; process < 2; ++process) {
            if (presser[process] > 0
                && ::waitpid(presser[process], &status[process], WNOHANG) == presser[process]) {
                presser[process] = 0;
                ++exited;
            }
        }
    }
    for (const int s : status) {
        QVERIFY2(WIFEXITED(s), "a presser did not end normally");
        QVERIFY2(WEXITSTATUS(s) != 1, "a press failed other than at the lock (see above)");
        QVERIFY2(WEXITSTATUS(s) == 0, "more than a tenth of the presses failed at the lock");
    }
    QVERIFY2(looks > 20, qPrintable(QString::number(looks)));
    QCOMPARE(mixed, 0);
    QVERIFY(!mixedPair());
    QCOMPARE(Leftovers(workdir()), QStringList());
}

// Another process keeps the lock (a stuck instance, or any program): the
// press gives up after a short wait instead of hanging the window.
void HandOffRacesTest::lockHeldElsewhereFailsThePressInTime()
{
    MakeFault(Fault::None, workdir());
    const QByteArray lockPath = QFile::encodeName(workdir() + QLatin1Char('/') + kLockFile);
    int ready[2];
    int release[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
    const pid_t holder = ::fork();
    QVERIFY(holder >= 0);
    if (holder == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &ok, 1);
        char byte = 0;
        [[maybe_unused]] const ssize_t released = ::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ok = 0;
    QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(ok, char(1));

    QElapsedTimer timer;
    timer.start();
    const EngineStart held
        = RunHandOffSteps(QFile::encodeName(workdir()).toStdString(), [] { return Tier2Request(); });
    const qint64 waited = timer.elapsed();
    ::close(release[1]);
    QCOMPARE(::waitpid(holder, nullptr, 0), holder);

    QVERIFY2(held.failure, "the press went on while another process held the lock");
    QVERIFY2(waited < 10000, qPrintable(QStringLiteral("the press waited %1 ms").arg(waited)));
    const QString text = QString::fromStdString(DescribeHandOffFailure(*held.failure));
    QVERIFY2(
        text.startsWith(QStringLiteral("The file \"%1\" could not be locked: Another program has held it")
                            .arg(QFile::decodeName(lockPath))),
        qPrintable(text));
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

QTEST_GUILESS_MAIN(HandOffRacesTest)
#include "tst_handoff_races.moc"
