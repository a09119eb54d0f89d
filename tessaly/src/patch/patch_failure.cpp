/*
 * Tracks where a rule stands and turns that place into the text of a PatchFailure.
 */
#include "patch/patch_failure.hpp"

#include "patch/patch_node.hpp"

namespace tessaly::patch {

// The value's own file wins, so an entry merged from an included file is reported there. Keys are
// joined with slashes, as in "TIM1/CR1".
RulePlace RulePlace::Inner(const PatchEntry& entry) const {
    return {entry.value.file ? entry.value.file : file, entry.line,
            rule.empty() ? entry.key : rule + "/" + entry.key};
}

RulePlace RulePlace::At(const PatchNode& item) const {
    // A line of 0 means unknown and falls back to the rule's.
    return {item.file ? item.file : file, item.line > 0 ? item.line : line, rule};
}

RulePlace PlaceOf(const PatchEntry& entry) { return RulePlace{}.Inner(entry); }

void Fail(const RulePlace& place, const std::string& what) {
    const std::string file = place.file ? *place.file : std::string("patch");
    throw PatchFailure(file + ":" + std::to_string(place.line) + ": rule '" + place.rule +
                       "': " + what);
}

void FailAt(const PatchNode& at, int line, const std::string& rule, const std::string& what) {
    Fail(RulePlace{at.file, line, rule}, what);
}

}  // namespace tessaly::patch
