// Runs programs and measures them from outside:
//   bench_driver startup RUNS [PLATFORM:]PROGRAM...
//     alternates the programs, RUNS times each, so that all of them meet the
//     same load; medians of the wall time and the peak resident memory.
//     PLATFORM is Qt's platform for that program (QT_QPA_PLATFORM):
//     offscreen, the default, times from spawn to the program's exit (the
//     benchmark programs end once they have painted); xcb, on $DISPLAY,
//     from spawn to the first drawing on the first window the program
//     maps, seen through the X server's DAMAGE extension, and then ends it
//     (BENCH_UNTIL_KILLED keeps the benchmark programs from ending
//     themselves first). Prints, per platform in the order first named,
//     startup_wall_ms_PLATFORM and startup_peak_mib_PLATFORM: that
//     platform's medians in the order given, then each later program's
//     figure over each earlier one's (B/A, C/A, C/B for three).
//   bench_driver idle SECONDS PROGRAM
//     starts PROGRAM, lets it settle, then measures its CPU time and context
//     switches (all threads) over SECONDS.
#include "bench/FirstDrawing.h"
#include "bench/Median.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run
{
    double wallMs = 0;
    double peakMiB = 0;
};

pid_t Spawn(const char* program, char** environment = environ)
{
    pid_t pid = 0;
    char* argv[] = { const_cast<char*>(program), nullptr };
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environment) != 0) {
        std::perror(program);
        std::exit(1);
    }
    return pid;
}

// One program to start, on one platform.
struct Subject
{
    std::string platform;
    std::string program;
    std::vector<std::string> environment;

    explicit Subject(const std::string& spec)
    {
        const size_t colon = spec.find(':');
        const bool named = colon != std::string::npos && spec.find('/') > colon;
        platform = named ? spec.substr(0, colon) : "offscreen";
        program = named ? spec.substr(colon + 1) : spec;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("BENCH_UNTIL_KILLED=", 0) != 0)
                environment.push_back(entry);
        }
        environment.push_back("QT_QPA_PLATFORM=" + platform);
        if (platform == "xcb")
            environment.push_back("BENCH_UNTIL_KILLED=1");
    }

    std::vector<char*> variables()
    {
        std::vector<char*> pointers;
        for (std::string& entry : environment)
            pointers.push_back(entry.data());
        pointers.push_back(nullptr);
        return pointers;
    }
};

Run RunOnce(Subject& subject, FirstDrawing* screen)
{
    const bool onScreen = subject.platform == "xcb";
    if (onScreen)
        screen->reset();
    std::vector<char*> environment = subject.variables();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(subject.program.c_str(), environment.data());
    if (onScreen && !screen->wait(60000)) {
        std::fprintf(stderr, "%s drew nothing on the screen\n", subject.program.c_str());
        kill(pid, SIGKILL);
        std::exit(1);
    }
    auto end = std::chrono::steady_clock::now();
    // Drawn: that is the start. (A program that ended already is collected.)
    if (onScreen)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0
        || (!onScreen && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))) {
        std::fprintf(stderr, "%s did not exit cleanly\n", subject.program.c_str());
        std::exit(1);
    }
    if (!onScreen)
        end = std::chrono::steady_clock::now();
    // What the ended program leaves to the system and the X server to
    // clean up is done before the next starts, whichever that is.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return { std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss / 1024.0 };
}

void Print(const std::string& key, const std::vector<std::vector<double>>& figures)
{
    std::vector<double> medians;
    for (const std::vector<double>& values : figures)
        medians.push_back(Median(values));
    std::printf("%s", key.c_str());
    for (double median : medians)
        std::printf(" %.1f", median);
    for (size_t later = 1; later < medians.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier)
            std::printf(" %.2f", medians[later] / medians[earlier]);
    }
    std::printf("\n");
}

int Startup(int runs, const std::vector<const char*>& specs)
{
    std::vector<Subject> subjects;
    for (const char* spec : specs)
        subjects.emplace_back(spec);
    FirstDrawing screen;
    const bool onScreen = std::any_of(
        subjects.begin(), subjects.end(), [](const Subject& subject) { return subject.platform == "xcb"; });
    if (onScreen && !screen.open()) {
        std::fprintf(stderr, "no X server with the DAMAGE extension at $DISPLAY\n");
        return 1;
    }
    const size_t n = subjects.size();
    std::vector<std::vector<double>> wall(n), memory(n);
    for (Subject& subject : subjects)
        RunOnce(subject, &screen); // warm the file cache for all
    for (int i = 0; i < runs; ++i) {
        for (size_t p = 0; p < n; ++p) {
            const Run run = RunOnce(subjects[p], &screen);
            wall[p].push_back(run.wallMs);
            memory[p].push_back(run.peakMiB);
        }
    }
    std::vector<std::string> platforms;
    for (const Subject& subject : subjects) {
        if (std::find(platforms.begin(), platforms.end(), subject.platform) == platforms.end())
            platforms.push_back(subject.platform);
    }
    for (const std::string& platform : platforms) {
        std::vector<std::vector<double>> platformWall, platformMemory;
        for (size_t p = 0; p < n; ++p) {
            if (subjects[p].platform == platform) {
                platformWall.push_back(wall[p]);
                platformMemory.push_back(memory[p]);
            }
        }
        Print("startup_wall_ms_" + platform, platformWall);
        Print("startup_peak_mib_" + platform, platformMemory);
    }
    return 0;
}

struct Sample
{
    double cpuSeconds = 0;
    long switches = 0;
};

Sample Measure(pid_t pid)
{
    Sample s;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.')
                continue;
            // Time on a CPU in nanoseconds: clock ticks are too coarse
            // for an idle process.
            std::ifstream schedstat(dir + "/task/" + e->d_name + "/schedstat");
            double runNs = 0;
            if (schedstat >> runNs)
                s.cpuSeconds += runNs / 1e9;
            std::ifstream status(dir + "/task/" + e->d_name + "/status");
            for (std::string l; std::getline(status, l);) {
                if (l.rfind("voluntary_ctxt_switches:", 0) == 0
                    || l.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    s.switches += std::stol(l.substr(l.find(':') + 1));
            }
        }
        closedir(tasks);
    }
    return s;
}

int Idle(int seconds, const char* program)
{
    const pid_t pid = Spawn(program);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const Sample before = Measure(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Sample after = Measure(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const double cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds;
    const double switchesPerSecond = static_cast<double>(after.switches - before.switches) / seconds;
    std::printf("idle_cpu_percent %.3f\n", cpuPercent);
    std::printf("idle_switches_per_second %.2f\n", switchesPerSecond);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && std::strcmp(argv[1], "startup") == 0)
        return Startup(std::atoi(argv[2]), std::vector<const char*>(argv + 3, argv + argc));
    if (argc == 4 && std::strcmp(argv[1], "idle") == 0)
        return Idle(std::atoi(argv[2]), argv[3]);
    std::fprintf(
        stderr, "usage: bench_driver startup RUNS [PLATFORM:]A [PLATFORM:]B... | idle SECONDS PROGRAM\n");
    return 2;
}
