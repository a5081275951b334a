// One press of "Execute Database Query" on a real main window against the
// floor: the same two files written with plain stdio and the same engine
// started with posix_spawn. Alternated, in one run, into one temporary
// working directory whose engine is a trivial program.
//   bench_handoff PRESSES
// prints press_ms MEDIAN P99, floor_ms MEDIAN P99, press_over_floor RATIO
// and zombies N (engines left uncollected once the event loop has run).
#include "support/ChildProcesses.h"
#include "support/TestSupport.h"
#include "query/HandOff.h"
#include "ui/main/ReadQueryRequest.h"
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
#include <spawn.h>
#include <sys/wait.h>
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

bool WriteWhole(const std::string& path, const QByteArray& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written;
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
    testsupport::IsolateSettings();

    QTemporaryDir dir;
    const QString engine = dir.filePath(QStringLiteral("vistas_query.exe"));
    if (!dir.isValid() || !QFile::copy(QStringLiteral("/bin/true"), engine)) {
        std::fprintf(stderr, "cannot prepare the working directory\n");
        return 1;
    }
    const QByteArray parameterName = QFile::encodeName(dir.filePath(QStringLiteral("variable.txt")));
    const QByteArray stateListName = QFile::encodeName(dir.filePath(QStringLiteral("getstate.txt")));
    QByteArray engineName = QFile::encodeName(engine);

    frmMain window(dir.path());
    window.show();
    auto* execBut = window.findChild<QPushButton*>(QStringLiteral("ExecBut"));
    if (!execBut || !execBut->isEnabled()) {
        std::fprintf(stderr, "no ExecBut to press\n");
        return 1;
    }
    QCoreApplication::processEvents();

    // The floor writes what the press wrote.
    execBut->click();
    const QByteArray parameterBytes = testsupport::ReadAll(QString::fromLocal8Bit(parameterName));
    const QByteArray stateListBytes = testsupport::ReadAll(QString::fromLocal8Bit(stateListName));
    if (!QFile::exists(QString::fromLocal8Bit(parameterName)) || !QFile::exists(QString::fromLocal8Bit(stateListName))) {
        std::fprintf(stderr, "the press wrote no engine files\n");
        return 1;
    }

    std::vector<double> press, floor;
    press.reserve(size_t(presses));
    floor.reserve(size_t(presses));
    char* engineArgv[] = {engineName.data(), nullptr};
    for (int i = 0; i < presses; ++i) {
        RunEventLoopBriefly();
        const auto pressStart = Clock::now();
        execBut->click();
        press.push_back(Ms(Clock::now() - pressStart));

        RunEventLoopBriefly();
        const auto floorStart = Clock::now();
        pid_t pid = 0;
        if (!WriteWhole(parameterName.toStdString(), parameterBytes)
            || !WriteWhole(stateListName.toStdString(), stateListBytes)
            || posix_spawn(&pid, engineName.constData(), nullptr, nullptr, engineArgv, environ) != 0) {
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
    const QueryRequest request = ReadQueryRequest(window);
    for (int i = 0; i < presses / 4; ++i) {
        auto t0 = Clock::now();
        const QueryRequest read = ReadQueryRequest(window);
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
        WriteWhole(parameterName.toStdString(), parameterBytes);
        WriteWhole(stateListName.toStdString(), stateListBytes);
        auto t5 = Clock::now();
        pid_t pid = 0;
        posix_spawn(&pid, engineName.constData(), nullptr, nullptr, engineArgv, environ);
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
    while (!testsupport::ZombieChildren().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qsizetype zombies = testsupport::ZombieChildren().size();

    const double pressMedian = Quantile(press, 0.5);
    const double floorMedian = Quantile(floor, 0.5);
    std::printf("press_ms %.3f %.3f\n", pressMedian, Quantile(press, 0.99));
    std::printf("floor_ms %.3f %.3f\n", floorMedian, Quantile(floor, 0.99));
    std::printf("press_over_floor %.2f\n", pressMedian / floorMedian);
    std::printf("press_parts_ms %.3f %.3f %.3f\n", Quantile(readPart, 0.5), Quantile(writePart, 0.5),
        Quantile(startPart, 0.5));
    std::printf("floor_parts_ms %.3f %.3f\n", Quantile(stdioPart, 0.5), Quantile(spawnPart, 0.5));
    std::printf("zombies %lld\n", static_cast<long long>(zombies));
    return 0;
}
