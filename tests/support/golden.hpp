#pragma once

#include <filesystem>
#include <string>

namespace korvane::test {

/// Compares `actual` byte for byte with the file `expected` (relative paths are taken from the
/// tests directory) and reports the first differing line. With KORVANE_UPDATE_GOLDEN=1 in the
/// environment the file is rewritten instead; review the diff before committing it.
void ExpectMatchesGolden(const std::string& actual, const std::filesystem::path& expected);

/// Compares every file under `actualDir` with the tree `expectedDir` (both ways: missing and
/// extra files fail too). Honours KORVANE_UPDATE_GOLDEN like ExpectMatchesGolden.
void ExpectTreeMatchesGolden(const std::filesystem::path& actualDir,
                             const std::filesystem::path& expectedDir);

/// The whole content of a file, read as bytes.
std::string ReadFile(const std::filesystem::path& path);

/// A path under the tests directory.
std::filesystem::path TestPath(const std::filesystem::path& relative);

}  // namespace korvane::test
