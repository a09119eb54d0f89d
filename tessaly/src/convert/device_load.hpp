#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "korvane/message_queue.hpp"
#include "korvane/settings.hpp"
#include "svd/stages/top_architecture.hpp"

namespace tessaly {

/// The load step of a conversion: the SVD file validated, bound and run through the stages,
/// with a device that the writers can take (bound, with peripherals, each name once). Throws
/// SvdToXmlConverterException when the file gives no such device. `svdText`, when given, is
/// read instead of the file (a patched text).
std::unique_ptr<TopArchitecture> LoadDevice(const korvane::QuarlinXMLCompilationSettings& settings,
                                            const std::string& svdPath,
                                            std::optional<std::string> svdText,
                                            std::string_view schema, bool schemaIsText,
                                            korvane::MessageQueue* queue, std::mutex* mutex);

}  // namespace tessaly
