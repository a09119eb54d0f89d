#pragma once
// Whole-process measurement for the benchmarks that time the command as a user runs it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korvane::bench {

/// What the kernel accounted for one finished process.
struct ProcessUsage {
    double cpuSeconds = -1;  // user plus system; -1 when the process could not be run
    long peakKiB = 0;
    int status = -1;  // exit status; -1 when it did not exit normally
};

/// Runs `command` (a program path and its arguments) with its output thrown away.
inline ProcessUsage RunMeasured(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child must not flush a copy of what this process has buffered.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull < 0 || dup2(devNull, STDOUT_FILENO) < 0 || dup2(devNull, STDERR_FILENO) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProcessUsage usage;
    int raw = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &raw, 0, &ru) != pid) return usage;
    usage.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    usage.peakKiB = ru.ru_maxrss;
    usage.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return usage;
}

/// The heading and the rows of a table of family runs: cpu and peak memory, whole and per device.
inline void PrintFamilyHeading() {
    std::printf("%8s %10s %14s %10s %16s\n", "devices", "cpu s", "cpu s/device", "peak MiB",
                "peak MiB/device");
}

inline void PrintFamilyRow(std::size_t devices, const ProcessUsage& u) {
    if (u.status != 0) {
        std::printf("%8zu   failed (status %d), not counted\n", devices, u.status);
        return;
    }
    const double peakMiB = static_cast<double>(u.peakKiB) / 1024.0;
    std::printf("%8zu %10.3f %14.3f %10.1f %16.2f\n", devices, u.cpuSeconds,
                u.cpuSeconds / static_cast<double>(devices), peakMiB,
                peakMiB / static_cast<double>(devices));
}

}  // namespace korvane::bench
