#include "message_pump.hpp"

#include <chrono>
#include <exception>
#include <ostream>
#include <vector>

namespace korvane::cli {

// Batch jobs print from several pumps at once; one lock keeps their lines whole.
static std::mutex gOutputMutex;

MessagePump::MessagePump(std::ostream& err, bool verbose, bool quiet, std::string prefix,
                         std::function<void(const std::string&)> log)
    : mErr(err),
      mVerbose(verbose),
      mQuiet(quiet),
      mPrefix(std::move(prefix)),
      mLog(std::move(log)) {
    mReader = std::thread([this] { drain(); });
}

MessagePump::~MessagePump() { stop(); }

bool MessagePump::IsWarning(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos &&
           (line.compare(first, 4, "Warn") == 0 || line.compare(first, 4, "warn") == 0);
}

void MessagePump::print(const std::string& line) {
    // A failing log (a full disk) must not end the reader thread, and with it the process.
    if (mLog && !mLogFailure) {
        try {
            mLog(line);
        } catch (const std::exception& failure) {
            mLogFailure = failure.what();
        } catch (...) {
            mLogFailure = "the log could not be written";
        }
    }
    const bool warning = IsWarning(line);
    if (warning) ++mWarnings;
    if (warning ? !mQuiet : mVerbose) {
        std::lock_guard<std::mutex> lock(gOutputMutex);
        mErr << mPrefix << line << '\n' << std::flush;
    }
}

void MessagePump::drain() {
    std::vector<std::string> batch;
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // The libraries never notify; a short poll keeps lines live without a busy loop.
            mWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return mStopping; });
            batch.swap(mQueue);
            stopping = mStopping;
        }
        for (const auto& line : batch) print(line);
        batch.clear();
        if (stopping) {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mQueue.empty()) return;
        }
    }
}

void MessagePump::stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mReader.joinable()) mReader.join();
}

}  // namespace korvane::cli
