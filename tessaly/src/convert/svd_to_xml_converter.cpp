#include "tessaly/svd_to_xml_converter.hpp"

#include <mutex>
#include <new>
#include <set>
#include <unordered_map>
#include <stdexcept>

#include "convert/ipcore_preparation.hpp"
#include "convert/ipcore_writer.hpp"
#include "convert/module_model_builder.hpp"
#include "convert/top_model_builder.hpp"
#include "convert/top_writer.hpp"
#include "korvane/exception.hpp"
#include "svd/read/xml_error.hpp"
#include "svd/stages/top_architecture.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "text/message_line.hpp"
#include "xml/xml_library.hpp"

namespace tessaly {
namespace {

// A model error named after its document, as loading the document would name it.
template <typename Build>
auto Built(const std::string& name, Build&& build) {
    try {
        return build();
    } catch (const korvane::QuarlinXMLException& error) {
        throw korvane::QuarlinXMLException(error, name + ": " + error.Message);
    }
}

}  // namespace

SvdToXmlConverter::SvdToXmlConverter(const korvane::QuarlinXMLCompilationSettings& settings)
    : m_settings(settings) {}

void SvdToXmlConverter::useSvdText(std::string svd_text) { m_svdText = std::move(svd_text); }

void SvdToXmlConverter::convertToXML(const std::string& top_architecture_file_name,
                                     const std::string& xml_schema_file_name,
                                     korvane::MessageQueue* queue, std::mutex* mutex,
                                     bool RegUpperCase,
                                     std::int32_t ElementChildDescribeBitfiledState) {
    convert(top_architecture_file_name, xml_schema_file_name, false, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState);
}

void SvdToXmlConverter::convertToXMLWithSchemaText(const std::string& top_architecture_file_name,
                                                   std::string_view xml_schema_text,
                                                   korvane::MessageQueue* queue, std::mutex* mutex,
                                                   bool RegUpperCase,
                                                   std::int32_t ElementChildDescribeBitfiledState) {
    convert(top_architecture_file_name, xml_schema_text, true, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState);
}

void SvdToXmlConverter::convertToModelWithSchemaText(const std::string& top_architecture_file_name,
                                                     std::string_view xml_schema_text,
                                                     korvane::MessageQueue* queue,
                                                     std::mutex* mutex, bool RegUpperCase,
                                                     std::int32_t ElementChildDescribeBitfiledState,
                                                     korvane::QuarlinXML& model) {
    convert(top_architecture_file_name, xml_schema_text, true, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState, &model);
}

void SvdToXmlConverter::convertToModel(const std::string& top_architecture_file_name,
                                       const std::string& xml_schema_file_name,
                                       korvane::MessageQueue* queue, std::mutex* mutex,
                                       bool RegUpperCase,
                                       std::int32_t ElementChildDescribeBitfiledState,
                                       korvane::QuarlinXML& model) {
    convert(top_architecture_file_name, xml_schema_file_name, false, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState, &model);
}

void SvdToXmlConverter::convert(const std::string& svdPath, std::string_view schema,
                                bool schemaIsText, korvane::MessageQueue* queue, std::mutex* mutex,
                                bool regUpperCase, std::int32_t labelMode,
                                korvane::QuarlinXML* target) {
    message_queue = queue;
    m_messageQueueMutex = mutex;
    m_XMLs.clear();
    m_XMLsIDs.clear();
    m_XMLsNames.clear();
    m_TopXML.clear();
    m_TopXMLID = std::string();
    const auto cut = svdPath.find_last_of("/\\");
    m_TopXMLFileName = cut == std::string::npos ? svdPath : svdPath.substr(cut + 1);

    korvane::EnsureXmlLibraryReady();
    try {
        // libxml2 would print what no handler catches; the library never prints.
        const QuietLibxmlErrors quiet;
        TopArchitecture architecture(m_settings);
        architecture.m_svdText = std::move(m_svdText);
        m_svdText.reset();
        if (schemaIsText) {
            architecture.LoadArchitectureWithSchemaText(svdPath, schema, queue, mutex);
        } else {
            architecture.LoadArchitecture(svdPath, std::string(schema), queue, mutex);
        }
        if (!architecture.m_Top) {
            throw SvdToXmlConverterException(
                nullptr, std::nullopt,
                "The SVD file '" + svdPath + "' could not be read into the device model.");
        }
        device& top = *architecture.m_Top;
        if (!top.m_peripherals) {
            throw SvdToXmlConverterException(
                nullptr, std::nullopt,
                "The SVD file '" + svdPath + "' has no <peripherals> element.");
        }
        std::vector<Peripheral>& peripherals = top.m_peripherals->m_peripheral;
        std::set<std::string> names;
        for (const Peripheral& peripheral : peripherals) {
            if (!names.insert(peripheral.m_name()).second) {
                throw std::runtime_error("Two peripherals are named '" + peripheral.m_name() +
                                         "'.");
            }
        }

        m_TopXMLID = top.m_name();
        std::vector<korvane::SubSystem> subSystems;
        if (target == nullptr) {
            m_TopXML = WriteTop(top);
        } else {
            // The same progress lines as loading the documents, so logs do not depend on the path.
            korvane::SendMessage("Loading top architecture '" + top.m_name().value_or("") +
                                     "' from intermediate format",
                                 queue, mutex);
            subSystems = Built(top.m_name().value_or(""), [&] {
                TopModelBuilder builder;
                WriteTop(builder, top);
                return builder.Take();
            });
        }

        WriterOptions options;
        options.upperCase = regUpperCase;
        options.labelMode = labelMode;
        options.format = m_settings.bitfieldValuesFormat;
        options.fileName = m_TopXMLFileName;
        options.queue = queue;
        options.mutex = mutex;
        std::string room;
        options.room = &room;
        std::vector<korvane::Module> modules;
        // Derived peripherals and array elements hold their base's registers block itself, so
        // their bodies are equal: the model builds each block's body once and copies it, with
        // the warnings its writing gave.
        struct BuiltBody {
            std::size_t module = 0;
            korvane::MessageQueue warnings;
        };
        std::unordered_map<const Registers*, BuiltBody> bodies;
        for (std::size_t index = 0; index < peripherals.size(); ++index) {
            Peripheral& peripheral = peripherals[index];
            const Registers* block = peripheral.m_registers.get();
            const auto known = target != nullptr && block != nullptr ? bodies.find(block)
                                                                      : bodies.end();
            if (known == bodies.end()) PrepareIPCore(peripheral);
            if (target == nullptr) {
                m_XMLs.push_back(WriteIPCore(peripheral, index, options));
            } else {
                korvane::SendMessage(
                    "Loading module '" + peripheral.m_name() + "' from intermediate format",
                    queue, mutex);
                if (known != bodies.end()) {
                    for (const std::string& warning : known->second.warnings) {
                        korvane::SendMessage(warning, queue, mutex);
                    }
                    korvane::Module module = Built(peripheral.m_name(), [&] {
                        ModuleModelBuilder builder;
                        WriteIPCore(builder, peripheral, index, options, false);
                        return builder.Take();
                    });
                    module.SubModules = modules[known->second.module].SubModules;
                    modules.push_back(std::move(module));
                } else {
                    BuiltBody built;
                    built.module = modules.size();
                    std::mutex warningsMutex;
                    WriterOptions capturing = options;
                    capturing.queue = &built.warnings;
                    capturing.mutex = &warningsMutex;
                    const auto forward = [&] {
                        for (const std::string& warning : built.warnings) {
                            korvane::SendMessage(warning, queue, mutex);
                        }
                    };
                    try {
                        modules.push_back(Built(peripheral.m_name(), [&] {
                            ModuleModelBuilder builder;
                            WriteIPCore(builder, peripheral, index,
                                        queue != nullptr ? capturing : options);
                            return builder.Take();
                        }));
                    } catch (...) {
                        forward();
                        throw;
                    }
                    forward();
                    if (block != nullptr) bodies.emplace(block, std::move(built));
                }
            }
            m_XMLsIDs.push_back("xml" + std::to_string(index));
            m_XMLsNames.push_back(peripherals[index].m_name());
            // Its module or document holds all that is needed of the block: freed now (when no
            // derived peripheral still shares it), its memory serves the modules that follow.
            peripheral.m_registers.reset();
        }
        if (target != nullptr) {
            target->LoadModel(std::move(subSystems), std::move(modules), m_TopXMLID.value_or(""));
        }
    } catch (const SvdToXmlConverterException&) {
        throw;
    } catch (const XmlError& failure) {
        throw SvdToXmlConverterException(std::current_exception(), failure.source, failure.what());
    } catch (const std::bad_alloc&) {
        throw SvdToXmlConverterException(std::current_exception(), std::nullopt,
                                         korvane::kMemoryAllocationFailed);
    } catch (const std::exception& failure) {
        throw SvdToXmlConverterException(std::current_exception(), std::nullopt, failure.what());
    } catch (...) {
        throw SvdToXmlConverterException(std::current_exception(), std::nullopt,
                                         "Unknown failure during the conversion.");
    }
}

}  // namespace tessaly
