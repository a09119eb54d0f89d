/*
 * Notes in advance where the written view will differ from the device: named values left out,
 * labels switched to names, access that was forced, and registers cut into several.
 * CheckViewLimits walks the expanded device and gives each register, with a phrase saying where it
 * sits, to CheckRegister, which passes the fields on to CheckField. The device is just read; the
 * results go into the shared finding list. The limits and the slice count come from the writer's
 * own headers, so the notes change along with the writer.
 */
#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "convert/ipcore_writer.hpp"
#include "convert/slice_layout.hpp"
#include "svd/model/access_tables.hpp"

namespace tessaly {

namespace {

// The writer lists values only for fields this narrow, and joins value descriptions only up
// to this length.
constexpr std::uint32_t kWidestListedField = kWidestValueList;
constexpr std::size_t kLongestValueTexts = kLongestValueDescriptions;

// Grouping keys of the notes the check works out itself; the conversion's records use theirs.
enum NoteKind : std::uint32_t { kWideField = 1, kForcedAccess, kSplitRegister, kLongValues };

void CheckField(const Field& field, const std::string& where, FindingList& findings) {
    const FieldBits bits = BitsOf(field);
    // An inverted range gets no note here, and the subtraction below relies on that: msb 3 with
    // lsb 5 would give a width of 4294967295.
    if (bits.lsb > bits.msb) return;
    const std::uint32_t width = bits.msb - bits.lsb + 1;
    std::size_t values = 0;
    // Values are counted over all blocks of the field, but the description length starts at zero
    // for each block, because the writer also chooses its labels block by block.
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        std::size_t texts = 0;
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            if (entry.mSValue) ++values;
            texts += entry.mDescription().size();
        }
        // A wider field gets no value list at all, so its label lengths do not matter and the note
        // on its width below is enough.
        if (width <= kWidestListedField && texts > kLongestValueTexts) {
            findings.Add(rule::kConversionNote, block.m_i_sourceElement, kLongValues,
                         "the value descriptions of field '" + field.m_name() + "' of " + where +
                             " exceed " + std::to_string(kLongestValueTexts) +
                             " characters; the view labels its values by name");
        }
    }
    // A field at 7:0 with three values is noted as 8 bits wide with 3 values left out; without
    // values nothing is lost and no note is made.
    if (width > kWidestListedField && values > 0) {
        findings.Add(rule::kConversionNote, field.m_i_sourceElement, kWideField,
                     "field '" + field.m_name() + "' of " + where + " is " + std::to_string(width) +
                         " bits wide; the view lists named values only " +
                         "for fields of up to 6 bits, so its " + std::to_string(values) +
                         " values are left out");
    }
}

void CheckRegister(const Register& reg, const std::string& where, FindingList& findings) {
    Register::AccessType asRead = Register::AccessType::Unknown;
    // Without an access text asRead stays Unknown, so a hidden or write-only m_e_access then
    // counts as forced.
    if (reg.m_s_access) ReadAccess(*reg.m_s_access, asRead);
    if (reg.m_e_access != asRead && (reg.m_e_access == Register::AccessType::Hidden ||
                                     reg.m_e_access == Register::AccessType::WriteOnly)) {
        findings.Add(
            rule::kConversionNote, reg.m_i_sourceElement, kForcedAccess,
            "the special-registers file forces " + where + " to " +
                (reg.m_e_access == Register::AccessType::Hidden ? "hidden" : "write-only"));
    }
    // Exactly 64 bits still fit one register. The count comes from the layout function that the
    // writer itself uses.
    if (reg.m_i_size > 64) {
        findings.Add(rule::kConversionNote, reg.m_i_sourceElement, kSplitRegister,
                     where + " has " + std::to_string(reg.m_i_size) +
                         " bits; the view shows it as " +
                         std::to_string(LayoutForRegisterSize(reg.m_i_size).count) +
                         " registers of up to 64 bits");
    }
    if (!reg.m_fields) return;
    for (const Field& field : reg.m_fields->m_field) CheckField(field, where, findings);
}

}  // namespace

// The checker passes null here after a load that failed, in which case there is no view to
// describe.
void CheckViewLimits(const device* expanded, FindingList& findings) {
    if (expanded == nullptr || !expanded->m_peripherals) return;
    for (const Peripheral& peripheral : expanded->m_peripherals->m_peripheral) {
        ForEachRegisterList(
            peripheral, [&](const std::vector<Register>& registers, const Cluster* cluster) {
                for (const Register& reg : registers) {
                    CheckRegister(
                        reg,
                        "register '" + RegisterName(reg) + "' of " + ScopeText(peripheral, cluster),
                        findings);
                }
            });
    }
}

}  // namespace tessaly
