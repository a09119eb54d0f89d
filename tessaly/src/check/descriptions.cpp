/*
 * Reports peripherals, registers and fields whose description is missing or merely repeats the
 * name. CheckDescriptions walks the expanded device and builds the wording for each element, and
 * CheckDescription makes the decision, at most one finding per call.
 */
#include <cctype>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

// Whether the description says no more than the name: the same letters, case and a final
// full stop aside.
bool OnlyTheName(std::string_view description, std::string_view name) {
    // Only one full stop is dropped, and trimming again afterwards removes a blank before it:
    // "Ctrl ." becomes "Ctrl" and equals the name "CTRL", whereas "Ctrl.." does not.
    if (!description.empty() && description.back() == '.') description.remove_suffix(1);
    description = korvane::TrimXmlWhiteSpace(description);
    if (description.size() != name.size() || name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values, which a plain
        // char may hold for bytes of non-ASCII text.
        if (std::tolower(static_cast<unsigned char>(description[i])) !=
            std::tolower(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

void CheckDescription(const std::optional<std::string>& description, const std::string& name,
                      const std::string& what, std::uint32_t element, FindingList& findings) {
    // Element 0 gives no place in the source to report at, so such an item is passed over.
    if (element == 0) return;
    // An absent description and one of white space alone both end as empty text and are reported
    // as missing.
    const std::string_view text =
        description ? korvane::TrimXmlWhiteSpace(*description) : std::string_view();
    if (text.empty()) {
        findings.Add(rule::kDescriptionMissing, element, 0, what + " has no description");
    } else if (OnlyTheName(text, name)) {
        findings.Add(rule::kDescriptionRepeatsName, element, 0,
                     "the description of " + what + " only repeats its name");
    }
}

}  // namespace

void CheckDescriptions(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        CheckDescription(peripheral.m_p_description, peripheral.m_name(),
                         "peripheral '" + peripheral.m_name() + "'", peripheral.m_i_sourceElement,
                         findings);
        for (const PlacedRegister& place : AllRegisters(peripheral)) {
            const Register& reg = *place.reg;
            const std::string what =
                "register '" + RegisterName(reg) + "' of " + ScopeText(peripheral, place.cluster);
            // A register without a name is compared and reported under the placeholder from
            // RegisterName. A field's text below extends `what`, so it names the register and its
            // scope too.
            CheckDescription(reg.m_p_description, RegisterName(reg), what, reg.m_i_sourceElement,
                             findings);
            if (!reg.m_fields) continue;
            for (const Field& field : reg.m_fields->m_field) {
                CheckDescription(field.m_p_description, field.m_name(),
                                 "field '" + field.m_name() + "' of " + what,
                                 field.m_i_sourceElement, findings);
            }
        }
    }
}

}  // namespace tessaly
