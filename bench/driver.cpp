// Runs programs and measures them from outside:
//   bench_driver startup RUNS PROGRAM_A PROGRAM_B...
//     alternates the programs, RUNS times each, so that all of them meet the
//     same load; wall time from spawn to exit and peak resident memory,
//     medians in the order given, then each later program's figure over
//     each earlier one's (B/A, C/A, C/B for three).
//   bench_driver idle SECONDS PROGRAM
//     starts PROGRAM, lets it settle, then measures its CPU time and context
//     switches (all threads) over SECONDS.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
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

pid_t Spawn(const char* program)
{
    pid_t pid = 0;
    char* argv[] = { const_cast<char*>(program), nullptr };
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(1);
    }
    return pid;
}

Run RunOnce(const char* program)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(program);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not exit cleanly\n", program);
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    return { std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss / 1024.0 };
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Startup(int runs, const std::vector<const char*>& programs)
{
    const size_t n = programs.size();
    std::vector<std::vector<double>> wall(n), memory(n);
    for (const char* program : programs)
        RunOnce(program); // warm the file cache for all
    for (int i = 0; i < runs; ++i) {
        for (size_t p = 0; p < n; ++p) {
            const Run run = RunOnce(programs[p]);
            wall[p].push_back(run.wallMs);
            memory[p].push_back(run.peakMiB);
        }
    }
    const auto print = [n](const char* key, const std::vector<std::vector<double>>& figures) {
        std::vector<double> medians;
        for (const std::vector<double>& values : figures)
            medians.push_back(Median(values));
        std::printf("%s", key);
        for (double median : medians)
            std::printf(" %.1f", median);
        for (size_t later = 1; later < n; ++later) {
            for (size_t earlier = 0; earlier < later; ++earlier)
                std::printf(" %.2f", medians[later] / medians[earlier]);
        }
        std::printf("\n");
    };
    print("startup_wall_ms", wall);
    print("startup_peak_mib", memory);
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
    if (argc >= 5 && std::strcmp(argv[1], "startup") == 0)
        return Startup(std::atoi(argv[2]), std::vector<const char*>(argv + 3, argv + argc));
    if (argc == 4 && std::strcmp(argv[1], "idle") == 0)
        return Idle(std::atoi(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: bench_driver startup RUNS A B... | idle SECONDS PROGRAM\n");
    return 2;
}
