/*
 * Looks for enumerated values that don't fit their field, values named twice and blocks that share
 * a usage. CheckEnumeratedValues walks the register lists of the expanded device and gives each
 * field to CheckField, which compares usages across the field's blocks and values within one
 * block. Repeats are recognised with maps that keep the first holder, to which the finding then
 * refers.
 */
#include <map>
#include <set>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "svd/model/number_parsing.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

// Digits a don't-care pattern needs, leading zeros aside.
std::size_t PatternWidth(const std::string& pattern) {
    // "0010" needs 2 digits, and a pattern of zeros alone needs none and fits any field. A
    // don't-care digit counts like any other from the first non-zero place on.
    const auto first = pattern.find_first_not_of('0');
    return first == std::string::npos ? 0 : pattern.size() - first;
}

// A block without usage gets "read-write", so it clashes with a block that states this outright.
// Trimming keeps surrounding white space from making two usages look different.
std::string Usage(const EnumeratedValues& block) {
    return block.m_usage ? std::string(korvane::TrimXmlWhiteSpace(*block.m_usage)) : "read-write";
}

void CheckField(const Field& field, const std::string& where, FindingList& findings) {
    const FieldBits bits = BitsOf(field);
    // Keeps the unsigned width below from wrapping; past this point it is at least 1.
    if (bits.lsb > bits.msb) return;
    const std::uint32_t width = bits.msb - bits.lsb + 1;
    const auto fieldText = [&] { return "field '" + field.m_name() + "' of " + where; };
    std::map<std::string, const EnumeratedValues*> usages;
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        const auto [seen, fresh] = usages.emplace(Usage(block), &block);
        // Blocks that share a source element are a single block in the file, so they are not
        // reported against each other.
        if (!fresh && seen->second->m_i_sourceElement != block.m_i_sourceElement) {
            findings.Add(rule::kValueUsageRepeated, block.m_i_sourceElement,
                         seen->second->m_i_sourceElement,
                         "a second enumeratedValues block with usage '" + seen->first + "' in " +
                             fieldText());
        }
        // Starts afresh for each block, so the same value in a read block and in a write block is
        // no repeat.
        std::map<std::string, const EnumeratedValue*> values;
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            if (!entry.mSValue) continue;
            const bool pattern = entry.CheckDontCareBits();
            // A plain value fits if nothing remains after shifting out the field's bits: in 3
            // bits, 7 leaves 0 and fits, while 8 leaves 1 and doesn't. The test of `width` comes
            // first because shifting a 32-bit number by 32 or more is undefined.
            const bool tooWide = pattern ? PatternWidth(*entry.mSValue) > width
                                         : width < 32 && (entry.mIValue >> width) != 0;
            if (tooWide) {
                findings.Add(rule::kValueTooWide, entry.mISourceElement, field.m_i_sourceElement,
                             "value " + (pattern ? "#" + *entry.mSValue : *entry.mSValue) + " ('" +
                                 entry.mName() + "') does not fit the " + std::to_string(width) +
                                 " bits of " + fieldText());
            }
            // Done for values that are too wide as well, so one entry can have both findings. The
            // map keeps the first entry, and a third use of a value is again reported against that
            // one.
            const auto [earlier, first] = values.emplace(*entry.mSValue, &entry);
            if (!first && earlier->second->mISourceElement != entry.mISourceElement) {
                findings.Add(
                    rule::kValueRepeated, entry.mISourceElement, earlier->second->mISourceElement,
                    "value " + *entry.mSValue + " is named '" + entry.mName() + "' and, before, '" +
                        earlier->second->mName() + "' in " + fieldText());
            }
        }
    }
}

}  // namespace

void CheckEnumeratedValues(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        ForEachRegisterList(
            peripheral, [&](const std::vector<Register>& registers, const Cluster* cluster) {
                for (const Register& reg : registers) {
                    if (!reg.m_fields) continue;
                    const std::string where =
                        "register '" + RegisterName(reg) + "' of " + ScopeText(peripheral, cluster);
                    for (const Field& field : reg.m_fields->m_field)
                        CheckField(field, where, findings);
                }
            });
    }
}

}  // namespace tessaly
