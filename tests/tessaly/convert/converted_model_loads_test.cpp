/*
 * Converts each shared vendor SVD file, loads the result into a model and runs the module and IP
 * core validations on it, recording a refusal and moving on to the next file.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/shared_svd.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "vendor_device.hpp"

namespace {

namespace fs = std::filesystem;

// What the converter writes must pass korvane's schemas and validations unchanged.
TEST(ConvertedModel, EveryVendorFileLoadsAndValidates) {
    KORVANE_REQUIRE_SHARED_SVD();
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        SCOPED_TRACE(svd.filename().string());
        const auto device = korvane::test::ConvertVendorFile(svd);
        korvane::QuarlinXML model;
        if (!device || !korvane::test::LoadConverted(*device, model)) continue;
        const auto& converter = device->converter;
        try {
            // Both validations report by throwing, so the first refusal ends the checks for this
            // file.
            for (const korvane::SubSystem& sub : model.mSubSystems) model.ValidateTopModules(sub);
            model.ValidateIPCores();
        } catch (const korvane::QuarlinXMLException& e) {
            ADD_FAILURE() << e.Message;
            continue;
        }
        // Each converted document must give one module; one lost or doubled in loading shows here
        // as a different count.
        EXPECT_EQ(model.mComponents.size(), converter.m_XMLs.size());
        EXPECT_FALSE(model.mSubSystems.empty());
    }
}

}  // namespace
