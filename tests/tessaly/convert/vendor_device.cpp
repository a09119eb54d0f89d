/*
 * Runs the SVD converter on one vendor file and hands the resulting XML documents to a QuarlinXML
 * model. ConvertVendorFile has to succeed first, because LoadConverted reads the documents
 * straight out of that device's converter and passes on the same message queue and mutex. Both
 * turn the library's own exception into a recorded test failure and a null or false result.
 */
#include "vendor_device.hpp"

#include <gtest/gtest.h>

#include "korvane/exception.hpp"
#include "support/shared_svd.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace korvane::test {

std::unique_ptr<ConvertedDevice> ConvertVendorFile(const std::filesystem::path& svd,
                                                   const QuarlinXMLCompilationSettings& settings) {
    auto device = std::make_unique<ConvertedDevice>();
    device->settings = settings;
    const auto xsd = SharedSvdDir() / "CMSIS-SVD.xsd";
    try {
        device->converter.convertToXML(svd.string(), xsd.string(), &device->messages,
                                       &device->mutex, false, 0);
    } catch (const tessaly::SvdToXmlConverterException& e) {
        ADD_FAILURE() << svd.filename() << ": " << e.Message.value_or("(no message)");
        return nullptr;
    }
    return device;
}

bool LoadConverted(ConvertedDevice& device, QuarlinXML& model) {
    const auto& c = device.converter;
    try {
        // The top document's id is optional; "device" takes its place when the conversion set
        // none.
        model.LoadXMLs(c.m_XMLs, c.m_XMLsNames, c.m_TopXML, c.m_TopXMLID.value_or("device"),
                       c.m_ExportNotice, &device.messages, &device.mutex, "perdevice.p");
    } catch (const QuarlinXMLException& e) {
        ADD_FAILURE() << e.Message;
        return false;
    }
    return true;
}

}  // namespace korvane::test
