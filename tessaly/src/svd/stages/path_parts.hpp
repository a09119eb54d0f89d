#pragma once

#include <string>
#include <vector>

namespace tessaly {

/// The dot-separated names of a derivedFrom path ("PERIPHERAL.REGISTER.FIELD"); a path
/// without a dot is one name.
inline std::vector<std::string> PathParts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto dot = path.find('.', start);
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace tessaly
