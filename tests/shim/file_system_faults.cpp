// Preloaded into the korvane command (LD_PRELOAD) by process tests, to make one file-system
// call fail, end the process at that call as a power cut would, or wait there until the test
// has changed the folder. Without its variables set it only passes the calls on.
//   KORVANE_FAULT_RENAME=NAME  the first rename whose new name ends in "/NAME" (or is NAME)...
//   KORVANE_FAULT_ACTION=fail|exit|pause  ...fails with EPERM, ends the process, or waits
//   KORVANE_FAULT_FLOCK=pause  the first flock for an exclusive lock waits
//   KORVANE_FAULT_DIR=DIR      a wait for WHAT ("rename", "flock") creates DIR/WHAT.reached and
//                              lasts until DIR/WHAT.go exists (at most 60 seconds)
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> renameDone{false};
std::atomic<bool> flockDone{false};

void waitFor(const char* what) {
    const char* dir = std::getenv("KORVANE_FAULT_DIR");
    if (dir == nullptr) return;
    const std::string reached = std::string(dir) + "/" + what + ".reached";
    const std::string go = std::string(dir) + "/" + what + ".go";
    const int fd = ::open(reached.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    for (int waited = 0; waited < 30000 && ::access(go.c_str(), F_OK) != 0; ++waited) {
        ::usleep(2000);
    }
}

bool names(const char* path, const char* name) {
    const std::size_t p = std::strlen(path), n = std::strlen(name);
    return p >= n && std::strcmp(path + p - n, name) == 0 && (p == n || path[p - n - 1] == '/');
}

// What to do at a rename to `newPath`: 0 go on, -1 fail.
int atRename(const char* newPath) {
    const char* name = std::getenv("KORVANE_FAULT_RENAME");
    if (name == nullptr || !names(newPath, name) || renameDone.exchange(true)) return 0;
    const char* action = std::getenv("KORVANE_FAULT_ACTION");
    const std::string what = action == nullptr ? "fail" : action;
    if (what == "exit") ::_exit(99);
    if (what == "pause") {
        waitFor("rename");
        return 0;
    }
    errno = EPERM;
    return -1;
}

template <typename F>
F next(const char* symbol) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" {

int rename(const char* oldPath, const char* newPath) noexcept {
    if (atRename(newPath) != 0) return -1;
    static auto real = next<int (*)(const char*, const char*)>("rename");
    return real(oldPath, newPath);
}

int renameat(int oldDir, const char* oldPath, int newDir, const char* newPath) noexcept {
    if (atRename(newPath) != 0) return -1;
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(oldDir, oldPath, newDir, newPath);
}

int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath,
              unsigned int flags) noexcept {
    if (atRename(newPath) != 0) return -1;
    static auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(oldDir, oldPath, newDir, newPath, flags);
}

int flock(int fd, int operation) noexcept {
    const char* when = std::getenv("KORVANE_FAULT_FLOCK");
    if (when != nullptr && std::strcmp(when, "pause") == 0 && (operation & LOCK_EX) != 0 &&
        !flockDone.exchange(true)) {
        waitFor("flock");
    }
    static auto real = next<int (*)(int, int)>("flock");
    return real(fd, operation);
}

}  // extern "C"
