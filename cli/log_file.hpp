#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace korvane::cli {

/// The conversion log that --log names: every message line of the run, in order, under the
/// libraries' version line. Lines may come from several threads.
class LogFile {
public:
    /// Creates (or replaces) the file at `path`, with its missing parent directories; throws
    /// std::runtime_error naming the path when that fails. A link standing at `path` is
    /// replaced, never written through.
    explicit LogFile(std::string path);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    /// Appends one line.
    void add(const std::string& line);
    /// Appends lines as one block, not interleaved with other threads' lines; false when the
    /// file did not take them (then or before).
    bool addBlock(const std::vector<std::string>& lines);
    /// Closes the file; throws std::runtime_error naming the path when the lines did not reach it.
    void close();

    const std::string& path() const { return mPath; }

private:
    // Writes the pending text; false once any write failed.
    bool flush();

    std::string mPath;
    int mFd = -1;
    std::string mPending;
    bool mFailed = false;
    std::mutex mMutex;
};

}  // namespace korvane::cli
