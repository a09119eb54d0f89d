#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/shared_svd.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace {

namespace fs = std::filesystem;

// What the converter writes must pass korvane's schemas and validations unchanged.
TEST(ConvertedModel, EveryVendorFileLoadsAndValidates) {
    KORVANE_REQUIRE_SHARED_SVD();
    const fs::path xsd = korvane::test::SharedSvdDir() / "CMSIS-SVD.xsd";
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        SCOPED_TRACE(svd.filename().string());
        korvane::QuarlinXMLCompilationSettings settings;
        tessaly::SvdToXmlConverter converter(settings);
        korvane::MessageQueue queue;
        std::mutex mutex;
        try {
            converter.convertToXML(svd.string(), xsd.string(), &queue, &mutex, false, 0);
        } catch (const tessaly::SvdToXmlConverterException& e) {
            ADD_FAILURE() << e.Message.value_or("(no message)");
            continue;
        }
        korvane::QuarlinXML model;
        try {
            model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                           converter.m_TopXMLID.value_or("device"), converter.m_ExportNotice,
                           &queue, &mutex, "perdevice.p");
            for (const korvane::SubSystem& sub : model.mSubSystems) model.ValidateTopModules(sub);
            model.ValidateIPCores();
        } catch (const korvane::QuarlinXMLException& e) {
            ADD_FAILURE() << e.Message;
            continue;
        }
        EXPECT_EQ(model.mComponents.size(), converter.m_XMLs.size());
        EXPECT_FALSE(model.mSubSystems.empty());
    }
}

}  // namespace
