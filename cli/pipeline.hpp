#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "intermediate_dir.hpp"
#include "korvane/quarlin_xml.hpp"
#include "message_pump.hpp"
#include "options.hpp"

namespace korvane::cli {

/// Converts one SVD file into intermediate documents with the options' conversion settings.
IntermediateDocuments ConvertSvd(const std::string& svdPath, const Options& options,
                                 MessagePump& pump);

/// Converts one SVD file straight into a device model, as loading ConvertSvd's documents
/// would give it, without writing them.
QuarlinXML ConvertSvdToModel(const std::string& svdPath, const Options& options, MessagePump& pump);

/// Loads every device from its documents and compiles them as CompileModels does.
std::string CompileDevices(const std::vector<IntermediateDocuments>& devices,
                           const Options& options, MessagePump& pump);

/// Merges the other models into the first (a family) and compiles the result into the
/// options' output directory. Returns the stem used for the file names.
std::string CompileModels(std::vector<QuarlinXML>& models, const Options& options,
                          MessagePump& pump);

/// The header time fixed by SOURCE_DATE_EPOCH (seconds since 1970, UTC) for reproducible
/// output; none when the variable is unset or not a number.
std::optional<std::tm> ReproducibleTime();

/// The default file-name stem of a device: its name lower-cased, reduced to letters, digits and
/// "_" ("device" when nothing is left).
std::string StemFor(const std::string& deviceName);

/// The user-facing text of the exception in flight (the libraries' `Message` where they give
/// one); call inside a catch block.
std::string CurrentErrorText();

}  // namespace korvane::cli
