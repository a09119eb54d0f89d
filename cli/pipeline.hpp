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

/// Converts one SVD file into intermediate documents with the run's settings (ApplyTo of the
/// options, made once per run).
IntermediateDocuments ConvertSvd(const std::string& svdPath, const Options& options,
                                 const QuarlinXMLCompilationSettings& settings, MessagePump& pump);

/// Writes the documents of one device into the options' output folder as a whole: the new
/// set replaces the previous one (module documents it does not hold are removed) only once
/// every document is complete.
void WriteIntermediateDocuments(const IntermediateDocuments& docs, const Options& options);

/// Converts one SVD file straight into a device model, as loading ConvertSvd's documents
/// would give it, without writing them; `device` receives what describes the device (no
/// document texts).
QuarlinXML ConvertSvdToModel(const std::string& svdPath, const Options& options,
                             const QuarlinXMLCompilationSettings& settings, MessagePump& pump,
                             IntermediateDocuments& device);

/// Loads every device (from its texts, or one document at a time from its files when it has
/// them), merges the others into the first (a family) and compiles the result into the
/// options' output directory, all or nothing: the previous set stays as it was unless every
/// new file is complete. Returns the stem used for the file names.
std::string CompileDevices(const std::vector<IntermediateDocuments>& devices,
                           const Options& options, const QuarlinXMLCompilationSettings& settings,
                           MessagePump& pump);

/// Merges the other models into the first (a family) and compiles the result into the
/// options' output directory; `devices` describe the models, one each. Returns the stem used
/// for the file names.
std::string CompileModels(std::vector<QuarlinXML>& models,
                          const std::vector<IntermediateDocuments>& devices, const Options& options,
                          const QuarlinXMLCompilationSettings& settings, MessagePump& pump);

/// The options with the header texts that the user did not give taken from the devices: the
/// manufacturer from the SVD files' vendors, the chips from the device names.
Options WithDeviceHeaderTexts(const Options& options,
                              const std::vector<IntermediateDocuments>& devices);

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
