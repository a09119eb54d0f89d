#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly {

/// The entity declarations placed before every SVD file.
extern const std::string_view HTML_ENTITIES;
/// The number of line feeds in HTML_ENTITIES.
extern const std::size_t COUNT_OF_ENTITIES;

/// The SVD file as UTF-8: a UTF-16 or UTF-32 byte-order mark converts, a UTF-8 one is
/// dropped, anything else is taken as UTF-8. Throws std::runtime_error when it cannot be read.
std::string ReadSvdFileText(const std::string& path);

/// The text that is parsed: first line, "\n\n", HTML_ENTITIES, the rest, "\n\n", with
/// "<baseAddress>0X" written as "<baseAddress>0x".
std::string AssembleSvdText(std::string fileText);

/// The SVD file's own line number of a line of the assembled text.
int SvdFileLine(int assembledLine);

}  // namespace tessaly
