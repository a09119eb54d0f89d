#include "pipeline.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include "error_text.hpp"
#include "family_size.hpp"
#include "folder_handle.hpp"
#include "interrupt_cleanup.hpp"
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "models_at_exit.hpp"
#include "output_folder_guard.hpp"
#include "output_lock.hpp"
#include "output_manifest.hpp"
#include "staged_output.hpp"
#include "svd_input.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_patch.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "text/replace_all.hpp"
#include "warning_limits.hpp"

namespace korvane::cli {

// Compares against ASCII ranges, so the result does not depend on the locale: "AB-12_c" gives
// "ab12_c", and a name of nothing but dashes gives "device".
std::string StemFor(const std::string& deviceName) {
    std::string stem;
    for (char c : deviceName) {
        if (c >= 'A' && c <= 'Z') {
            stem += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            stem += c;
        }
    }
    return stem.empty() ? "device" : stem;
}

std::string CurrentErrorText() {
    try {
        throw;
    } catch (const QuarlinXMLException& e) {
        return e.Message;
    } catch (const tessaly::SvdToXmlConverterException& e) {
        return e.Message.value_or("conversion failed");
    } catch (const tessaly::SvdPatchException& e) {
        return e.Message;
    } catch (const std::filesystem::filesystem_error& e) {
        return FileSystemErrorText(e);
    } catch (const std::bad_alloc&) {
        // The libraries' words for it.
        return "Memory allocation failed";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

std::optional<std::tm> ReproducibleTime() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr || *epoch == '\0') return std::nullopt;
    char* end = nullptr;
    // strtoll reports overflow through errno alone and does not clear it on success, so an old
    // error would otherwise reject a good value.
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // The whole text must be a number: "12x" stops at the "x" and is refused, as are negative
    // values. The caller then falls back to the clock.
    if (errno != 0 || *end != '\0' || seconds < 0) return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r returns null when the year does not fit into std::tm, which a huge number of
    // seconds can cause.
    if (gmtime_r(&t, &utc) == nullptr) return std::nullopt;
    return utc;
}

namespace {

// A path whose state cannot be read passes here without an error and is left to the code that
// opens it.
void RefuseDirectory(const std::string& svdPath) {
    std::error_code error;
    if (std::filesystem::is_directory(svdPath, error)) {
        throw std::runtime_error(svdPath +
                                 ": is a directory, not an SVD file ('korvane batch' takes one)");
    }
}

// The fixed time is in UTC, so output does not vary with the machine's time zone; the clock's time
// is local.
std::tm HeaderTime() {
    if (const auto fixed = ReproducibleTime()) return *fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// A family is named after its first device unless a stem is given. Without a stem the list must
// not be empty, so callers check that first.
std::string StemOf(const std::vector<IntermediateDocuments>& devices, const Options& options) {
    return options.stem ? *options.stem : StemFor(devices.front().deviceName);
}

}  // namespace

IntermediateDocuments ConvertSvd(const std::string& input, const Options& options,
                                 const QuarlinXMLCompilationSettings& settings, MessagePump& pump) {
    RefuseDirectory(input);
    pump.setSource(input);
    const SvdInput svd = ReadSvdInput(input, options);
    // The converter only names the file when it is given the patched text.
    const std::string& svdPath = svd.patchedText ? svd.sourceName : svd.svdPath;
    tessaly::SvdToXmlConverter converter(settings);
    if (svd.patchedText) converter.useSvdText(*svd.patchedText);
    if (options.schemaFile) {
        converter.convertToXML(svdPath, *options.schemaFile, pump.queue(), pump.mutex(),
                               options.upperCase, options.valueLabelMode());
    } else {
        converter.convertToXMLWithSchemaText(svdPath, tessaly::BuiltinSvdSchema(), pump.queue(),
                                             pump.mutex(), options.upperCase,
                                             options.valueLabelMode());
    }
    IntermediateDocuments docs;
    docs.deviceName = converter.m_TopXMLID.value_or("");
    docs.top = std::move(converter.m_TopXML);
    docs.modules = std::move(converter.m_XMLs);
    docs.names = std::move(converter.m_XMLsNames);
    docs.ids = std::move(converter.m_XMLsIDs);
    docs.source = input;
    docs.vendor = converter.m_Vendor;
    return docs;
}

namespace {

// The output folder as the libraries read it: each "\\" is a separator there too.
std::filesystem::path outputFolder(const std::string& outputDir) {
    std::string text = outputDir;
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool isPhFileName(const std::string& name) { return name.ends_with(".ph"); }

// The failure in flight, with the staging folder's paths told as the places in the output
// folder they stand for: the staging folder is gone when the user reads the message.
[[noreturn]] void rethrowInOutputFolder(const StagedOutput& staged,
                                        const std::filesystem::path& folder) {
    std::string text = CurrentErrorText();
    ReplaceAll(text, staged.path().string(), folder.string());
    throw std::runtime_error(text);
}

// The output folder, created when it is not there yet, and opened once: the lock, the
// staging folder and every move and deletion of the run are reached from this handle.
FolderHandle openedOutputFolder(const Options& options) {
    const std::filesystem::path folder = outputFolder(options.outputDir);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) &&
        !(options.outputDirIsOwn && std::filesystem::is_symlink(folder, error))) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw std::runtime_error(options.outputDir +
                                     ": cannot create the output directory: " + error.message());
        }
    }
    return FolderHandle::Open(folder, folder.string(), !options.outputDirIsOwn);
}

