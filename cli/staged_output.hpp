#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvane::cli {

/// Old files of the previous set that the new set takes the place of: those directly in
/// `folder` (relative to the output folder) whose names `belongs` accepts and that the new set
/// does not hold are removed once the new set is in place.
struct ReplacedFiles {
    std::filesystem::path folder;
    std::function<bool(const std::string&)> belongs;
    /// What such a file is called in messages ("PH file").
    std::string label;
};

/// A private folder inside the output folder that a run writes its whole set of files into.
/// Only `commit` touches the previous set, and only once every new file is complete: a run
/// that fails before leaves the previous set as it was. Nothing in the folder is foreign, so
/// no link can have been planted there.
class StagedOutput {
public:
    /// Creates the output folder if needed, and the staging folder in it (left over ones of
    /// runs that were killed are removed first; the caller holds the folder's lock). Throws
    /// std::runtime_error naming the folder.
    explicit StagedOutput(const std::filesystem::path& outputDir);
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    /// Removes the staging folder and whatever is still in it.
    ~StagedOutput();

    /// The folder to write the new set into, laid out as the output folder.
    const std::filesystem::path& path() const { return mStaging; }

    /// Moves every file of the staging folder to its place in the output folder, each by one
    /// rename that replaces a link standing there instead of writing through it, then removes
    /// the `replaced` old files. Refuses, before anything is moved, a folder of the set that is
    /// a link or not a folder, and a file place where something other than a file or a link
    /// stands.
    void commit(const std::vector<ReplacedFiles>& replaced);

private:
    std::filesystem::path mOutputDir;
    std::filesystem::path mStaging;
};

}  // namespace korvane::cli
