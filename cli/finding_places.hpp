#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvane::cli {

/// The elements of an SVD file by the line their start tag stands on: for each line, the names
/// of the peripheral, register and field around the first element that starts there, as the
/// file writes them (clusters left out, since the view names registers without them).
class FindingPlaces {
public:
    /// Reads `svdPath` leniently; a file that cannot be read gives no places.
    explicit FindingPlaces(const std::string& svdPath);

    /// The names around the element starting on `line`; empty when none is known.
    std::vector<std::string> PathAt(std::uint32_t line) const;

private:
    std::unordered_map<std::uint32_t, std::vector<std::string>> mPaths;
};

}  // namespace korvane::cli
