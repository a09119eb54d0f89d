#pragma once

#include <string_view>

#include "tessaly/export.hpp"

namespace tessaly {

/// The XML Schema of the CMSIS-SVD format that the library carries, for hosts that have no
/// schema file of their own; the text lives as long as the library is loaded.
TESSALY_API std::string_view BuiltinSvdSchema();

}  // namespace tessaly
