#pragma once

#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "korvane/message_queue.hpp"

namespace korvane::cli {

/// Drains the libraries' message queue on a reader thread while the work runs and prints each
/// line at once: warnings unless quiet, progress only when verbose. Stopping drains what is left.
class MessagePump {
public:
    /// Starts the reader; `prefix` goes before every printed line (batch runs name their file).
    /// `log`, when given, receives every line (the conversion log).
    MessagePump(std::ostream& err, bool verbose, bool quiet, std::string prefix = {},
                std::function<void(const std::string&)> log = {});
    ~MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    MessageQueue* queue() { return &mQueue; }
    std::mutex* mutex() { return &mMutex; }

    /// Stops the reader after printing every line still queued; safe to call twice.
    void stop();
    /// Number of warning lines seen so far.
    unsigned warnings() const { return mWarnings; }
    /// Why the log stopped taking lines (its first failure), once stop() has returned; none
    /// while the log works. The run must then fail: its log is incomplete.
    const std::optional<std::string>& logFailure() const { return mLogFailure; }

    /// True for the lines the libraries send as warnings.
    static bool IsWarning(const std::string& line);

private:
    void drain();
    void print(const std::string& line);

    std::ostream& mErr;
    bool mVerbose;
    bool mQuiet;
    std::string mPrefix;
    std::function<void(const std::string&)> mLog;
    MessageQueue mQueue;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    unsigned mWarnings = 0;
    std::optional<std::string> mLogFailure;
    std::thread mReader;
};

}  // namespace korvane::cli
