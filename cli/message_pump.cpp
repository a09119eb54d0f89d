#include "message_pump.hpp"

#include <chrono>
#include <ostream>
#include <vector>

#include "diagnostic_text.hpp"
#include "terminal.hpp"

namespace korvane::cli {

namespace {
// Queued in order with the records, so a change of file applies exactly from where it was
// made. No library record has this rule.
constexpr const char* kSourceMark = "\x01";

// The records that print() counts as warnings, notes or errors.
unsigned CountWarnings(const DiagnosticList& records) {
    unsigned count = 0;
    for (const Diagnostic& record : records) {
        if (record.kind != DiagnosticKind::Progress) ++count;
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
    // Started in the body, once the members that drain uses exist.
    mReader = std::thread([this] { drain(); });
}

MessagePump::~MessagePump() { stop(); }

void MessagePump::setSource(const std::string& source) {
    Diagnostic mark;
    mark.kind = DiagnosticKind::Progress;
    mark.rule = kSourceMark;
    mark.file = source;
    std::lock_guard<std::mutex> lock(mMutex);
    mRecords.push_back(std::move(mark));
}

void MessagePump::show(const std::string& text) {
    if (mSilent) return;
    // Batch jobs print from several pumps at once, beside the batch progress.
    Terminal::Write(mErr, mPrefix + text + "\n");
}

void MessagePump::print(Diagnostic& record) {
    if (record.kind == DiagnosticKind::Progress && record.rule == kSourceMark) {
        mSource = record.file;
        return;
    }
    if (record.kind == DiagnosticKind::Progress) {
        if (mLog) mLog(record.message);
        if (mVerbose) show(record.message);
        return;
    }
    // The log keeps the libraries' own lines; the terminal shows the compiler form.
    if (mLog) mLog(NamedLine(mSource, record.message));
    std::string text = TerminalLine(record, mSource);
    ++mWarnings;
    const bool hidden = record.kind != DiagnosticKind::Error && mQuiet;
    mReported.push_back({mSource, text, std::move(record)});
    if (hidden) return;
    if (mVerbose) {
        show(text);
        return;
    }
    // The count line names the rule last, as every line does.
    Diagnostic like = mReported.back().record;
    like.text = like.text.substr(0, like.text.find(". Expected is "));
    while (!like.text.empty() && (like.text.back() == '.' || like.text.back() == ' ')) {
        like.text.pop_back();
    }
    like.rule.clear();
    auto [flood, first] = mFloods.try_emplace(
        FloodKey(text),
        TerminalLine(like, mSource) + " ... and # more like it; --log for all" +
            (mReported.back().record.rule.empty() ? std::string()
                                                  : " [" + mReported.back().record.rule + "]"),
        0u);
    if (first) {
        mFloodOrder.push_back(flood->first);
        show(text);
    } else {
        ++flood->second.second;
    }
}

void MessagePump::showFloodCounts() {
    for (const auto& key : mFloodOrder) {
        const auto& [line, more] = mFloods.at(key);
        if (more == 0) continue;
        std::string text = line;
        text.replace(text.rfind(" # more like it"), 2, " " + std::to_string(more));
        show(text);
    }
}

void MessagePump::drain() {
    DiagnosticList batch;
    MessageQueue lines;
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // The libraries never notify; a short poll keeps lines live without a busy loop.
            mWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return mStopping; });
            batch.swap(mRecords);
            mTaken += CountWarnings(batch);
            // Every line comes with its record, which says what the line is.
            lines.swap(mQueue);
            stopping = mStopping;
        }
        for (auto& record : batch) print(record);
        batch.clear();
        lines.clear();
        if (stopping) {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mRecords.empty()) return;
        }
    }
}

unsigned MessagePump::warningsSent() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTaken + CountWarnings(mRecords);
}

void MessagePump::stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    // On a second call, as from the destructor after an explicit stop, the thread is no longer
    // joinable.
    if (mReader.joinable()) mReader.join();
    if (!mFloodsShown) {
        mFloodsShown = true;
        showFloodCounts();
    }
}

}  // namespace korvane::cli
