#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"

namespace korvane::test {

/// A model loaded from a case's `top.xml`; every instance gets a module of its own names whose
/// body is the fixture named by `bodies` for its id ("serial" when not listed).
std::unique_ptr<QuarlinXML> LoadDriverModel(const std::filesystem::path& topXml,
                                            const std::map<std::string, std::string>& bodies = {});

/// As LoadDriverModel, from the text of the `Top` document.
std::unique_ptr<QuarlinXML> LoadDriverModelFromText(
    const std::string& top, const std::map<std::string, std::string>& bodies = {},
    const std::string& device = "DEMO");

/// The settings of the worked examples: both file kinds, «perdemo.per», «perdemo.p», PH
/// directory «ph», all below `outputDir`.
QuarlinXMLCompilationSettings DriverSettings(const std::filesystem::path& outputDir);

/// The first subsystem item of `sub` that is an instance with ShortName `name`, in document
/// order; null when there is none.
SubSystemContainer* FindInstance(SubSystem& sub, const std::string& name, int occurrence = 0);

}  // namespace korvane::test
