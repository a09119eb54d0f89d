#include "interrupt_cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

// Removes every registered path. Other jobs run on until the process ends: one may still add
// a file to its staging folder, or make the folder again as its compilation starts, so passes
// go on until one finds nothing left. New locks and staging folders wait for the registry.
void removeRegistered() {
    for (int pass = 0; pass < 200; ++pass) {
        bool any = false;
        for (const fs::path& path : registry()) {
            std::error_code error;
            const auto removed = fs::remove_all(path, error);
            any |= removed > 0 || static_cast<bool>(error);
        }
        if (!any) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

[[noreturn]] void waitAndClean() {
    const sigset_t set = interruptions();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        removeRegistered();
        registry().clear();
        // The registry stays locked, so no other job starts a staging folder meanwhile.
        InterruptCleanup::EndBySignal(signal);
    }
}

}  // namespace

void InterruptCleanup::Install() {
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
