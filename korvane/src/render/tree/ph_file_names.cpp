#include "render/tree/ph_file_names.hpp"

#include <map>
#include <set>
#include <variant>

#include "text/name_parts.hpp"
#include "text/text_case.hpp"

namespace korvane {
namespace {

bool isSafeChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

const std::string& shortNameOf(const SubSystemContainer& instance) {
    static const std::string none;
    return instance.ShortName() ? *instance.ShortName() : none;
}

std::string naturalName(const ModuleGroup& group, const ModuleGroup& equalGroup) {
    const std::string& moduleName = equalGroup.module().ShortName
                                        ? *equalGroup.module().ShortName
                                        : shortNameOf(*equalGroup.instances.front());
    return SafeFileName(ToLowerText(NameStem(shortNameOf(*group.instances.front())) +
                                    TrailingNumber(moduleName))) +
           ".ph";
}

// Equal contents may still be written differently: sub-module names and slice offsets are
// part of the body's text, so only bodies that also agree in them may share one PH file.
bool sameLayout(const SubModule& a, const SubModule& b) {
    if (a.Name() != b.Name() || a.Items.size() != b.Items.size()) return false;
    for (std::size_t i = 0; i < a.Items.size(); ++i) {
        const auto* groupA = std::get_if<std::unique_ptr<SubModule>>(&a.Items[i]);
        const auto* groupB = std::get_if<std::unique_ptr<SubModule>>(&b.Items[i]);
        if (groupA && groupB) {
            if (!sameLayout(**groupA, **groupB)) return false;
        } else if (!groupA && !groupB) {
            if (std::get<std::unique_ptr<SubModuleContainer>>(a.Items[i])->mOffset !=
                std::get<std::unique_ptr<SubModuleContainer>>(b.Items[i])->mOffset) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool writesSameBody(const Module& a, const Module& b) {
    if (!a.CompareContents(b)) return false;
    return !a.SubModules || !b.SubModules || sameLayout(*a.SubModules, *b.SubModules);
}

}  // namespace

std::string SafeFileName(std::string_view name) {
    std::string safe;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (isSafeChar(c)) {
            safe += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            safe += '_';  // one per character: UTF-8 continuation bytes add nothing
        }
    }
    const std::size_t firstNonDot = safe.find_first_not_of('.');
    safe.erase(0, firstNonDot == std::string::npos ? safe.size() : firstNonDot);
    // File systems refuse names above 255 bytes; room is left for ".ph" and a "_<n>" suffix.
    if (safe.size() > kMaxSafeFileNameLength) safe.resize(kMaxSafeFileNameLength);
    return safe.empty() ? std::string("unnamed") : safe;
}

std::vector<std::string> PhFileNames::getFileNames(const std::vector<ModuleGroup>& groups) {
    std::set<std::string, std::less<>> natural;
    std::vector<std::string> names;
    names.reserve(groups.size());
    // Module::Compare is equal name stems and equal contents; the stems are taken once here so
    // that large subsystems do not match the stem pattern for every pair of groups.
    // Groups that can be equal share a stem and a content hash; each group is compared only
    // with the earlier ones of its stem and hash, the first equal one (or itself) naming it.
    std::map<std::string, GroupsByHash> byStem;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const ModuleGroup& group = groups[g];
        const Module& module = group.module();
        GroupsByHash& sameStem = byStem[NameStem(module.ShortName.value_or(""))];
        std::size_t equal = g;
        for (std::size_t c : sameStem.Candidates(groups, [&] { return group.contentHash(); })) {
            if (module.CompareContents(groups[c].module())) {
                equal = c;
                break;
            }
        }
        sameStem.Add(groups, g);
        const ModuleGroup& equalGroup = groups[equal];
        names.push_back(naturalName(group, equalGroup));
        natural.insert(names.back());
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Module& module = groups[i].module();
        auto owner = mOwners.find(names[i]);
        if (owner != mOwners.end() && !writesSameBody(*owner->second, module)) {
            // Another body holds this name: find one that is free and no other group's own.
            const std::string stem = names[i].substr(0, names[i].size() - 3);
            for (int k = 2;; ++k) {
                std::string candidate = stem + "_" + std::to_string(k) + ".ph";
                owner = mOwners.find(candidate);
                if (owner != mOwners.end() && writesSameBody(*owner->second, module)) {
                    names[i] = std::move(candidate);
                    break;
                }
                if (owner == mOwners.end() && natural.count(candidate) == 0) {
                    names[i] = std::move(candidate);
                    break;
                }
            }
        }
        mOwners.emplace(names[i], &module);
    }
    return names;
}

}  // namespace korvane
