#pragma once

#include <string>

namespace tessaly {

/// The bytes of the SVD file at `path` as UTF-8 text: a UTF-16 or UTF-32 byte-order mark
/// converts and a UTF-8 one is dropped; otherwise an encoding that the XML declaration names
/// converts, and a file that names none (or UTF-8) must be UTF-8. Throws std::runtime_error,
/// naming the file and the line, when the bytes are not in the encoding they are read in, or
/// when the declared encoding is unknown.
std::string DecodeSvdBytes(std::string bytes, const std::string& path);

}  // namespace tessaly
