/*
 * Turns the warnings in a conversion's message lines, and limits found by walking the expanded
 * device, into conversion-note findings. The messages come first: each warning that passes the
 * filters gets a grouping key and is placed at the element its quoted names lead to. The second
 * pass gives every register to CheckRegister, which hands its fields to CheckField; it needs a
 * device with peripherals, while the first also works without one. `flagged` has to be filled
 * before the call, since it decides which derivation warnings are dropped.
 */
#include <functional>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/message_text.hpp"
#include "check/rule_ids.hpp"
#include "convert/slice_layout.hpp"
#include "svd/model/access_tables.hpp"

namespace tessaly {

namespace {

// The writer lists values only for fields this narrow, and joins value descriptions only up
// to this length.
constexpr std::uint32_t kWidestListedField = 6;
constexpr std::size_t kLongestValueTexts = 4095;
// Matched literally inside message lines, so a change of that wording would let those warnings
// through as notes.
constexpr std::string_view kReversedEnds = "; it is read as bits ";

// Grouping keys of the notes the check works out itself; message notes use their index.
enum NoteKind : std::uint32_t { kWideField = 1, kForcedAccess, kSplitRegister, kLongValues };

// The first match wins, and AllRegisters lists the peripheral's own registers before those of
// clusters. A register without a name matches nothing here, not even the placeholder that
// RegisterName gives it. The returned pointer leads into `peripheral`, not into the temporary
// list, so it outlives the loop.
const Register* FindRegister(const Peripheral& peripheral, const std::string& name) {
    for (const PlacedRegister& place : AllRegisters(peripheral)) {
        if (place.reg->m_p_name == name) return place.reg;
    }
    return nullptr;
}

// The element a warning line names: the field, register or peripheral it quotes.
std::uint32_t Locate(const device* expanded, const std::string& message) {
    if (expanded == nullptr || !expanded->m_peripherals) return 1;
    const auto peripheralName = QuotedAfter(message, "Peripheral: ");
    if (!peripheralName) return 1;
    for (const Peripheral& peripheral : expanded->m_peripherals->m_peripheral) {
        if (peripheral.m_name() != *peripheralName) continue;
        const auto registerName = QuotedAfter(message, "Register: ");
        const Register* reg = registerName ? FindRegister(peripheral, *registerName) : nullptr;
        // The place degrades step by step: an unknown field falls back to its register, an unknown
        // or unquoted register to its peripheral, and an unknown peripheral to element 1.
        if (reg == nullptr) return peripheral.m_i_sourceElement;
        if (const auto fieldName = QuotedAfter(message, "Field "); fieldName && reg->m_fields) {
            for (const Field& field : reg->m_fields->m_field) {
                if (field.m_name() == *fieldName) return field.m_i_sourceElement;
            }
        }
        return reg->m_i_sourceElement;
    }
    return 1;
}

// The reference a derivation warning is about.
std::optional<std::string> DerivationReference(const std::string& message) {
    constexpr std::string_view kClaim = "is claimed to be derived from ";
    const auto at = message.find(kClaim);
    if (at == std::string::npos) return std::nullopt;
    // The search starts behind the claim, so names quoted earlier in the message are not taken for
    // the reference. With quotes at positions 40 and 45, the four characters from 41 to 44 are
    // returned.
    const auto open = message.find('\'', at + kClaim.size());
    if (open == std::string::npos) return std::nullopt;
    const auto close = message.find('\'', open + 1);
    if (close == std::string::npos) return std::nullopt;
    return message.substr(open + 1, close - open - 1);
}

void CheckField(const Field& field, const std::string& where, FindingList& findings) {
    const FieldBits bits = BitsOf(field);
    // Without this test the unsigned width would wrap for reversed ends: bits 7 down to 4 would
    // give a huge number instead of a width.
    if (bits.lsb > bits.msb) return;
    const std::uint32_t width = bits.msb - bits.lsb + 1;
    std::size_t values = 0;
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        std::size_t texts = 0;
        for (const EnumeratedValue& entry : *block.m_enumeratedValue) {
            if (entry.mSValue) ++values;
            texts += entry.mDescription().size();
        }
        // Description lengths are summed per block, so two blocks of 3000 characters each raise
        // nothing, while one block of 4096 does. The values, in contrast, are counted over all
        // blocks of the field, and entries without a value do not count.
        if (width <= kWidestListedField && texts > kLongestValueTexts) {
            findings.Add(rule::kConversionNote, block.m_i_sourceElement, kLongValues,
                         "the value descriptions of field '" + field.m_name() + "' of " + where +
                             " exceed " + std::to_string(kLongestValueTexts) +
                             " characters; the view labels its values by name");
        }
    }
    if (width > kWidestListedField && values > 0) {
        findings.Add(rule::kConversionNote, field.m_i_sourceElement, kWideField,
                     "field '" + field.m_name() + "' of " + where + " is " + std::to_string(width) +
                         " bits wide; the view lists named values only " +
                         "for fields of up to 6 bits, so its " + std::to_string(values) +
                         " values are left out");
    }
}

void CheckRegister(const Register& reg, const std::string& where, FindingList& findings) {
    // Stays Unknown when the register has no access text, so a hidden or write-only register then
    // counts as forced. A register whose own text already reads as write-only raises no note.
    Register::AccessType asRead = Register::AccessType::Unknown;
    if (reg.m_s_access) ReadAccess(*reg.m_s_access, asRead);
    if (reg.m_e_access != asRead && (reg.m_e_access == Register::AccessType::Hidden ||
                                     reg.m_e_access == Register::AccessType::WriteOnly)) {
        findings.Add(
            rule::kConversionNote, reg.m_i_sourceElement, kForcedAccess,
            "the special-registers file forces " + where + " to " +
                (reg.m_e_access == Register::AccessType::Hidden ? "hidden" : "write-only"));
    }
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

void CheckConversionNotes(const device* expanded, const std::vector<std::string>& messages,
                          const std::set<std::string>& flagged, FindingList& findings) {
    for (const std::string& line : messages) {
        const auto first = line.find_first_not_of(" \t");
        // The comparison is safe on short lines, where fewer than four characters are left and
        // simply do not match. Only these two spellings count; leading spaces and tabs are
        // ignored.
        const bool warning = first != std::string::npos && (line.compare(first, 4, "Warn") == 0 ||
                                                            line.compare(first, 4, "warn") == 0);
        if (!warning || IsLoadMessage(line)) continue;
        // Reversed field ends have a rule of their own.
        if (line.find(kReversedEnds) != std::string::npos) continue;
        // A warning is dropped only if its reference was flagged before; one about any other
        // reference still becomes a note.
        if (const auto reference = DerivationReference(line);
            reference && flagged.count(*reference)) {
            continue;
        }
        // Lines that differ only in the numbers of array elements count as one.
        std::string shape;
        for (char c : line) {
            if (c < '0' || c > '9') shape += c;
        }
        // Texts about 'CH0' and 'CH12' both shrink to 'CH' and so share a key. The top bit set
        // below keeps these keys apart from the small NoteKind values used under the same rule.
        const auto kind = static_cast<std::uint32_t>(std::hash<std::string>{}(shape));
        findings.Add(rule::kConversionNote, Locate(expanded, line), 0x80000000u | kind, line);
    }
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
