#include "pipeline.hpp"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace korvane::cli {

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
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (errno != 0 || *end != '\0' || seconds < 0) return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (gmtime_r(&t, &utc) == nullptr) return std::nullopt;
    return utc;
}

IntermediateDocuments ConvertSvd(const std::string& svdPath, const Options& options,
                                 MessagePump& pump) {
    QuarlinXMLCompilationSettings settings;
    ApplyTo(options, settings);
    tessaly::SvdToXmlConverter converter(settings);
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
    return docs;
}

QuarlinXML ConvertSvdToModel(const std::string& svdPath, const Options& options,
                             MessagePump& pump) {
    QuarlinXMLCompilationSettings settings;
    ApplyTo(options, settings);
    tessaly::SvdToXmlConverter converter(settings);
    QuarlinXML model;
    if (options.schemaFile) {
        converter.convertToModel(svdPath, *options.schemaFile, pump.queue(), pump.mutex(),
                                 options.upperCase, options.valueLabelMode(), model);
    } else {
        converter.convertToModelWithSchemaText(svdPath, tessaly::BuiltinSvdSchema(), pump.queue(),
                                               pump.mutex(), options.upperCase,
                                               options.valueLabelMode(), model);
    }
    return model;
}

namespace {

std::string stemOf(const std::string& deviceName, const Options& options) {
    return options.stem ? *options.stem : StemFor(deviceName);
}

std::tm headerTime() {
    if (const auto fixed = ReproducibleTime()) return *fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

std::string CompileDevices(const std::vector<IntermediateDocuments>& devices,
                           const Options& options, MessagePump& pump) {
    if (devices.empty()) throw std::invalid_argument("no device to compile");
    const std::string pFile = "per" + stemOf(devices.front().deviceName, options) + ".p";
    const std::tm now = headerTime();
    // Every model stays alive until the merged one is compiled.
    std::vector<QuarlinXML> models(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto& d = devices[i];
        models[i].LoadXMLs(d.modules, d.names, d.top, d.deviceName, "", pump.queue(), pump.mutex(),
                           pFile, now);
    }
    return CompileModels(models, options, pump);
}

std::string CompileModels(std::vector<QuarlinXML>& models, const Options& options,
                          MessagePump& pump) {
    if (models.empty()) throw std::invalid_argument("no device to compile");
    QuarlinXMLCompilationSettings settings;
    ApplyTo(options, settings);
    const std::string stem = stemOf(models.front().mName, options);
    settings.outputQuarlinname = "per" + stem + ".per";
    settings.outputPFilename = "per" + stem + ".p";
    settings.inputsSize = static_cast<std::int32_t>(models.size());
    const std::tm now = headerTime();
    for (QuarlinXML& model : models) model.PrepareHeaderTexts(settings.outputPFilename, now);
    for (std::size_t i = 1; i < models.size(); ++i) {
        models.front().UpdateFrom(models[i]);
    }
    QuarlinXML& model = models.front();
    model.mPHeader = FillHeader(model.mPHeader, options);
    model.mMHeader = FillHeader(model.mMHeader, options);
    model.compileAndWrite(settings, pump.queue(), pump.mutex(), "korvane");
    return stem;
}

}  // namespace korvane::cli
