/*
 * Reports a register's resetValue or resetMask that needs more bits than the register has.
 * CheckResetValues visits the registers of each list in every peripheral and passes both texts
 * through the same check.
 */
#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

namespace {

void CheckValue(const std::optional<SourceText>& text, const char* what, const Register& reg,
                const Peripheral& peripheral, const Cluster* cluster, FindingList& findings) {
    // A size of 0 gives nothing to compare with. From 64 bits on a 64-bit value always fits, and
    // shifting it by 64 or more would be undefined.
    if (!text || reg.m_i_size == 0 || reg.m_i_size >= 64) return;
    std::uint64_t value = 0;
    if (!ReadNumber(text->text, value)) return;
    // What remains after the shift lies beyond the register: 0x1FF in 8 bits leaves 1, 0xFF leaves
    // 0.
    if ((value >> reg.m_i_size) == 0) return;
    findings.Add(rule::kResetBeyondSize, text->element, 0,
                 std::string(what) + " " + Hex(value) + " of register '" + RegisterName(reg) +
                     "' of " + ScopeText(peripheral, cluster) + " has bits beyond its " +
                     std::to_string(reg.m_i_size) + " bits");
}

}  // namespace

void CheckResetValues(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        ForEachRegisterList(
            peripheral, [&](const std::vector<Register>& registers, const Cluster* cluster) {
                for (const Register& reg : registers) {
                    CheckValue(reg.m_resetValue, "resetValue", reg, peripheral, cluster, findings);
                    CheckValue(reg.m_resetMask, "resetMask", reg, peripheral, cluster, findings);
                }
            });
    }
}

}  // namespace tessaly
