#include "message_pump.hpp"

#include <chrono>
#include <ostream>
#include <vector>

#include "message_kinds.hpp"
#include "terminal.hpp"

namespace korvane::cli {

namespace {
// Queued in order with the lines, so a change of file applies exactly from where it was made.
// No library line starts with this control character.
constexpr char kSourceMark = '\x01';

// The lines that print() counts as warnings or problems.
unsigned CountWarnings(const std::vector<std::string>& lines) {
    unsigned count = 0;
    for (const std::string& line : lines) {
        if (!line.empty() && line.front() == kSourceMark) continue;
        if (KindOf(line) != MessageKind::Progress) ++count;
    }
    return count;
}
}  // namespace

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
    return KindOf(line) == MessageKind::Warning;
}

void MessagePump::setSource(const std::string& source) {
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.push_back(kSourceMark + source);
}

void MessagePump::show(const std::string& text) {
    if (mSilent) return;
    // Batch jobs print from several pumps at once, beside the batch progress.
    Terminal::Write(mErr, mPrefix + text + "\n");
}

void MessagePump::print(const std::string& line) {
    if (!line.empty() && line.front() == kSourceMark) {
        mSource = line.substr(1);
        return;
    }
    const MessageKind kind = KindOf(line);
    const std::string text = kind == MessageKind::Progress ? line : NamedLine(mSource, line);
    if (mLog) mLog(text);
    if (kind == MessageKind::Progress) {
        if (mVerbose) show(text);
        return;
    }
    ++mWarnings;
    mReported.push_back({mSource, text});
    if (kind == MessageKind::Warning && mQuiet) return;
    if (mVerbose) {
        show(text);
        return;
    }
    auto [flood, first] = mFloods.try_emplace(FloodKey(text), text, 0u);
    if (first) {
        mFloodOrder.push_back(flood->first);
        show(text);
    } else {
        ++flood->second.second;
    }
}

void MessagePump::showFloodCounts() {
    for (const auto& key : mFloodOrder) {
        const auto& [text, more] = mFloods.at(key);
        if (more == 0) continue;
        std::string like = text.substr(0, text.find(". Expected is "));
        while (!like.empty() && (like.back() == '.' || like.back() == ' ')) like.pop_back();
        show(like + " ... and " + std::to_string(more) + " more like it; --log for all");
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
            mTaken += CountWarnings(batch);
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

unsigned MessagePump::warningsSent() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTaken + CountWarnings(mQueue);
}

void MessagePump::stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mReader.joinable()) mReader.join();
    if (!mFloodsShown) {
        mFloodsShown = true;
        showFloodCounts();
    }
}

}  // namespace korvane::cli
