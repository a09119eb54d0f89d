#include <cstdint>
#include <optional>
#include <variant>

#include "render/body/bracketed_name.hpp"
#include "render/body/repeat_offsets.hpp"
#include "korvane/module.hpp"
#include "text/name_parts.hpp"

namespace korvane {

namespace {

// Runs are written with the debugger's repeat command, which numbers members 0, 1, 2 ... and
// needs an address for each; the 20000 cap keeps one block within what it accepts.
constexpr std::size_t kMaxRunMembers = 20000;

// The address a member is placed at: the offset of its first slice, found as its first item
// or as the first item of its first item.
std::optional<std::uint64_t> MemberAddress(const SubModule& member) {
    if (member.Items.empty()) return std::nullopt;
    const SubModuleItem& first = member.Items.front();
    if (const auto* slice = std::get_if<std::unique_ptr<SubModuleContainer>>(&first)) {
        return (*slice)->mOffset;
    }
    const SubModule& inner = *std::get<std::unique_ptr<SubModule>>(first);
    if (inner.Items.empty()) return std::nullopt;
    if (const auto* slice =
            std::get_if<std::unique_ptr<SubModuleContainer>>(&inner.Items.front())) {
        return (*slice)->mOffset;
    }
    return std::nullopt;
}

struct OpenRun {
    SubModuleRun run;
    std::vector<std::uint64_t> addresses;
};

// A member belongs to an open run only when the repeat command can place it: at the start
// address plus its position times the step to the second member.
bool FitsSpacing(const OpenRun& open, std::uint64_t address) {
    const std::uint64_t start = open.addresses.front();
    if (address < start) return false;
    if (open.addresses.size() < 2) return true;
    const std::uint64_t step = open.addresses[1] - start;
    const std::uint64_t position = open.addresses.size();
    if (step != 0 && (address - start) / step != position) return false;
    return address - start == step * position;
}

// Whether `member`, placed `distance` bytes after `first`, has the body the repeat block
// writes for it: the first member's items, conditions and layout, moved by `distance`.
bool SameLayout(const SubModule& first, const SubModule& member, std::uint64_t distance) {
    if (first.Items.size() != member.Items.size()) return false;
    for (std::size_t i = 0; i < first.Items.size(); ++i) {
        const auto* a = std::get_if<std::unique_ptr<SubModuleContainer>>(&first.Items[i]);
        const auto* b = std::get_if<std::unique_ptr<SubModuleContainer>>(&member.Items[i]);
        if ((a == nullptr) != (b == nullptr)) return false;
        if (a != nullptr) {
            if (!(*a)->CompareWith(**b) || (*a)->sifCondition != (*b)->sifCondition ||
                (*b)->mOffset - (*a)->mOffset != distance) {
                return false;
            }
            continue;
        }
        const SubModule& x = *std::get<std::unique_ptr<SubModule>>(first.Items[i]);
        const SubModule& y = *std::get<std::unique_ptr<SubModule>>(member.Items[i]);
        if (x.Name() != y.Name() || !SameLayout(x, y, distance)) return false;
    }
    return true;
}

}  // namespace

std::vector<SubModuleRun> Module::setRepeatableInModules(const SubModule& slices) {
    std::vector<SubModuleRun> runs;
    std::optional<OpenRun> current;
    std::optional<std::string> previousStem;  // set from the first bracketed child on

    const auto close = [&] {
        if (current && current->run.members.size() >= 2) runs.push_back(std::move(current->run));
        current.reset();
    };

    for (const SubModuleItem& item : slices.Items) {
        const auto* child = std::get_if<std::unique_ptr<SubModule>>(&item);
        if (child == nullptr) continue;
        const SubModule& member = **child;
        const std::string name = member.Name().value_or("");
        const std::string stem = NameStem(name);
        const std::optional<std::string> index = BracketedIndex(name);
        if (index) {
            const std::optional<std::uint64_t> address = MemberAddress(member);
            if (current && (current->run.members.size() >= kMaxRunMembers || previousStem != stem ||
                            !address || !FitsSpacing(*current, *address) ||
                            !SameLayout(*current->run.members.front(), member,
                                        *address - current->addresses.front()))) {
                close();
            }
            if (address) {
                if (!current) current = OpenRun{SubModuleRun{stem, {}, {}, {}}, {}};
                current->run.members.push_back(&member);
                current->run.indexes.push_back(*index);
                current->run.offsets.push_back(RepeatOffsetText(
                    *address, current->addresses.empty() ? *address : current->addresses.front()));
                current->addresses.push_back(*address);
            }
            previousStem = stem;
        } else if (previousStem) {
            if (*previousStem != stem) close();
            previousStem = stem;
        }
    }
    close();
    return runs;
}

}  // namespace korvane
