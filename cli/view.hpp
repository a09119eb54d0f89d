#pragma once

#include <string>
#include <vector>

#include "intermediate_dir.hpp"
#include "korvane/quarlin_xml.hpp"
#include "message_pump.hpp"
#include "options.hpp"

namespace korvane::cli {

/// Where `view` writes its page: -o as given (a folder: STEM.html in it), else STEM.html in
/// the current folder.
std::string ViewPagePath(const Options& options, const std::string& stem);

/// Refuses (CLI::ValidationError, exit status 2) a page path that names an input of the run:
/// an SVD file, the --schema, --special or --log file; writing the page would replace it.
void CheckViewPagePlace(const Options& options, const std::vector<std::string>& inputs);

/// Merges the other models into the first (a family), runs the check over each input for its
/// findings and writes the HTML page, whole or not at all (a failure leaves an earlier page as
/// it was). Returns the page's path.
std::string WriteView(std::vector<QuarlinXML>& models,
                      const std::vector<IntermediateDocuments>& devices, const Options& options,
                      MessagePump& pump);

}  // namespace korvane::cli
