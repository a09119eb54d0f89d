/*
 * Finds interrupts on which the peripherals disagree: one number under two names, or one name with
 * two numbers. A single pass over the peripherals fills two maps, one keyed by number and one by
 * name, and each keeps the first interrupt met for its key. A later interrupt with the same key is
 * compared with that first holder, so the order of the peripherals decides which one a finding
 * names as the other.
 */
#include <map>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "svd/model/number_parsing.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

struct Seen {
    std::string other;  // the name of a number, or the number of a name
    std::string peripheral;
    std::uint32_t element;
};

}  // namespace

void CheckInterrupts(const device& bound, FindingList& findings) {
    if (!bound.m_peripherals) return;
    std::map<std::uint64_t, Seen> names;
    // The number of a name is the first half of the pair; the Seen beside it supplies the element
    // and peripheral for the message.
    std::map<std::string, std::pair<std::uint64_t, Seen>> numbers;
    for (const Peripheral& peripheral : bound.m_peripherals->m_peripheral) {
        for (const Interrupt& interrupt : peripheral.m_interrupt) {
            std::uint64_t number = 0;
            // An interrupt without a name or a readable number takes part in neither comparison.
            if (!interrupt.m_name || !interrupt.m_value ||
                !ReadNumber(*interrupt.m_value, number)) {
                continue;
            }
            const std::string name(korvane::TrimXmlWhiteSpace(*interrupt.m_name));
            const Seen here{name, peripheral.m_name(), interrupt.m_i_sourceElement};
            const auto [byNumber, freshNumber] = names.emplace(number, here);
            // With 5 'UART' held, a later 5 'USART' is reported, while a second 5 'UART' is
            // ordinary sharing.
            if (!freshNumber && byNumber->second.other != name) {
                findings.Add(rule::kInterruptNames, interrupt.m_i_sourceElement,
                             byNumber->second.element,
                             "interrupt " + std::to_string(number) + " is named '" + name +
                                 "' in peripheral '" + peripheral.m_name() + "' but '" +
                                 byNumber->second.other + "' in peripheral '" +
                                 byNumber->second.peripheral + "'");
            }
            const auto [byName, freshName] = numbers.emplace(name, std::make_pair(number, here));
            if (!freshName && byName->second.first != number) {
                findings.Add(rule::kInterruptNumbers, interrupt.m_i_sourceElement,
                             byName->second.second.element,
                             "interrupt '" + name + "' has number " + std::to_string(number) +
                                 " in peripheral '" + peripheral.m_name() + "' but " +
                                 std::to_string(byName->second.first) + " in peripheral '" +
                                 byName->second.second.peripheral + "'");
            }
        }
    }
}

}  // namespace tessaly