// Lets `write` compile into a staging folder and moves the finished set into place; a failure
// before that leaves the previous set in the output folder as it was.
void WriteAllOrNothing(const Options& options, const std::string& stem,
                       QuarlinXMLCompilationSettings& settings, MessagePump& pump,
                       const std::function<void()>& write) {
    const FolderHandle handle = openedOutputFolder(options);
    const std::filesystem::path folder = outputFolder(options.outputDir);
    const OutputLock lock(handle);
    RefuseToDeleteAnotherDevicesFiles(options, stem);
    StagedOutput staged(handle, folder);
    settings.outputPath = staged.path().string();
    try {
        write();
    } catch (...) {
        rethrowInOutputFolder(staged, folder);
    }
    std::vector<ReplacedFiles> replaced;
    if (settings.createPandPHs) {
        replaced.push_back({options.phDir, isPhFileName, "PH file", ManifestName(stem)});
    }
    // Told before the commit, as every other warning of the set.
    for (const std::string& line : staged.keptOldFiles(replaced)) {
        Diagnostic kept = PlainDiagnostic(DiagnosticKind::Warning, "old-ph-file", line);
        if (kept.text.starts_with("Warning: ")) kept.text.erase(0, 9);
        SendDiagnostic(std::move(kept), pump.queue(), pump.mutex());
    }
    // Decided while the previous set still stands: a refused run replaces nothing.
    RefuseTooManyWarnings(options, pump.warningsSent());
    const auto finishing = InterruptCleanup::HoldOff();
    staged.commit(replaced);
}

}  // namespace

void WriteIntermediateDocuments(const IntermediateDocuments& docs, const Options& options) {
    const FolderHandle handle = openedOutputFolder(options);
    const std::filesystem::path folder = outputFolder(options.outputDir);
    const OutputLock lock(handle);
    StagedOutput staged(handle, folder);
    try {
        WriteIntermediateDirectory(docs, staged.path());
    } catch (...) {
        rethrowInOutputFolder(staged, folder);
    }
    // Module documents of an earlier device left beside the new ones would join it on compile.
    const auto finishing = InterruptCleanup::HoldOff();
    staged.commit({{"", IsModuleDocumentName, "module document"}});
}

QuarlinXML ConvertSvdToModel(const std::string& input, const Options& options,
                             const QuarlinXMLCompilationSettings& settings, MessagePump& pump,
                             IntermediateDocuments& device) {
    RefuseDirectory(input);
    pump.setSource(input);
    const SvdInput svd = ReadSvdInput(input, options);
    // The converter only names the file when it is given the patched text.
    const std::string& svdPath = svd.patchedText ? svd.sourceName : svd.svdPath;
    tessaly::SvdToXmlConverter converter(settings);
    if (svd.patchedText) converter.useSvdText(*svd.patchedText);
    QuarlinXML model;
    if (options.schemaFile) {
        converter.convertToModel(svdPath, *options.schemaFile, pump.queue(), pump.mutex(),
                                 options.upperCase, options.valueLabelMode(), model);
    } else {
        converter.convertToModelWithSchemaText(svdPath, tessaly::BuiltinSvdSchema(), pump.queue(),
                                               pump.mutex(), options.upperCase,
                                               options.valueLabelMode(), model);
    }
    device = IntermediateDocuments();
    device.deviceName = converter.m_TopXMLID.value_or("");
    device.names = std::move(converter.m_XMLsNames);
    device.ids = std::move(converter.m_XMLsIDs);
    device.source = input;
    device.vendor = converter.m_Vendor;
    return model;
}

