// Feeds arbitrary bytes as an SVD file through the converter and loads what it writes back
// into the model, as `korvane convert` then `compile` do; then converts it straight into a
// model, as `korvane build` does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/message_queue.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace {

// The converter reads a path; one file per fuzzing process keeps parallel jobs apart.
const std::string& InputPath() {
    static const std::string path =
        "/tmp/korvane-fuzz-svd-" + std::to_string(static_cast<long>(getpid())) + ".svd";
    return path;
}

bool WriteInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteInput(data, size)) std::abort();
    korvane::QuarlinXMLCompilationSettings settings;
    korvane::MessageQueue queue;
    std::mutex mutex;
    tessaly::SvdToXmlConverter converter(settings);
    try {
        converter.convertToXMLWithSchemaText(InputPath(), tessaly::BuiltinSvdSchema(), &queue,
                                             &mutex, (size & 1) != 0,
                                             static_cast<std::int32_t>(size % 3));
    } catch (const tessaly::SvdToXmlConverterException&) {
        return 0;
    }
    // What the converter writes goes on into the loader. A refusal there is an error the user
    // sees, not a crash; the loader has its own target.
    korvane::QuarlinXML model;
    try {
        model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                       converter.m_TopXMLID.value_or(""), "", &queue, &mutex, "fuzz");
    } catch (const korvane::QuarlinXMLException&) {
    }
    tessaly::SvdToXmlConverter direct(settings);
    korvane::QuarlinXML directModel;
    try {
        direct.convertToModelWithSchemaText(InputPath(), tessaly::BuiltinSvdSchema(), &queue,
                                            &mutex, (size & 1) != 0,
                                            static_cast<std::int32_t>(size % 3), directModel);
    } catch (const tessaly::SvdToXmlConverterException&) {
    } catch (const korvane::QuarlinXMLException&) {
    }
    return 0;
}
