#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace tessaly::patch {

struct PatchNode;
struct PatchEntry;

/// A patch that cannot be read or applied; the text names the file, the line and the rule.
class PatchFailure : public std::runtime_error {
public:
    explicit PatchFailure(const std::string& text) : std::runtime_error(text) {}
};

/// Where a rule stands: its patch file, the line of its key, and the keys that lead to it.
struct RulePlace {
    std::shared_ptr<const std::string> file;
    int line = 0;
    std::string rule;

    /// The place of `entry`, a rule inside this one.
    RulePlace Inner(const PatchEntry& entry) const;
    /// This rule at the line of one of its items.
    RulePlace At(const PatchNode& item) const;
};

/// The place of a top-level entry.
RulePlace PlaceOf(const PatchEntry& entry);

/// Throws "FILE:LINE: rule 'RULE': WHAT".
[[noreturn]] void Fail(const RulePlace& place, const std::string& what);

/// Throws "FILE:LINE: rule 'RULE': WHAT" for a list's item or a map's value at its own line.
[[noreturn]] void FailAt(const PatchNode& at, int line, const std::string& rule,
                         const std::string& what);

}  // namespace tessaly::patch
