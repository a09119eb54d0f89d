/*
 * Checks that registers described as alternates have a partner. For each peripheral,
 * CheckAlternates first lets CheckAlternateRegisters look up the names given by alternateRegister.
 * It then lays the registers out as byte ranges sorted by address and asks SharesBytes whether
 * those with an alternateGroup overlap another one. Both parts recognise the copies of one array
 * by their common source element.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "svd/stages/array_naming.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

// The bytes a register occupies, `end` exclusive. `place` points into the vector that
// CheckAlternates holds, which must outlive the spans.
struct Span {
    const PlacedRegister* place;
    std::uint64_t begin;
    std::uint64_t end;
};

// Whether another register shares bytes with spans[at]; the spans are sorted by begin and
// none is longer than `longest` bytes.
bool SharesBytes(const std::vector<Span>& spans, std::size_t at, std::uint64_t longest) {
    const Span& self = spans[at];
    // An earlier span that ends too soon does not settle the matter, as a longer one may lie
    // before it. With `longest` 4 and spans 0x0..0x4, 0x1..0x2 and 0x2..0x3, the last misses its
    // neighbour but shares bytes with the first.
    for (std::size_t j = at; j-- > 0 && spans[j].begin + longest > self.begin;) {
        if (spans[j].end > self.begin) return true;
    }
    // Going forward the next span is enough: it has the lowest begin of those that follow.
    return at + 1 < spans.size() && spans[at + 1].begin < self.end;
}

// The register an alternateRegister names: in an array a placeholder stands for the copy's own
// index, as in derivedFrom; empty when the index cannot be made.
std::string AlternateTarget(const Register& reg, std::uint32_t copy) {
    const std::string text(korvane::TrimXmlWhiteSpace(*reg.m_alternateRegister));
    if (reg.m_i_dim == 0 || !HasPlaceholder(text)) return text;
    try {
        const std::vector<std::string> indices = ArrayIndexTexts(reg.m_dimIndex, reg.m_i_dim, "");
        // The remainder keeps the index in range when the count passes dim: with dim 4, copy 5
        // takes index 1.
        return ApplyNamingRule(text, indices[copy % reg.m_i_dim]);
    } catch (const std::exception&) {
        return std::string();
    }
}

// Collects the names of the whole peripheral before the first lookup, so a target may stand later
// in the file or in another cluster.
void CheckAlternateRegisters(const Peripheral& peripheral, FindingList& findings) {
    std::unordered_set<std::string> names;
    for (const PlacedRegister& place : AllRegisters(peripheral)) {
        if (place.reg->m_p_name) names.insert(*place.reg->m_p_name);
    }
    ForEachRegisterList(peripheral, [&](const std::vector<Register>& registers,
                                        const Cluster* cluster) {
        // Copies of one array stand in order; their count so far is the copy's index.
        std::unordered_map<std::uint32_t, std::uint32_t> copies;
        for (const Register& reg : registers) {
            if (!reg.m_alternateRegister) continue;
            // The count rises even when the target turns out empty, or the next copies would get
            // the wrong index.
            const std::string target = AlternateTarget(reg, copies[reg.m_i_sourceElement]++);
            if (target.empty()) continue;
            const std::string where = "alternateRegister '" + target + "' of register '" +
                                      RegisterName(reg) + "' of " + ScopeText(peripheral, cluster);
            // Tested first because the register's own name is among `names` and would pass as
            // known.
            if (reg.m_p_name && target == *reg.m_p_name) {
                findings.Add(rule::kAlternateUnknown, reg.m_i_sourceElement, 0,
                             where + " names the register itself");
            } else if (names.count(target) == 0) {
                findings.Add(
                    rule::kAlternateUnknown, reg.m_i_sourceElement, 0,
                    where + " names no register of peripheral '" + peripheral.m_name() + "'");
            }
        }
    });
}

}  // namespace

void CheckAlternates(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        CheckAlternateRegisters(peripheral, findings);
        const std::vector<PlacedRegister> registers = AllRegisters(peripheral);
        std::vector<Span> spans;
        std::uint64_t longest = 1;
        bool anyGroup = false;
        for (const PlacedRegister& place : registers) {
            anyGroup = anyGroup || place.reg->m_alternateGroup.has_value();
            // A register of size zero still takes one byte; an empty range could not show that it
            // shares an address.
            const std::uint64_t bytes = std::max<std::uint64_t>(RegisterBytes(*place.reg), 1);
            longest = std::max(longest, bytes);
            spans.push_back({&place, place.reg->m_i_offset, place.reg->m_i_offset + bytes});
        }
        if (!anyGroup) continue;
        std::stable_sort(spans.begin(), spans.end(),
                         [](const Span& a, const Span& b) { return a.begin < b.begin; });
        // An array of the group is at fault only when none of its copies shares an address.
        std::unordered_map<std::uint32_t, std::pair<bool, std::size_t>> arrays;
        // Keeps the findings in ascending address order, because the map's own order is
        // unspecified.
        std::vector<std::uint32_t> order;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const Register& reg = *spans[i].place->reg;
            if (!reg.m_alternateGroup) continue;
            const auto [entry, fresh] = arrays.try_emplace(reg.m_i_sourceElement, false, i);
            if (fresh) order.push_back(reg.m_i_sourceElement);
            auto& [shares, first] = entry->second;
            // One copy that shares is enough for the array, and the partner need not belong to the
            // same group or to any.
            shares = shares || SharesBytes(spans, i, longest);
            if (spans[first].place->reg->m_i_offset > reg.m_i_offset) first = i;
        }
        for (const std::uint32_t element : order) {
            const auto& state = arrays.at(element);
            if (state.first) continue;
            const std::size_t i = state.second;
            const Register& reg = *spans[i].place->reg;
            findings.Add(rule::kAlternateUnknown, reg.m_i_sourceElement, 0,
                         "register '" + RegisterName(reg) + "' of alternateGroup '" +
                             std::string(korvane::TrimXmlWhiteSpace(*reg.m_alternateGroup)) +
                             "' shares its address with no other register of " +
                             ScopeText(peripheral, spans[i].place->cluster));
        }
    }
}

}  // namespace tessaly
