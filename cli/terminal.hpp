#pragma once

#include <iosfwd>
#include <string>

namespace korvane::cli {

/// The one writer of the standard error stream: message pumps of parallel batch jobs and the
/// batch progress all print through it, so every text goes out whole under a single lock.
class Terminal {
public:
    /// Writes `text` to `stream` and flushes it while no other text goes out.
    static void Write(std::ostream& stream, const std::string& text);
};

}  // namespace korvane::cli
