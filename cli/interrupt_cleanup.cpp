#include "interrupt_cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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

sigset_t interruptions() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void waitAndClean() {
    const sigset_t set = interruptions();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (const fs::path& path : registry()) {
            // A job may still be adding a file to its staging folder; a few tries outrun it.
            std::error_code error;
            for (int attempt = 0; attempt < 3 && fs::remove_all(path, error) == 0 && error;
                 ++attempt) {
            }
        }
        registry().clear();
        // Ended by the signal itself, as the caller expects of an interrupted command. The
        // registry stays locked, so no other job starts a staging folder meanwhile.
        ::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::kill(::getpid(), signal);
        _exit(128 + signal);
    }
}

}  // namespace

void InterruptCleanup::Install() {
    const sigset_t set = interruptions();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitAndClean).detach();
}

void InterruptCleanup::Add(const fs::path& path) {
    std::lock_guard<std::mutex> lock(registryMutex());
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
