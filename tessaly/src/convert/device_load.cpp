/*
 * Loads an SVD file or a given text through TopArchitecture and returns it after checking that a
 * device was bound, that it has peripherals and that their names differ.
 */
#include "convert/device_load.hpp"

#include <set>
#include <stdexcept>

#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {

std::unique_ptr<TopArchitecture> LoadDevice(const korvane::QuarlinXMLCompilationSettings& settings,
                                            const std::string& svdPath,
                                            std::optional<std::string> svdText,
                                            std::string_view schema, bool schemaIsText,
                                            korvane::MessageQueue* queue, std::mutex* mutex) {
    auto architecture = std::make_unique<TopArchitecture>(settings);
    // Set before the load, which is the step that reads it.
    architecture->m_svdText = std::move(svdText);
    if (schemaIsText) {
        architecture->LoadArchitectureWithSchemaText(svdPath, schema, queue, mutex);
    } else {
        architecture->LoadArchitecture(svdPath, std::string(schema), queue, mutex);
    }
    if (!architecture->m_Top) {
        throw SvdToXmlConverterException(
            nullptr, std::nullopt,
            "The SVD file '" + svdPath + "' could not be read into the device model.");
    }
    const device& top = *architecture->m_Top;
    // Has to precede the loop below, which dereferences m_peripherals.
    if (!top.m_peripherals) {
        throw SvdToXmlConverterException(
            nullptr, std::nullopt, "The SVD file '" + svdPath + "' has no <peripherals> element.");
    }
    std::set<std::string> names;
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        // insert reports false for a name already in the set, so the second of two peripherals
        // named UART0 stops the load. This is a std::runtime_error, unlike the two checks above.
        if (!names.insert(peripheral.m_name()).second) {
            throw std::runtime_error("Two peripherals are named '" + peripheral.m_name() + "'.");
        }
    }
    return architecture;
}

}  // namespace tessaly
