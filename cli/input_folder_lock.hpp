#pragma once

#include <memory>
#include <string>

#include "output_lock.hpp"

namespace korvane::cli {

/// A read lock on a folder of intermediate documents that `compile` reads, held while the run
/// reads it, so that no `convert` replaces the documents meanwhile and no mix of two sets is
/// read. None when `dir` is not a folder (reading it says why) or is `outputDir` itself, whose
/// write lock the run takes when it writes. Throws std::runtime_error, as OutputLock, when a
/// writer holds the folder.
std::unique_ptr<OutputLock> LockFolderForReading(const std::string& dir,
                                                 const std::string& outputDir);

}  // namespace korvane::cli
