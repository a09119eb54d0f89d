#include <variant>

#include "korvane/module.hpp"
#include "model/text_conversions.hpp"
#include "text/name_parts.hpp"
#include "text/condition_terms.hpp"

namespace korvane {

namespace {

bool SameCondition(const std::string& a, const std::string& b) {
    return a == b ||
           sortAndRemoveDuplicatesFromSifCondition(a) == sortAndRemoveDuplicatesFromSifCondition(b);
}

}  // namespace

bool SubModule::CompareWith(const SubModule& other) const {
    if (Items.size() != other.Items.size()) return false;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const bool equal = std::visit(
            [](const auto& mine, const auto& theirs) {
                using Mine = typename std::decay_t<decltype(mine)>::element_type;
                using Theirs = typename std::decay_t<decltype(theirs)>::element_type;
                if constexpr (std::is_same_v<Mine, SubModuleContainer> &&
                              std::is_same_v<Theirs, SubModuleContainer>) {
                    // In a merged model one body stands for another only when its slices
                    // also exist on the same devices; a shared body or PH file would carry
                    // the first one's conditions.
                    return mine->CompareWith(*theirs) &&
                           SameCondition(mine->sifCondition, theirs->sifCondition);
                } else if constexpr (std::is_same_v<Mine, Theirs>) {
                    return mine->CompareWith(*theirs);
                } else {
                    return false;
                }
            },
            Items[i], other.Items[i]);
        if (!equal) return false;
    }
    return true;
}

bool Module::CompareContents(const Module& another) const {
    if (this == &another) return true;
    if (!SubModules || !another.SubModules) return !SubModules && !another.SubModules;
    return SubModules->CompareWith(*another.SubModules);
}

bool Module::Compare(const Module& another) const {
    return NameStem(ShortName.value_or("")) == NameStem(another.ShortName.value_or("")) &&
           CompareContents(another);
}

std::string Module::AddAddresses(std::string_view left, std::string_view right) {
    // Unsigned arithmetic wraps modulo 2^64, which is the intended sum.
    return model::FormatHex(model::ParseHexAfterPrefix(left, "address") +
                            model::ParseHexAfterPrefix(right, "address"));
}

}  // namespace korvane
