#pragma once

#include <string>
#include <string_view>

namespace tessaly {

/// Reads the SVD text up to its first element with a plain reader; throws XmlError, naming
/// `path` as its source, when it is malformed there. Returns true when the text carries a
/// document type declaration.
bool PreCheckSvdText(std::string_view text, const std::string& path);

}  // namespace tessaly
