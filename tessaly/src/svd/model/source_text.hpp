#pragma once

#include <cstdint>
#include <string>

namespace tessaly {

/// An element's text as read, with the element's position among the document's elements (from
/// 1 in document order); kept for the checks, which parse it themselves.
struct SourceText {
    std::string text;
    std::uint32_t element = 0;
};

}  // namespace tessaly
