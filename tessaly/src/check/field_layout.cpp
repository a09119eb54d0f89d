/*
 * Walks the register lists of each peripheral and reports fields whose access, position or overlap
 * does not fit their register. Control runs from CheckFieldLayout through ForEachRegisterList,
 * which hands over each list with a cluster pointer, into CheckRegister. There a first pass checks
 * each field by itself and collects those with a usable bit range, and a second pass over the
 * sorted ranges compares fields with each other. Nothing is carried from one register to the next;
 * results leave only through the FindingList.
 */
#include <algorithm>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

namespace {

std::string BitsText(const FieldBits& bits) {
    return "[" + std::to_string(bits.msb) + ":" + std::to_string(bits.lsb) + "]";
}

// A write-only field over a read-only one is how a register says that writes and reads mean
// different bits.
bool ReadAndWriteHalves(const AccessWays& a, const AccessWays& b) {
    // Both tests require known, so an access without that flag never counts as a half and cannot
    // excuse an overlap.
    const auto readOnly = [](const AccessWays& w) { return w.known && w.read && !w.write; };
    const auto writeOnly = [](const AccessWays& w) { return w.known && w.write && !w.read; };
    return (readOnly(a) && writeOnly(b)) || (readOnly(b) && writeOnly(a));
}

void CheckAccess(const Field& field, const Register& reg, const std::string& where,
                 FindingList& findings) {
    // A field that states no access of its own has nothing that could contradict the register.
    if (!field.m_s_access) return;
    const AccessWays own = AccessOf(field.m_s_access);
    const AccessWays outer = AccessOf(reg.m_s_access);
    if (!own.known || !outer.known) return;
    const char* clash = nullptr;
    // A read-write field in a read-only register has own.write set and outer.write clear, so this
    // line picks the text; the next one leaves it, since both can be read.
    if (own.write && !outer.write) clash = "is writable, but its register is read-only";
    if (own.read && !outer.read) clash = "is readable, but its register is write-only";
    if (clash == nullptr) return;
    findings.Add(rule::kFieldAccessContradiction, field.m_i_sourceElement, 0,
                 "field '" + field.m_name() + "' of " + where + " " + clash + " (field '" +
                     *field.m_s_access + "', register '" + *reg.m_s_access + "')");
}

void CheckRegister(const Register& reg, const Peripheral& peripheral, const Cluster* cluster,
                   FindingList& findings) {
    if (!reg.m_fields) return;
    const std::string where =
        "register '" + RegisterName(reg) + "' of " + ScopeText(peripheral, cluster);
    // The pointer leads into reg.m_fields, so the list must not change while placed is in use.
    struct Placed {
        const Field* field;
        FieldBits bits;
    };
    std::vector<Placed> placed;
    placed.reserve(reg.m_fields->m_field.size());
    for (const Field& field : reg.m_fields->m_field) {
        CheckAccess(field, reg, where, findings);
        const FieldBits bits = BitsOf(field);
        // The conversion reads ends given the wrong way round as the bits between them.
        if (field.m_b_endsReversed) {
            // Ends written as lsb 7 and msb 4 arrive here as bits.lsb 4 and bits.msb 7, so the
            // message swaps them back to show what was written. The field then goes through the
            // remaining tests with the straightened range.
            findings.Add(rule::kFieldRangeInverted, field.m_i_sourceElement, 0,
                         "field '" + field.m_name() + "' of " + where + " has lsb " +
                             std::to_string(bits.msb) + " above msb " + std::to_string(bits.lsb) +
                             "; the conversion reads it as bits " + std::to_string(bits.lsb) +
                             " to " + std::to_string(bits.msb));
        }
        // A range that is still inverted covers no bits, so it is reported and kept out of the
        // overlap comparison.
        if (bits.lsb > bits.msb) {
            findings.Add(rule::kFieldRangeInverted, field.m_i_sourceElement, 0,
                         "field '" + field.m_name() + "' of " + where + " has lsb " +
                             std::to_string(bits.lsb) + " above msb " + std::to_string(bits.msb) +
                             "; the conversion stops at it");
            continue;
        }
        // msb is inclusive: in a 32-bit register bit 31 fits and bit 32 is reported. A size of 0
        // sets no limit. A field beyond the end is still placed and can overlap others.
        if (reg.m_i_size != 0 && bits.msb >= reg.m_i_size) {
            findings.Add(rule::kFieldOutsideRegister, field.m_i_sourceElement, 0,
                         "field '" + field.m_name() + "' " + BitsText(bits) + " lies beyond the " +
                             std::to_string(reg.m_i_size) + " bits of " + where);
        }
        placed.push_back({&field, bits});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.bits.lsb < b.bits.lsb; });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // The sort by lsb lets the inner loop stop at the first field that starts above this one's
        // msb, since those after it start no lower. With [7:0], [3:2] and [9:8], the first meets
        // the second (2 <= 7) and stops at the third (8 > 7).
        for (std::size_t j = i + 1; j < placed.size() && placed[j].bits.lsb <= placed[i].bits.msb;
             ++j) {
            const Field& a = *placed[i].field;
            const Field& b = *placed[j].field;
            // Elements of one field array that overlap are the array's fault.
            if (a.m_i_sourceElement == b.m_i_sourceElement) continue;
            if (ReadAndWriteHalves(FieldAccess(a, reg), FieldAccess(b, reg))) continue;
            // Sorting by bits loses document order, so the pair is put back in order of element
            // number. The finding stands at the higher number, and the same two elements give the
            // same key whichever starts lower.
            const bool aFirst = a.m_i_sourceElement < b.m_i_sourceElement;
            const Placed& later = aFirst ? placed[j] : placed[i];
            const Placed& earlier = aFirst ? placed[i] : placed[j];
            findings.Add(rule::kFieldOverlap, later.field->m_i_sourceElement,
                         earlier.field->m_i_sourceElement,
                         "field '" + later.field->m_name() + "' " + BitsText(later.bits) +
                             " overlaps field '" + earlier.field->m_name() + "' " +
                             BitsText(earlier.bits) + " in " + where);
        }
    }
}

}  // namespace

void CheckFieldLayout(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        ForEachRegisterList(peripheral,
                            [&](const std::vector<Register>& registers, const Cluster* cluster) {
                                for (const Register& reg : registers)
                                    CheckRegister(reg, peripheral, cluster, findings);
                            });
    }
}

}  // namespace tessaly
