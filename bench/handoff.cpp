// One press of "Execute Database Query" on a real main window against the
// floor: the least a press must do, in plain system calls. Each file made
// under a new name, written and closed; the lock of the working directory's
// lock file taken; each fixed name looked at (no folder, writable) and
// renamed over; the lock let go; the engine looked at (a file) and started
// with posix_spawn in a session of its own.
// Alternated, in one run, into one temporary working directory whose engine
// is a trivial program.
//   bench_handoff PRESSES
// prints press_ms MEDIAN P99, floor_ms MEDIAN P99, press_over_floor RATIO
// and zombies N (engines left uncollected once the event loop has run);
// presses alternate with and without their record in the history, and
// press_unrecorded_ms MEDIAN P99 and press_recorded_over_unrecorded RATIO
// set the two apart (press_ms is the press as the program makes it, on
// record).
#include "query/HandOff.h"
#include "history/PressRecorder.h"
#include "shell/EngineReaper.h"
#include "support/ChildProcesses.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const auto i = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Readers see the old file or the new one whole, as after a press.
std::string WriteAside(const std::string& path, const QByteArray& bytes)
{
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return {};
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

// Neither a folder nor a file this user may not write stands there.
bool Replaceable(const std::string& path)
{
    struct stat status = {};
    return ::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)
        && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Both files in place, in turn with any other instance.
bool ReplaceBoth(const std::string& lockFile, const std::string& parameterFile,
    const QByteArray& parameterBytes, const std::string& stateListFile, const QByteArray& stateListBytes)
{
    const std::string parameterAside = WriteAside(parameterFile, parameterBytes);
    const std::string stateListAside = WriteAside(stateListFile, stateListBytes);
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    const bool done = !parameterAside.empty() && !stateListAside.empty() && lock >= 0
        && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && Replaceable(parameterFile) && Replaceable(stateListFile)
        && std::rename(parameterAside.c_str(), parameterFile.c_str()) == 0
        && std::rename(stateListAside.c_str(), stateListFile.c_str()) == 0;
    if (lock >= 0)
        ::close(lock);
    return done;
}

bool SpawnInSession(pid_t* pid, char* engine, char** argv)
{
    struct stat status = {};
    if (::stat(engine, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const int error = posix_spawn(pid, engine, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return error == 0;
}

// Lets the reaper see the engines that have ended.
void RunEventLoopBriefly()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

} // namespace

int main(int argc, char* argv[])
{
    const int presses = argc > 1 ? std::atoi(argv[1]) : 1000;
    QApplication app(argc, argv);
    test_support::IsolateSettings();

    QTemporaryDir dir;
    const QString engine = dir.filePath(QStringLiteral("vistas_query.exe"));
    if (!dir.isValid() || !QFile::copy(QStringLiteral("/bin/true"), engine)) {
        std::fprintf(stderr, "cannot prepare the working directory\n");
        return 1;
    }
    const QByteArray parameterName = QFile::encodeName(dir.filePath(QStringLiteral("variable.txt")));
    const QByteArray stateListName = QFile::encodeName(dir.filePath(QStringLiteral("getstate.txt")));
    const std::string lockName
        = QFile::encodeName(dir.filePath(QStringLiteral(".engine-files.lock"))).toStdString();
    QByteArray engineName = QFile::encodeName(engine);

    frmMain window(dir.path());
    window.show();
    // Every panel made, as after a user opened each: the press reads all
    // their controls.
    for (wizard::WizardFlag panel : wizard::kTopLevelPanels)
        window.buildPickerPanel(panel);
    auto* execBut = window.findChild<QPushButton*>(QStringLiteral("ExecBut"));
    if (!execBut || !execBut->isEnabled()) {
        std::fprintf(stderr, "no ExecBut to press\n");
        return 1;
    }
    QCoreApplication::processEvents();

    // The floor writes what the press wrote.
    execBut->click();
    const QByteArray parameterBytes = test_support::ReadAll(QString::fromLocal8Bit(parameterName));
    const QByteArray stateListBytes = test_support::ReadAll(QString::fromLocal8Bit(stateListName));
    if (!QFile::exists(QString::fromLocal8Bit(parameterName))
        || !QFile::exists(QString::fromLocal8Bit(stateListName))) {
        std::fprintf(stderr, "the press wrote no engine files\n");
        return 1;
    }

    std::vector<double> press, unrecorded, floor;
    press.reserve(size_t(presses));
    floor.reserve(size_t(presses));
    char* engineArgv[] = { engineName.data(), nullptr };
    for (int i = 0; i < presses; ++i) {
        RunEventLoopBriefly();
        const bool recording = i % 2 == 0;
        window.setRecordingPresses(recording);
        const auto pressStart = Clock::now();
        execBut->click();
        (recording ? press : unrecorded).push_back(Ms(Clock::now() - pressStart));

        // The floor's engine is waited for before the next press, so the
        // press's engine must be gone before the floor runs too.
        while (!EngineReaper::instance()->watched().isEmpty())
            RunEventLoopBriefly();
        const auto floorStart = Clock::now();
        pid_t pid = 0;
        if (!ReplaceBoth(lockName, parameterName.toStdString(), parameterBytes, stateListName.toStdString(),
                stateListBytes)
            || !SpawnInSession(&pid, engineName.data(), engineArgv)) {
            std::fprintf(stderr, "the floor failed\n");
            return 1;
        }
        floor.push_back(Ms(Clock::now() - floorStart));
        waitpid(pid, nullptr, 0);
    }

    // Where a press's time goes: reading the window, the file steps with a
    // request read beforehand, and the start alone.
    std::vector<double> readPart, writePart, startPart, stdioPart, spawnPart;
    const std::string workingDirectory = QFile::encodeName(dir.path()).toStdString();
    const QueryRequest request = test_support::ReadQueryRequest(window);
    for (int i = 0; i < presses / 4; ++i) {
        auto t0 = Clock::now();
        const QueryRequest read = test_support::ReadQueryRequest(window);
        auto t1 = Clock::now();
        const bool written = !WriteEngineFiles(workingDirectory, [&] { return request; });
        auto t2 = Clock::now();
        const EngineStart start = StartEngine(workingDirectory);
        auto t3 = Clock::now();
        if (!written || start.failure || read.reportTitle != request.reportTitle) {
            std::fprintf(stderr, "a part of the press failed\n");
            return 1;
        }
        waitpid(pid_t(start.processId), nullptr, 0);
        auto t4 = Clock::now();
        ReplaceBoth(lockName, parameterName.toStdString(), parameterBytes, stateListName.toStdString(),
            stateListBytes);
        auto t5 = Clock::now();
        pid_t pid = 0;
        SpawnInSession(&pid, engineName.data(), engineArgv);
        auto t6 = Clock::now();
        waitpid(pid, nullptr, 0);
        stdioPart.push_back(Ms(t5 - t4));
        spawnPart.push_back(Ms(t6 - t5));
        readPart.push_back(Ms(t1 - t0));
        writePart.push_back(Ms(t2 - t1));
        startPart.push_back(Ms(t3 - t2));
    }

    // Every engine has ended by now or soon will; the reaper collects them
    // as the event loop runs. Give it a generous moment before counting.
    QDeadlineTimer deadline(5000);
    while (!test_support::ZombieChildren().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qsizetype zombies = test_support::ZombieChildren().size();

    window.pressRecorder()->flush();
    const double pressMedian = Quantile(press, 0.5);
    const double floorMedian = Quantile(floor, 0.5);
    std::printf("press_ms %.3f %.3f\n", pressMedian, Quantile(press, 0.99));
    std::printf("floor_ms %.3f %.3f\n", floorMedian, Quantile(floor, 0.99));
    std::printf("press_over_floor %.2f\n", pressMedian / floorMedian);
    std::printf("press_parts_ms %.3f %.3f %.3f\n", Quantile(readPart, 0.5), Quantile(writePart, 0.5),
        Quantile(startPart, 0.5));
    std::printf("floor_parts_ms %.3f %.3f\n", Quantile(stdioPart, 0.5), Quantile(spawnPart, 0.5));
    std::printf("zombies %lld\n", static_cast<long long>(zombies));
    std::printf("press_unrecorded_ms %.3f %.3f\n", Quantile(unrecorded, 0.5), Quantile(unrecorded, 0.99));
    std::printf("press_recorded_over_unrecorded %.2f\n", pressMedian / Quantile(unrecorded, 0.5));
    return 0;
}
