// A host of both libraries: converts an SVD file in memory, compiles the result into the
// debugger's files and prints the messages the libraries sent on the way.
// Usage: convert_and_compile <chip.svd> <output directory>
#include <exception>
#include <iostream>
#include <korvane/korvane.hpp>
#include <mutex>
#include <string>
#include <tessaly/builtin_schema.hpp>
#include <tessaly/svd_to_xml_converter.hpp>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <chip.svd> <output directory>\n";
        return 2;
    }
    // One settings object for both steps; it must outlive the converter.
    korvane::QuarlinXMLCompilationSettings settings;
    settings.outputPath = argv[2];
    settings.outputQuarlinname = "perchip.per";
    settings.outputPFilename = "perchip.p";
    settings.outputPhDirectory = "ph";

    // Progress and warning lines arrive here; another thread could read them meanwhile.
    korvane::MessageQueue messages;
    std::mutex mutex;
    int status = 0;
    try {
        // SVD file to intermediate XML texts, validated with the library's own SVD schema.
        tessaly::SvdToXmlConverter converter(settings);
        converter.convertToXMLWithSchemaText(argv[1], tessaly::BuiltinSvdSchema(), &messages,
                                             &mutex, /*RegUpperCase=*/false,
                                             /*ElementChildDescribeBitfiledState=*/0);
        // Texts to the device model, then to perchip.per, menchip.men, perchip.p, menchip.m
        // and the PH files in the output directory.
        korvane::QuarlinXML model;
        model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                       converter.m_TopXMLID.value_or("chip"), converter.m_ExportNotice, &messages,
                       &mutex, settings.outputPFilename);
        model.compileAndWrite(settings, &messages, &mutex, "convert_and_compile");
    } catch (const std::exception& e) {
        // Both libraries' exceptions give their user-facing Message as what().
        std::cerr << "error: " << e.what() << "\n";
        status = 1;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& line : messages) std::cout << line << "\n";
    return status;
}
