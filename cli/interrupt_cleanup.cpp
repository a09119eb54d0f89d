#include "interrupt_cleanup.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<fs::path>& registry() {
    static std::vector<fs::path> paths;
    return paths;
}

std::atomic<bool> installed{false};

sigset_t interruptions() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    // Blocked, a closed pipe fails the write instead of ending the process uncleaned; the
    // writer then raises it for the whole process (StreamClosed).
    sigaddset(&set, SIGPIPE);
    return set;
}

// Other threads are stopped for good before anything is removed: a job that runs on could
// make its staging folder again as its compilation starts, after any last look. Once they
// stop, nothing here may allocate (a stopped thread may hold the allocator's lock), so the
// folders are read and removed with plain system calls into buffers on the stack.
std::atomic<int> parked{0};

extern "C" void parkThread(int) {
    parked.fetch_add(1);
    for (;;) ::pause();
}

int parkSignal() { return SIGRTMIN; }

struct LinuxDirent {
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Calls `each` with the name and type of every entry of the open folder `fd`.
template <class Each>
void forEachEntry(int fd, Each each) {
    alignas(LinuxDirent) char buffer[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0) return;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer + at);
            at += entry->length;
            if (std::strcmp(entry->name, ".") == 0 || std::strcmp(entry->name, "..") == 0) {
                continue;
            }
            each(entry->name, entry->type);
        }
    }
}

// Sends every other thread of the process the park signal, again for threads started
// meanwhile, and waits (a second at most) until each of them has stopped.
void parkOtherThreads() {
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    const pid_t process = ::getpid();
    std::array<pid_t, 4096> signalled{};
    std::size_t count = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        bool fresh = false;
        const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (tasks >= 0) {
            forEachEntry(tasks, [&](const char* name, unsigned char) {
                const pid_t id = static_cast<pid_t>(std::strtol(name, nullptr, 10));
                if (id <= 0 || id == self || count == signalled.size() ||
                    std::find(signalled.begin(), signalled.begin() + count, id) !=
                        signalled.begin() + count) {
                    return;
                }
                if (::syscall(SYS_tgkill, process, id, parkSignal()) == 0) {
                    signalled[count++] = id;
                    fresh = true;
                }
            });
            ::close(tasks);
        }
        const bool allParked = parked.load() >= static_cast<int>(count);
        if ((allParked && !fresh) || std::chrono::steady_clock::now() > deadline) return;
        const timespec pause{0, 200'000};
        ::nanosleep(&pause, nullptr);
    }
}

// Removes `name` in the folder `at` with all it holds; true when something was there.
bool removeTree(int at, const char* name, int depth = 0) {
    if (::unlinkat(at, name, 0) == 0) return true;
    if (errno == ENOENT) return false;
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (depth < 16) {
            forEachEntry(
                fd, [&](const char* entry, unsigned char) { removeTree(fd, entry, depth + 1); });
        }
        ::close(fd);
    }
    ::unlinkat(at, name, AT_REMOVEDIR);
    return true;
}

// Removes every registered path; a few passes outrun a file that a thread still had in the
// making when it was stopped.
void removeRegistered() {
    for (int pass = 0; pass < 3; ++pass) {
        for (const fs::path& path : registry()) removeTree(AT_FDCWD, path.c_str());
    }
}

[[noreturn]] void waitAndClean() {
    const sigset_t set = interruptions();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        parkOtherThreads();
        removeRegistered();
        registry().clear();
        // The registry stays locked, so no other job starts a staging folder meanwhile.
        InterruptCleanup::EndBySignal(signal);
    }
}

}  // namespace

void InterruptCleanup::Install() {
    struct sigaction park {};
    park.sa_handler = parkThread;
    sigfillset(&park.sa_mask);
    ::sigaction(parkSignal(), &park, nullptr);
    const sigset_t set = interruptions();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitAndClean).detach();
    installed = true;
}

void InterruptCleanup::EndBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    // Thread-directed, so that this thread, with the signal unblocked, takes it.
    ::pthread_kill(::pthread_self(), signal);
    _exit(128 + signal);
}

void InterruptCleanup::StreamClosed() {
    // Process-directed, so that the waiting thread takes it; the writer's own stays blocked.
    if (installed) ::kill(::getpid(), SIGPIPE);
}

void InterruptCleanup::Add(const fs::path& path) {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(path);
}

void InterruptCleanup::Add(const fs::path& path, const std::unique_lock<std::mutex>& heldOff) {
    if (!heldOff.owns_lock() || heldOff.mutex() != &registryMutex()) {
        throw std::logic_error("InterruptCleanup::Add: the registry is not held");
    }
    registry().push_back(path);
}

fs::path InterruptCleanup::AddNewFolder(std::string pattern) {
    std::lock_guard<std::mutex> lock(registryMutex());
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    registry().emplace_back(pattern);
    return pattern;
}

void InterruptCleanup::RemoveNow(const fs::path& path) {
    std::lock_guard<std::mutex> lock(registryMutex());
    std::error_code ignored;
    fs::remove_all(path, ignored);
    auto& paths = registry();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

std::unique_lock<std::mutex> InterruptCleanup::HoldOff() {
    return std::unique_lock<std::mutex>(registryMutex());
}

}  // namespace korvane::cli
