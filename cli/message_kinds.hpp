#pragma once

#include <optional>
#include <string>

namespace korvane::cli {

/// What a line of the libraries' message queue is to the user.
enum class MessageKind {
    Progress,  ///< what the work is doing now; shown with -v
    Warning,   ///< a problem the work went on after; hidden by -q
    Problem,   ///< a failure text (a stage that stopped, a broken menu item); never hidden
};

/// The kind of one message line.
MessageKind KindOf(const std::string& line);

/// `line` as the user sees it, without trailing blanks: led by `source` (the file the line
/// belongs to) unless the line names that file already or there is no source.
std::string NamedLine(const std::string& source, std::string line);

/// Lines that differ only in numbers (positions, indices) and in the validator's list of what
/// it expected have one key; a flood of them is shown once.
std::string FloodKey(const std::string& line);

/// Where a schema warning ("Warning (L, C) in SOURCE: TEXT") stands in its file.
struct WarningPosition {
    int line;
    int column;
};
std::optional<WarningPosition> PositionOf(const std::string& line);

}  // namespace korvane::cli
