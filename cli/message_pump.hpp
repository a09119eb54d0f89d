#pragma once

#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvane/message_queue.hpp"

namespace korvane::cli {

/// One warning or problem line of a run, with the file it belongs to.
struct ReportedLine {
    std::string source;
    /// The line as the user sees it (led by its file).
    std::string text;
};

/// Drains the libraries' message queue on a reader thread while the work runs and prints each
/// line at once: warnings unless quiet, failure texts always, progress only when verbose.
/// Without verbose a flood of like warnings is shown once and counted. Stopping drains what is
/// left and prints the flood counts.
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

    /// Names the file that the lines sent from now on belong to ("" for none); lines already
    /// queued keep the file they were sent under.
    void setSource(const std::string& source);
    /// Prints nothing more on the terminal; lines are still counted, recorded and logged.
    void silence() { mSilent = true; }

    /// Stops the reader after printing every line still queued; safe to call twice.
    void stop();
    /// Number of warning and problem lines seen so far.
    unsigned warnings() const { return mWarnings; }
    /// Number of warning and problem lines sent so far, printed or still queued: what decides
    /// --strict while the reader still runs.
    unsigned warningsSent();
    /// Every warning and problem line, in order; complete after stop().
    const std::vector<ReportedLine>& reported() const { return mReported; }

    /// True for the lines the libraries send as warnings.
    static bool IsWarning(const std::string& line);

private:
    void drain();
    void print(const std::string& line);
    void show(const std::string& text);
    void showFloodCounts();

    std::ostream& mErr;
    bool mVerbose;
    bool mQuiet;
    bool mSilent = false;
    std::string mPrefix;
    std::function<void(const std::string&)> mLog;
    MessageQueue mQueue;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    bool mFloodsShown = false;
    unsigned mWarnings = 0;
    // Warning and problem lines taken from the queue, counted under the mutex as they are taken.
    unsigned mTaken = 0;
    std::string mSource;
    std::vector<ReportedLine> mReported;
    // Per flood key: the first line shown and how many like it were held back.
    std::map<std::string, std::pair<std::string, unsigned>> mFloods;
    std::vector<std::string> mFloodOrder;
    std::thread mReader;
};

}  // namespace korvane::cli
