#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

/// A rule as the log's driver lists it.
struct SarifRule {
    std::string id;
    std::string description;
    /// "error", "warning" or "note".
    std::string level;
};

/// One result: a diagnostic at a place in a file (line 0: no place within it).
struct SarifResult {
    std::string rule;
    std::string level;
    std::string message;
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

/// A SARIF 2.1.0 log of one run of the command: the driver "korvane" with its version and
/// `rules`, one result per entry of `results`. A rule that a result names but `rules` does not
/// list is added with the result's level. Paths below the working folder are written relative
/// to it (base "SRCROOT"); others as file URIs.
std::string SarifLog(std::vector<SarifRule> rules, const std::vector<SarifResult>& results);

/// `path` as a URI reference: relative (with "/" separators) when it lies below the working
/// folder, else an absolute "file://" URI; characters outside the unreserved set and "/" are
/// percent-encoded.
std::string ArtifactUri(const std::string& path, bool& relative);

/// Writes `text` to `path` whole (replaced only once complete); throws std::runtime_error
/// naming the path when it cannot.
void WriteSarifFile(const std::string& path, std::string_view text);

}  // namespace korvane::cli
