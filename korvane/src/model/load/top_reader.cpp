/*
 * Turns a validated tree into nested SubSystem values by recursive descent: ReadTop checks the
 * root, ReadSubSystem handles one level and calls itself for nested ones, and ReadInstance fills
 * the leaves. Elements with names not asked for are skipped without an error.
 */
#include "model/load/top_reader.hpp"

#include "korvane/exception.hpp"
#include "model/load/dom_access.hpp"

namespace korvane::model {

namespace {

SubSystemContainer ReadInstance(xmlNodePtr node) {
    SubSystemContainer instance;
    instance.id = Attribute(node, "id");
    instance.base = Attribute(node, "base");
    for (xmlNodePtr child : ElementChildren(node)) {
        if (Named(child, "ShortName")) {
            instance.setShortName(TextOf(child));
        } else if (Named(child, "LongName")) {
            instance.setLongName(TextOf(child));
        }
    }
    return instance;
}

SubSystem ReadSubSystem(xmlNodePtr node) {
    SubSystem sub;
    sub.setName(Attribute(node, "Name"));
    // Instances and nested subsystems share one Items list in document order, and merging later
    // pairs items by that order, so they must not be collected separately.
    for (xmlNodePtr child : ElementChildren(node)) {
        if (Named(child, "Module")) {
            sub.Items.emplace_back(std::make_unique<SubSystemContainer>(ReadInstance(child)));
        } else if (Named(child, "SubSystem")) {
            sub.Items.emplace_back(std::make_unique<SubSystem>(ReadSubSystem(child)));
        }
    }
    return sub;
}

}  // namespace

std::vector<SubSystem> ReadTop(xmlDocPtr doc) {
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // The null test comes first because a document without a root has no name to compare. A root
    // called "Module" gives "root element 'Module' is not 'Top'".
    if (root == nullptr || !Named(root, "Top")) {
        const std::string found = root != nullptr ? reinterpret_cast<const char*>(root->name) : "";
        throw QuarlinXMLException("root element '" + found + "' is not 'Top'");
    }
    std::vector<SubSystem> subSystems;
    for (xmlNodePtr child : ElementChildren(root)) {
        if (Named(child, "SubSystem")) subSystems.push_back(ReadSubSystem(child));
    }
    return subSystems;
}

}  // namespace korvane::model
