/*
 * Builds models and settings for the driver tests. Loading reads the same Top document twice: a
 * first model without modules serves to gather the id, ShortName and LongName of the instances,
 * nested ones included; then a module text is made from a template body for each distinct triple,
 * and a second, fresh model is loaded with these texts. Both passes get a fixed clock, so the time
 * handed to the model is the same in each run.
 */
#include "driver_fixture.hpp"

#include <ctime>
#include <set>
#include <tuple>
#include <variant>

#include "support/golden.hpp"

namespace korvane::test {
namespace {

std::tm FixedClock() {
    std::tm time{};
    // The tm fields count years from 1900 and months from 0.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 1;
    time.tm_mday = 3;
    time.tm_hour = 7;
    time.tm_min = 5;
    time.tm_sec = 9;
    return time;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. from must not be empty.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

using Names = std::tuple<std::string, std::string, std::string>;  // id, ShortName, LongName

void collect(const SubSystem& sub, std::set<Names>& names) {
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            collect(**nested, names);
            continue;
        }
        const SubSystemContainer& c = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        // Equal triples fall together in the set, so several instances with the same id and names
        // lead to one module. An absent value counts as empty text.
        names.emplace(c.id.value_or(""), c.ShortName().value_or(""), c.LongName().value_or(""));
    }
}

}  // namespace

std::unique_ptr<QuarlinXML> LoadDriverModel(const std::filesystem::path& topXml,
                                            const std::map<std::string, std::string>& bodies) {
    return LoadDriverModelFromText(ReadFile(TestPath(topXml)), bodies);
}

std::unique_ptr<QuarlinXML> LoadDriverModelFromText(
    const std::string& top, const std::map<std::string, std::string>& bodies,
    const std::string& device) {
    auto model = std::make_unique<QuarlinXML>();
    model->LoadXMLs({}, {}, top, device, "", nullptr, nullptr, "perdemo.p", FixedClock());
    std::set<Names> names;
    for (const SubSystem& sub : model->mSubSystems) collect(sub, names);

    std::vector<std::string> xmls, xmlNames;
    for (const auto& [id, shortName, longName] : names) {
        const auto body = bodies.find(id);
        std::string text = ReadFile(
            TestPath("data/driver/" + (body == bodies.end() ? "serial" : body->second) + ".xml"));
        // Matching whole elements leaves the word template alone elsewhere in the body. The names
        // go in unescaped, so they must be valid as XML text.
        replaceAll(text, "<id>template</id>", "<id>" + id + "</id>");
        replaceAll(text, "<ShortName>template</ShortName>",
                   "<ShortName>" + shortName + "</ShortName>");
        replaceAll(text, "<LongName>template</LongName>", "<LongName>" + longName + "</LongName>");
        xmls.push_back(std::move(text));
        xmlNames.push_back(id);
    }
    model = std::make_unique<QuarlinXML>();
    model->LoadXMLs(xmls, xmlNames, top, device, "", nullptr, nullptr, "perdemo.p", FixedClock());
    return model;
}

QuarlinXMLCompilationSettings DriverSettings(const std::filesystem::path& outputDir) {
    QuarlinXMLCompilationSettings settings;
    settings.outputPath = outputDir.string();
    settings.outputQuarlinname = "perdemo.per";
    settings.outputPFilename = "perdemo.p";
    settings.outputPhDirectory = "ph";
    return settings;
}

SubSystemContainer* FindInstance(SubSystem& sub, const std::string& name, int occurrence) {
    for (SubSystemItem& item : sub.Items) {
        auto* instance = std::get_if<std::unique_ptr<SubSystemContainer>>(&item);
        // The counter drops just on a name match, thanks to the order of the tests: occurrence 1
        // skips the first match and returns the second. Nested subsystems are not searched, and
        // sub keeps ownership of the result.
        if (instance != nullptr && (*instance)->ShortName() == name && occurrence-- == 0) {
            return instance->get();
        }
    }
    return nullptr;
}

}  // namespace korvane::test
