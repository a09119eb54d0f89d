/*
 * Sends a device's peripherals to a sink as a tree of subsystems and modules. A first pass
 * collects the distinct group names in order of appearance; then the whole peripheral list is
 * walked once per group, which keeps the document order inside each group. The overload that
 * returns a string runs the same code into a text writer.
 */
#include "convert/top_writer.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "convert/xml_text_writer.hpp"

namespace tessaly {
namespace {

// The index is the position in the full peripheral list, so ids stay unique across groups. With
// groups A, B, A the modules come out as xml0 and xml2 under A, then xml1 under B.
void WriteModule(DocumentSink& xml, const Peripheral& peripheral, std::size_t index) {
    xml.StartElement("Module");
    xml.Attribute("id", "xml" + std::to_string(index));
    xml.Attribute("base", peripheral.m_baseaddr());
    xml.Element("ShortName", peripheral.m_name());
    xml.Element("LongName", OrEmpty(peripheral.m_description()));
    xml.EndElement();
}

}  // namespace

void WriteTop(DocumentSink& xml, const device& top) {
    // The device must have a peripherals block, as the pointer is followed without a test.
    const std::vector<Peripheral>& peripherals = top.m_peripherals->m_peripheral;
    std::vector<std::optional<std::string>> groups;
    for (const Peripheral& peripheral : peripherals) {
        // An absent and an empty group name compare as different, so they take separate passes
        // below, both treated as ungrouped.
        if (std::find(groups.begin(), groups.end(), peripheral.m_groupName()) == groups.end()) {
            groups.push_back(peripheral.m_groupName());
        }
    }

    xml.StartElement("Top");
    xml.Attribute("Name", OrEmpty(top.m_name()));
    // Must come before the first child, while the start tag of Top can still take attributes.
    xml.SchemaNamespaces();
    for (const std::optional<std::string>& group : groups) {
        const bool ungrouped = !group || group->empty();
        if (!ungrouped) {
            xml.StartElement("SubSystem");
            xml.Attribute("Name", OrEmpty(group));
        }
        for (std::size_t index = 0; index < peripherals.size(); ++index) {
            const Peripheral& peripheral = peripherals[index];
            if (peripheral.m_groupName() != group) continue;
            if (ungrouped) {
                xml.StartElement("SubSystem");
                xml.Attribute("Name", peripheral.m_name());
            }
            WriteModule(xml, peripheral, index);
            if (ungrouped) xml.EndElement();
        }
        if (!ungrouped) xml.EndElement();
    }
    xml.EndElement();
}

std::string WriteTop(const device& top) {
    XmlTextWriter xml;
    WriteTop(xml, top);
    return xml.Finish();
}

}  // namespace tessaly
