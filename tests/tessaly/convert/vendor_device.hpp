#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "korvane/message_queue.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"
#include "tessaly/svd_to_xml_converter.hpp"

namespace korvane::test {

/// One vendor SVD file converted against the published schema, with the messages it sent.
struct ConvertedDevice {
    QuarlinXMLCompilationSettings settings;
    MessageQueue messages;
    std::mutex mutex;
    tessaly::SvdToXmlConverter converter{settings};
};

/// Converts `svd` with `settings`; records a test failure with the converter's message and
/// gives nullptr when the conversion fails.
std::unique_ptr<ConvertedDevice> ConvertVendorFile(
    const std::filesystem::path& svd, const QuarlinXMLCompilationSettings& settings = {});

/// Loads the converted documents into `model` (P file "perdevice.p"); records a test failure
/// and gives false when loading fails.
bool LoadConverted(ConvertedDevice& device, QuarlinXML& model);

}  // namespace korvane::test
