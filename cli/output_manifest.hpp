#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "folder_handle.hpp"

namespace korvane::cli {

/// The name of the record, kept in the output folder beside the lock, of the PH files that the
/// last run of the P file of `stem` wrote there: a rebuild deletes only old PH files that it
/// names, never a file that korvane did not write.
std::string ManifestName(const std::string& stem);

/// `relative` in the form a record lists it: its components joined by "/", without "." or
/// empty ones ("" for the folder itself).
std::string PlainRelative(const std::filesystem::path& relative);

/// The files that the record `name` in `folder` lists (plain relative paths); none when there
/// is no record or it cannot be read.
std::set<std::string> ReadManifest(const FolderHandle& folder, const std::string& name);

/// As ReadManifest, for the output folder at `folder`.
std::set<std::string> ReadManifest(const std::filesystem::path& folder, const std::string& name);

/// The text of a record that lists `entries`.
std::string ManifestText(const std::set<std::string>& entries);

}  // namespace korvane::cli