// Works on a copy, and a text the user gave wins even when it is empty. Vendors are listed once,
// chips for every named device: vendors A, A, B with chips X, Y, Z give "A, B" and "X, Y, Z".
Options WithDeviceHeaderTexts(const Options& options,
                              const std::vector<IntermediateDocuments>& devices) {
    Options filled = options;
    std::string vendors, chips;
    std::set<std::string> seen;
    for (const auto& d : devices) {
        if (d.vendor && seen.insert(*d.vendor).second) {
            vendors += (vendors.empty() ? "" : ", ") + *d.vendor;
        }
        if (!d.deviceName.empty()) chips += (chips.empty() ? "" : ", ") + d.deviceName;
    }
    if (!filled.manufacturer && !vendors.empty()) filled.manufacturer = vendors;
    if (!filled.chip && !chips.empty()) filled.chip = chips;
    return filled;
}

std::string CompileDevices(const std::vector<IntermediateDocuments>& devices,
                           const Options& options, const QuarlinXMLCompilationSettings& settings,
                           MessagePump& pump) {
    if (devices.empty()) throw std::invalid_argument("no device to compile");
    const std::string pFile = "per" + StemOf(devices, options) + ".p";
    const std::tm now = HeaderTime();
    // Every model stays alive until the merged one is compiled.
    std::vector<QuarlinXML> models(devices.size());
    FamilySize family;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto& d = devices[i];
        pump.setSource(d.source);
        try {
            if (d.topFile.empty()) {
                models[i].LoadXMLs(d.modules, d.names, d.top, d.deviceName, "", pump.queue(),
                                   pump.mutex(), pFile, now);
            } else {
                // Read from disk one document at a time: no device's texts outlive its loading.
                models[i].LoadXMLsOneAtATime(
                    d.moduleFiles.size(),
                    [&](std::size_t k) { return ReadIntermediateDocument(d.moduleFiles.at(k)); },
                    d.names, [&] { return ReadIntermediateDocument(d.topFile); }, d.deviceName,
                    pump.queue(), pump.mutex(), pFile, now);
            }
        } catch (const QuarlinXMLException& e) {
            // The model names the device and the document; the user needs the input too.
            throw std::runtime_error(PlainErrorText(e.Message, d.source));
        }
        try {
            family.Add(models[i], d.deviceName);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(PlainErrorText(e.what(), d.source));
        }
    }
    std::string stem = CompileModels(models, devices, options, settings, pump);
    ModelsAtExit::Keep(models);
    return stem;
}

std::string CompileModels(std::vector<QuarlinXML>& models,
                          const std::vector<IntermediateDocuments>& devices, const Options& options,
                          const QuarlinXMLCompilationSettings& runSettings, MessagePump& pump) {
    if (models.empty() || models.size() != devices.size()) {
        throw std::invalid_argument("no device to compile");
    }
    // The run's settings with this compilation's file names and folder.
    QuarlinXMLCompilationSettings settings = runSettings;
    settings.outputPath = options.outputDir;
    const std::string stem = StemOf(devices, options);
    settings.outputQuarlinname = "per" + stem + ".per";
    settings.outputPFilename = "per" + stem + ".p";
    settings.inputsSize = static_cast<std::int32_t>(models.size());
    const std::tm now = HeaderTime();
    for (QuarlinXML& model : models) model.PrepareHeaderTexts(settings.outputPFilename, now);
    for (std::size_t i = 1; i < models.size(); ++i) {
        models.front().UpdateFrom(models[i]);
    }
    QuarlinXML& model = models.front();
    const Options filled = WithDeviceHeaderTexts(options, devices);
    model.mPHeader = FillHeader(model.mPHeader, filled);
    model.mMHeader = FillHeader(model.mMHeader, filled);
    // The compilation's own lines are about the merged model; one input names them best.
    pump.setSource(devices.size() == 1 ? devices.front().source : std::string());
    if (settings.createPER || settings.createPandPHs) {
        WriteAllOrNothing(options, stem, settings, pump, [&] {
            model.compileAndWrite(settings, pump.queue(), pump.mutex(), "korvane");
        });
    } else {
        // Nothing is written, so nothing is locked or staged either.
        model.compileAndWrite(settings, pump.queue(), pump.mutex(), "korvane");
    }
    return stem;
}

}  // namespace korvane::cli
