#pragma once

#include <mutex>
#include <string>

#include "korvane/message_queue.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"
#include "render/tree/output_sink.hpp"

namespace korvane {

/// Prepares `model` and writes every output file of one compilation into `sink`
/// (QuarlinXML::compileAndWrite with the file system as the sink).
void CompileAndWrite(QuarlinXML& model, const QuarlinXMLCompilationSettings& settings,
                     OutputSink& sink, MessageQueue* messageQueue, std::mutex* messageQueueMutex,
                     const std::string& requestor);

}  // namespace korvane
