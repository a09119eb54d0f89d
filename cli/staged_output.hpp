#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "folder_handle.hpp"

namespace korvane::cli {

/// Old files of the previous set that the new set takes the place of: those directly in
/// `folder` (relative to the output folder) whose names `belongs` accepts and that the new set
/// does not hold are removed once the new set is in place.
struct ReplacedFiles {
    std::filesystem::path folder;
    std::function<bool(const std::string&)> belongs;
    /// What such a file is called in messages ("PH file").
    std::string label;
    /// The record (in the output folder) of the files of this kind that a run wrote, or empty.
    /// With one, only old files that the previous record names are removed; any other is kept
    /// and warned about, and the record is replaced by one of the new files.
    std::string manifest = {};
};

/// A private folder inside the output folder that a run writes its whole set of files into.
/// Only `commit` touches the previous set, and only once every new file is complete: a run
/// that fails before leaves the previous set as it was. Nothing in the folder is foreign, so
/// no link can have been planted there.
class StagedOutput {
public:
    /// Creates the staging folder in the output folder that `output` holds open (left over
    /// ones of runs that were killed are removed first; the caller holds the folder's lock).
    /// `outputDir` is the path of that folder. Throws std::runtime_error naming the folder.
    StagedOutput(const FolderHandle& output, const std::filesystem::path& outputDir);
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    /// Removes the staging folder and whatever is still in it.
    ~StagedOutput();

    /// The folder to write the new set into, laid out as the output folder.
    const std::filesystem::path& path() const { return mStaging; }

    /// Moves every file of the staging folder to its place in the output folder, each by one
    /// rename that replaces a link standing there instead of writing through it (a folder that
    /// the output folder lacks goes in whole, by one rename that replaces nothing), then removes
    /// the `replaced` old files. Every folder is reached from the output folder's handle, so a
    /// folder swapped for a link meanwhile cannot redirect a move or a deletion. Refuses, before
    /// anything is moved, a folder of the set that is a link or not a folder, and a file place
    /// where something other than a file or a link stands. A move that fails puts back what was
    /// moved before it, and the message says what state the folder is in.
    void commit(const std::vector<ReplacedFiles>& replaced);

    /// A warning line for each old file that the commit will keep because no record names it;
    /// call once the new set is written, before the commit.
    std::vector<std::string> keptOldFiles(const std::vector<ReplacedFiles>& replaced) const;

private:
    const FolderHandle& mOutput;
    std::filesystem::path mOutputDir;
    std::filesystem::path mStaging;
    std::optional<FolderHandle> mStagingHandle;
};

}  // namespace korvane::cli
