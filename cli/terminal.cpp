#include "terminal.hpp"

#include <cerrno>
#include <mutex>
#include <ostream>

#include "interrupt_cleanup.hpp"

namespace korvane::cli {
namespace {

std::mutex& TerminalMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void Terminal::Write(std::ostream& stream, const std::string& text) {
    std::lock_guard<std::mutex> lock(TerminalMutex());
    stream << text << std::flush;
    // A reader that went away (`korvane build -v | head -1`) ends the run, cleaned up.
    if (!stream && errno == EPIPE) InterruptCleanup::StreamClosed();
}

}  // namespace korvane::cli
