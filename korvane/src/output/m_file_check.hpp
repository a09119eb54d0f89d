#pragma once

#include <mutex>
#include <string>

#include "korvane/message_queue.hpp"

namespace korvane {

/// The M file text `text` with its command strings aligned and CR LF line ends, as ParseMFile
/// writes it back.
std::string AlignedText(const std::string& text, MessageQueue* queue, std::mutex* mutex);

/// Rewrites the M file at `mfile_name_path` in place: the command string of every menu item
/// starts in one column (a multiple of 4), every line ends with CR LF. A menu item without a
/// command string is cut after its label and reported as a warning line. The new text is written
/// to a unique temporary file beside the M file and renamed over it, so the M file is always
/// either the old or the new text; no temporary file stays behind. Input/output failures throw
/// std::system_error.
void ParseMFile(const std::string& mfile_name_path, MessageQueue* messageQueue,
                std::mutex* messageQueueMutex);

}  // namespace korvane
