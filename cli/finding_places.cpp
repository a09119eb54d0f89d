#include "finding_places.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

namespace korvane::cli {
namespace {

struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool Named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string NameOf(const xmlNode* element) {
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (!Named(child, "name")) continue;
        xmlChar* text = xmlNodeGetContent(child);
        std::string name = text == nullptr ? "" : reinterpret_cast<const char*>(text);
        xmlFree(text);
        const auto first = name.find_first_not_of(" \t\r\n");
        const auto last = name.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? "" : name.substr(first, last - first + 1);
    }
    return "";
}

void Walk(const xmlNode* node, std::vector<std::string> path,
          std::unordered_map<std::uint32_t, std::vector<std::string>>& paths) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        std::vector<std::string> here = path;
        // Positions follow the nesting peripheral, register, field; a name keeps its place.
        if (Named(node, "peripheral")) {
            here = {NameOf(node)};
        } else if (Named(node, "register") && !here.empty()) {
            here.resize(1);
            here.push_back(NameOf(node));
        } else if (Named(node, "field") && here.size() >= 2) {
            here.resize(2);
            here.push_back(NameOf(node));
        }
        const long line = xmlGetLineNo(node);
        if (line > 0) paths.try_emplace(static_cast<std::uint32_t>(line), here);
        Walk(node->children, here, paths);
    }
}

}  // namespace

FindingPlaces::FindingPlaces(const std::string& svdPath) {
    // Undefined entities and schema faults are the check's to report; no network, no entity
    // expansion.
    const int options = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR |
                        XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES | XML_PARSE_HUGE;
    const std::unique_ptr<xmlDoc, DocumentFree> doc(xmlReadFile(svdPath.c_str(), nullptr, options));
    if (doc == nullptr) return;
    Walk(xmlDocGetRootElement(doc.get()), {}, mPaths);
}

std::vector<std::string> FindingPlaces::PathAt(std::uint32_t line) const {
    const auto found = mPaths.find(line);
    return found == mPaths.end() ? std::vector<std::string>() : found->second;
}

}  // namespace korvane::cli
