#pragma once

#include <string_view>

namespace tessaly {

/// Reads the SVD text up to its first element with a plain reader; throws XmlError when it is
/// malformed there. Returns true when the text carries a document type declaration.
bool PreCheckSvdText(std::string_view text);

}  // namespace tessaly
