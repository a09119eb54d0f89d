#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "korvane/message_queue.hpp"
#include "korvane/settings.hpp"

namespace tessaly {

/// What the intermediate XML writers need from the converter.
struct WriterOptions {
    bool upperCase = false;
    /// 1 value name, 2 value description, anything else the longer of the two.
    std::int32_t labelMode = 0;
    korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat format =
        korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat::Decimal;
    /// The SVD file name, for warnings.
    std::string fileName;
    korvane::MessageQueue* queue = nullptr;
    std::mutex* mutex = nullptr;
    /// Room the writer reuses from one document to the next; none gives each its own.
    std::string* room = nullptr;
};

}  // namespace tessaly
