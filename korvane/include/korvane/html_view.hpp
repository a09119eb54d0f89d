#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/message_queue.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"

namespace korvane {

/// One finding of the SVD check, shown on the page beside the element it is about.
struct ViewFinding {
    /// The input file the finding is about, as the user named it.
    std::string file;
    /// Place of the element's start tag in that file, from 1; 0 when unknown.
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    /// "error", "warning" or "note".
    std::string severity;
    std::string rule;
    std::string message;
    /// How many copies of one array element or derived element showed it.
    std::uint32_t count = 1;
    /// The element as far as it is known, outermost first: peripheral, register, field names
    /// as the file writes them (empty: the device).
    std::vector<std::string> path;
};

/// Prepares `model` as a compilation does (validation, sorting, neighbour merging, display
/// names, field values) and writes one self-contained HTML page of it into `out`: the
/// peripheral tree, every register with its bit diagram and fields, the devices of a merged
/// family and the `findings`. Like compileAndWrite it changes the model, so a model is viewed
/// or compiled once. Throws QuarlinXMLException on a model that cannot be written.
KORVANE_API void WriteHtmlView(QuarlinXML& model, const QuarlinXMLCompilationSettings& settings,
                               const std::vector<ViewFinding>& findings, std::ostream& out,
                               MessageQueue* messageQueue, std::mutex* messageQueueMutex);

}  // namespace korvane
