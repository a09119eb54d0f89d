#pragma once

#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvane/diagnostic.hpp"
#include "korvane/message_queue.hpp"

namespace korvane::cli {

/// One warning or problem of a run, with the file it belongs to.
struct ReportedLine {
    std::string source;
    /// The line as the terminal shows it (TerminalLine).
    std::string text;
    Diagnostic record;
};

/// Drains the libraries' records on a reader thread while the work runs and prints each one at
/// once: warnings and notes unless quiet, errors always, progress only when verbose. The thread
/// that calls the libraries holds a DiagnosticCapture over records().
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
    /// The list to capture the libraries' records into, under mutex().
    DiagnosticList* records() { return &mRecords; }

    /// Names the file that the lines sent from now on belong to ("" for none); lines already
    /// queued keep the file they were sent under.
    void setSource(const std::string& source);
    /// Prints nothing more on the terminal; lines are still counted, recorded and logged.
    void silence() { mSilent = true; }

    /// Stops the reader after printing every line still queued; safe to call twice.
    void stop();
    /// Number of warnings, notes and errors seen so far.
    unsigned warnings() const { return mWarnings; }
    /// Number of warnings, notes and errors sent so far, printed or still queued: what
    /// decides --strict while the reader still runs.
    unsigned warningsSent();
    /// Every warning, note and error, in order; complete after stop().
    const std::vector<ReportedLine>& reported() const { return mReported; }

private:
    void drain();
    void print(Diagnostic& record);
    void show(const std::string& text);
    void showFloodCounts();

    std::ostream& mErr;
    bool mVerbose;
    bool mQuiet;
    bool mSilent = false;
    std::string mPrefix;
    std::function<void(const std::string&)> mLog;
    MessageQueue mQueue;
    DiagnosticList mRecords;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    bool mFloodsShown = false;
    unsigned mWarnings = 0;
    // Warnings, notes and errors taken from the queue, counted under the mutex as they are taken.
    unsigned mTaken = 0;
    std::string mSource;
    std::vector<ReportedLine> mReported;
    // Per flood key: its count line ("#" for the count) and how many like it were held back.
    std::map<std::string, std::pair<std::string, unsigned>> mFloods;
    std::vector<std::string> mFloodOrder;
    std::thread mReader;
};

}  // namespace korvane::cli
