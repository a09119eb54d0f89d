#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "korvane/export.hpp"

namespace korvane {

/// The host-owned list of progress and warning lines; the libraries only append to it.
using MessageQueue = std::vector<std::string>;

/// Appends one line to the host's queue under its mutex; drops the line when either is absent.
KORVANE_API void SendMessage(const std::string& message, MessageQueue* messageQueue,
                             std::mutex* messageQueueMutex);

}  // namespace korvane
