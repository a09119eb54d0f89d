/*
 * Builds the text key that links instances to modules. Both overloads pass through the three-part
 * ModuleKey, so part order and encoding cannot drift apart between the two sides of a lookup.
 */
#include "model/module_key.hpp"

namespace korvane::model {
namespace {

void AppendKeyPart(std::string& key, const std::optional<std::string>& text) {
    if (!text) {
        key += '-';
        return;
    }
    // "ab", absent and "c" give "2:ab-1:c"; an empty text gives "0:".
    key += std::to_string(text->size());
    key += ':';
    key += *text;
}

}  // namespace

std::string ModuleKey(const std::optional<std::string>& shortName,
                      const std::optional<std::string>& longName,
                      const std::optional<std::string>& id) {
    std::string key;
    AppendKeyPart(key, shortName);
    AppendKeyPart(key, longName);
    AppendKeyPart(key, id);
    return key;
}

std::string ModuleKey(const Module& module) {
    return ModuleKey(module.ShortName, module.LongName, module.id);
}

std::string ModuleKey(const SubSystemContainer& instance) {
    return ModuleKey(instance.ShortName(), instance.LongName(), instance.id);
}

}  // namespace korvane::model
