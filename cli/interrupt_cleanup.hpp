#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace korvane::cli {

/// What a run removes when it is interrupted (SIGINT, SIGTERM, SIGHUP, or SIGPIPE from a closed
/// standard stream): the staging folders and
/// lock files it holds, so that an interrupted run leaves the output folders as they were.
class InterruptCleanup {
public:
    /// Blocks the three signals and starts the thread that waits for them; call once, before
    /// any other thread starts. Without it (a test calling the command in-process) the signals
    /// keep their default actions and nothing is cleaned up.
    static void Install();
    /// Adds `path` (a file or a folder with everything in it) to what an interruption removes.
    static void Add(const std::filesystem::path& path);
    /// The same while the caller holds off interruptions (`heldOff` from HoldOff()), so that a
    /// file made under the same hold is never left by one.
    static void Add(const std::filesystem::path& path, const std::unique_lock<std::mutex>& heldOff);
    /// Called when a write to standard output or error failed because the reader is gone: the
    /// run is ended as by SIGPIPE, after the same cleanup as an interruption.
    static void StreamClosed();
    /// Ends the process by `signal` with its default action, as the caller of an interrupted
    /// command expects.
    [[noreturn]] static void EndBySignal(int signal);
    /// Creates a new folder from `pattern` (as mkdtemp: it ends in "XXXXXX") and adds it in the
    /// same step, so that no interruption falls between the two; the empty path, with errno
    /// set, when it cannot be created.
    static std::filesystem::path AddNewFolder(std::string pattern);
    /// Removes `path` from it, and removes the path itself.
    static void RemoveNow(const std::filesystem::path& path);
    /// While the returned lock is held an interruption waits: the finished files are being
    /// moved into place and must all arrive.
    static std::unique_lock<std::mutex> HoldOff();
};

}  // namespace korvane::cli
