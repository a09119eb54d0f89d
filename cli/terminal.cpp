/*
 * Serialises output across threads: one process-wide mutex is held through both the write and the
 * flush.
 */
#include "terminal.hpp"

#include <mutex>
#include <ostream>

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
}

}  // namespace korvane::cli
