/*
 * Checks the interrupts of all peripherals against each other and, separately, the device's cpu
 * element. CheckInterrupts fills two maps that span the whole device, one from number to name and
 * one from name to number, and compares each interrupt with the first holder found in them.
 * CheckCpu shares no state with it, so the two can run in either order.
 */
#include <cctype>
#include <map>
#include <optional>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "svd/model/number_parsing.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

// Both maps store the same record built from the current interrupt, so other holds a name in
// either of them. In the map from name to number, the number stands beside the record in the pair.
struct Seen {
    std::string other;  // the name of a number, or the number of a name
    std::string peripheral;
    std::uint32_t element;
};

// The core exceptions that have an interrupt number of the core, as CMSIS names them; a vendor
// interrupt of the same name would clash with them in every header made from the file.
bool IsCoreExceptionName(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "NonMaskableInt", "HardFault", "MemoryManagement", "BusFault", "UsageFault",
        "SecureFault",    "SVCall",    "DebugMonitor",     "PendSV",   "SysTick"};
    for (const std::string_view core : kNames) {
        // Equal length is settled first, which keeps name[i] within bounds in the loop below.
        // Letter case is ignored, so 'systick' matches 'SysTick'.
        if (core.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < core.size() && same; ++i) {
            // std::tolower is undefined for negative values other than EOF, which a plain char may
            // hold for non-ASCII bytes; hence the casts.
            same = std::tolower(static_cast<unsigned char>(core[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return true;
    }
    return false;
}

// Gives nothing when the cpu, the element or a readable number is lacking, and the range check is
// then left out. A count of 0 is still a count, and every interrupt number is then reported.
std::optional<std::uint64_t> InterruptCount(const device& bound) {
    std::uint64_t count = 0;
    if (!bound.m_cpu || !bound.m_cpu->m_deviceNumInterrupts ||
        !ReadNumber(*bound.m_cpu->m_deviceNumInterrupts, count)) {
        return std::nullopt;
    }
    return count;
}

}  // namespace

void CheckInterrupts(const device& bound, FindingList& findings) {
    if (!bound.m_peripherals) return;
    const std::optional<std::uint64_t> count = InterruptCount(bound);
    std::map<std::uint64_t, Seen> names;
    std::map<std::string, std::pair<std::uint64_t, Seen>> numbers;
    for (const Peripheral& peripheral : bound.m_peripherals->m_peripheral) {
        for (const Interrupt& interrupt : peripheral.m_interrupt) {
            const std::string name(
                korvane::TrimXmlWhiteSpace(interrupt.m_name.value_or(std::string())));
            const std::string where =
                "interrupt '" + name + "' of peripheral '" + peripheral.m_name() + "'";
            // Tested before the number is read, so an interrupt without a usable number is still
            // reported for its name.
            if (IsCoreExceptionName(name)) {
                findings.Add(rule::kInterruptCoreName, interrupt.m_i_sourceElement, 0,
                             where + " has the name of a core exception");
            }
            std::uint64_t number = 0;
            // Without a number there is nothing to compare, so the interrupt enters neither map.
            // The message quotes the value only when one was given but could not be read.
            if (!interrupt.m_value || !ReadNumber(*interrupt.m_value, number)) {
                findings.Add(rule::kInterruptNumberMissing, interrupt.m_i_sourceElement, 0,
                             where + " has no number" +
                                 (interrupt.m_value ? " ('" + *interrupt.m_value + "')" : ""));
                continue;
            }
            // Numbers count from 0: with a count of 32, 31 is the last that fits and 32 is
            // reported. The interrupt still goes on to the comparisons below.
            if (count && number >= *count) {
                findings.Add(rule::kInterruptBeyondCount, interrupt.m_i_sourceElement, 0,
                             where + " has number " + std::to_string(number) +
                                 ", but the cpu's deviceNumInterrupts is " +
                                 std::to_string(*count));
            }
            // Interrupts without a name element would all share the empty name and seem to clash
            // with each other, so they are kept out of the maps.
            if (!interrupt.m_name) continue;
            const Seen here{name, peripheral.m_name(), interrupt.m_i_sourceElement};
            // emplace leaves an existing entry alone, so the first holder remains the reference.
            // If number 5 is named 'A', then 'B', then 'B' again, both later ones are reported
            // against 'A'. The same name and number in several peripherals is no finding.
            const auto [byNumber, freshNumber] = names.emplace(number, here);
            if (!freshNumber && byNumber->second.other != name) {
                findings.Add(rule::kInterruptNames, interrupt.m_i_sourceElement,
                             byNumber->second.element,
                             "interrupt " + std::to_string(number) + " is named '" + name +
                                 "' in peripheral '" + peripheral.m_name() + "' but '" +
                                 byNumber->second.other + "' in peripheral '" +
                                 byNumber->second.peripheral + "'");
            }
            // The other direction needs its own map: 'A' with number 5 and 'A' with number 6 are
            // both fresh in the first map and meet only here.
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

void CheckCpu(const device& bound, FindingList& findings) {
    if (!bound.m_cpu) return;
    const Cpu& cpu = *bound.m_cpu;
    // The names the format lists for cpu/name.
    static constexpr std::string_view kNames[] = {
        "CM0",      "CM0PLUS",  "CM0+",      "CM1",  "CM3",  "CM4",   "CM7",
        "CM23",     "CM33",     "CM35P",     "CM55", "CM85", "SC000", "SC300",
        "ARMV8MML", "ARMV8MBL", "ARMV81MML", "CA5",  "CA7",  "CA8",   "CA9",
        "CA15",     "CA17",     "CA53",      "CA57", "CA72", "SMC1",  "other"};
    // A missing name is left to the completeness test below. The comparison is exact, so 'cm4' is
    // not listed; a name of only white space is reported by both tests.
    if (cpu.m_name) {
        const std::string_view name = korvane::TrimXmlWhiteSpace(*cpu.m_name);
        bool listed = false;
        for (const std::string_view known : kNames) listed = listed || known == name;
        if (!listed) {
            findings.Add(rule::kCpuNameUnknown, cpu.m_i_sourceElement, 0,
                         "cpu name '" + std::string(name) + "' is none of the format's names");
        }
    }
    // The gaps are gathered into one message because FindingList would merge separate findings on
    // the same cpu element and keep only the first text. Without revision and endian it reads 'has
    // no revision, endian'.
    std::string missing;
    const auto need = [&](const std::optional<std::string>& text, const char* element) {
        // An element that is present but holds only white space counts as missing.
        if (text && !korvane::TrimXmlWhiteSpace(*text).empty()) return;
        missing += missing.empty() ? "" : ", ";
        missing += element;
    };
    need(cpu.m_name, "name");
    need(cpu.m_revision, "revision");
    need(cpu.m_endian, "endian");
    need(cpu.m_nvicPrioBits, "nvicPrioBits");
    if (!missing.empty()) {
        findings.Add(rule::kCpuIncomplete, cpu.m_i_sourceElement, 0,
                     "the cpu element has no " + missing);
    }
}

}  // namespace tessaly
