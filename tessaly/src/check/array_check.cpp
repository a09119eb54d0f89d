/*
 * Checks that the dim, dimIndex and dimIncrement of arrays fit together. CheckArrays walks the
 * device as bound, where an array is still one element, and passes the register size down from
 * device to peripheral to cluster so that extents can be computed. CollectArrayNames records the
 * names that still hold a placeholder. CheckRegisterArrays works on the expanded device and looks
 * those names up, so the collection has to come first. CheckIndex and CheckIncrement hold the two
 * rules and do the reporting.
 */
#include <algorithm>
#include <set>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "svd/model/number_parsing.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

// The bits of a register when neither it nor anything around it gives a size.
constexpr std::uint32_t kFallbackSize = 32;

// How many index texts a dimIndex gives, or nothing for a range that is not numbers.
std::optional<std::uint64_t> IndexCount(const std::string& dimIndex) {
    const std::string_view text = korvane::TrimXmlWhiteSpace(dimIndex);
    const auto dash = text.find('-');
    // Without a dash the text is a list whose commas are counted: "A,B,C" has two and gives 3, a
    // single name gives 1.
    if (dash == std::string_view::npos) {
        return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), ',')) + 1;
    }
    try {
        const std::uint32_t from = ParseDecimal32(text.substr(0, dash));
        const std::uint32_t to = ParseDecimal32(text.substr(dash + 1));
        // Widened to 64 bits before the 1 is added, so that 0-4294967295 does not wrap to 0. "3-6"
        // gives 4; a falling range gives 0, which matches no dim that CheckIndex compares.
        return to >= from ? std::uint64_t{to} - from + 1 : 0;
    } catch (const std::exception&) {
        // Nothing rather than 0, so that CheckIndex can word a separate finding for such a range.
        return std::nullopt;
    }
}

void CheckIndex(const std::optional<std::string>& dimIndex, std::uint32_t dim,
                const std::string& what, std::uint32_t element, FindingList& findings) {
    if (dim == 0 || !dimIndex || korvane::TrimXmlWhiteSpace(*dimIndex).empty()) return;
    const auto count = IndexCount(*dimIndex);
    if (!count) {
        findings.Add(rule::kDimIndexCount, element, 0,
                     "dimIndex '" + *dimIndex + "' of " + what +
                         " is a range whose ends are not decimal numbers");
    } else if (*count != dim) {
        findings.Add(rule::kDimIndexCount, element, 0,
                     "dimIndex '" + *dimIndex + "' of " + what + " gives " +
                         std::to_string(*count) + " names for dim " + std::to_string(dim));
    }
}

// `increment` and `extent` must be in the same unit: bits for fields, bytes for everything else.
// Copies may touch, so an increment of 4 suits an extent of 4, while 2 makes each copy run into
// the next. An extent of 0 raises no finding.
void CheckIncrement(std::uint32_t dim, std::uint64_t increment, std::uint64_t extent,
                    const char* unit, const std::string& what, std::uint32_t element,
                    FindingList& findings) {
    if (dim < 2 || increment >= extent) return;
    findings.Add(rule::kDimIncrementSmall, element, 0,
                 "dimIncrement " + std::to_string(increment) + " of " + what +
                     " is smaller than its " + std::to_string(extent) + " " + unit + ", so its " +
                     std::to_string(dim) + " copies overlap");
}

// A register array's increment is judged on the expanded device (CheckRegisterArrays), where
// its size is the one the conversion gives it, a base's included.
void CheckRegister(const Register& reg, const std::string& scope, FindingList& findings) {
    const std::string what = "register '" + RegisterName(reg) + "' of " + scope;
    CheckIndex(reg.m_dimIndex, reg.m_i_dim, what, reg.m_i_sourceElement, findings);
    if (!reg.m_fields) return;
    for (const Field& field : reg.m_fields->m_field) {
        const std::string fieldWhat = "field '" + field.m_name() + "' of " + what;
        CheckIndex(field.m_dimIndex, field.m_i_dim, fieldWhat, field.m_i_sourceElement, findings);
        const FieldBits bits = BitsOf(field);
        // The width below needs lsb at or below msb: bits 4 to 7 give 7 - 4 + 1 = 4.
        if (bits.lsb > bits.msb) continue;
        CheckIncrement(field.m_i_dim, field.m_i_dimIncrement, bits.msb - bits.lsb + 1, "bits",
                       fieldWhat, field.m_i_sourceElement, findings);
    }
}

// The bytes one element of the cluster spans, from its start to the end of its last register.
std::uint64_t ClusterExtent(const Cluster& cluster, std::uint32_t inheritedSize) {
    // Size 0 means that none is given, here and for registers; the nearest size further out then
    // applies.
    const std::uint32_t size = cluster.m_i_size != 0 ? cluster.m_i_size : inheritedSize;
    std::uint64_t extent = 0;
    for (const Register& reg : cluster.m_register) {
        const std::uint32_t bits = reg.m_i_size != 0 ? reg.m_i_size : size;
        const std::uint64_t copies = reg.m_i_dim > 1 ? reg.m_i_dim - 1 : 0;
        // The end of the last copy: offset 16, dim 4, dimIncrement 4 and 32 bits give 16 + 3 * 4 +
        // 4 = 32. Bits are rounded up, so 12 bits take 2 bytes.
        extent = std::max(extent, std::uint64_t{reg.m_i_offset} + copies * reg.m_i_dimIncrement +
                                      (bits + 7u) / 8u);
    }
    for (const Cluster& nested : cluster.m_cluster) {
        const std::uint64_t copies = nested.m_i_dim > 1 ? nested.m_i_dim - 1 : 0;
        // A nested cluster's extent counts from its own start, so it is added to the offset of its
        // last copy.
        extent =
            std::max(extent, std::uint64_t{nested.m_i_offset} + copies * nested.m_i_dimIncrement +
                                 ClusterExtent(nested, size));
    }
    return extent;
}

// The bytes one element of a peripheral array spans: its address blocks and its registers.
std::uint64_t PeripheralExtent(const Peripheral& peripheral, std::uint32_t size) {
    std::uint64_t extent = 0;
    for (const AddressBlock& block : peripheral.m_addressBlock) {
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
        // A block that lacks a readable number adds nothing to the extent.
        if (block.m_offset && block.m_size && ReadNumber(*block.m_offset, offset) &&
            ReadNumber(*block.m_size, bytes)) {
            extent = std::max(extent, offset + bytes);
        }
    }
    if (!peripheral.m_registers) return extent;
    for (const Register& reg : peripheral.m_registers->m_register) {
        const std::uint32_t bits = reg.m_i_size != 0 ? reg.m_i_size : size;
        const std::uint64_t copies = reg.m_i_dim > 1 ? reg.m_i_dim - 1 : 0;
        extent = std::max(extent, std::uint64_t{reg.m_i_offset} + copies * reg.m_i_dimIncrement +
                                      (bits + 7u) / 8u);
    }
    for (const Cluster& cluster : peripheral.m_registers->m_cluster) {
        const std::uint64_t copies = cluster.m_i_dim > 1 ? cluster.m_i_dim - 1 : 0;
        extent =
            std::max(extent, std::uint64_t{cluster.m_i_offset} + copies * cluster.m_i_dimIncrement +
                                 ClusterExtent(cluster, size));
    }
    return extent;
}

// Calls itself for nested clusters with `what` as their scope, so a message names the whole path,
// such as cluster 'B' of cluster 'A' of peripheral 'P'.
void CheckClusters(const std::vector<Cluster>& clusters, std::uint32_t inheritedSize,
                   const std::string& scope, FindingList& findings) {
    for (const Cluster& cluster : clusters) {
        const std::string what = "cluster '" + cluster.m_name.value_or("") + "' of " + scope;
        const std::uint32_t size = cluster.m_i_size != 0 ? cluster.m_i_size : inheritedSize;
        CheckIndex(cluster.m_dimIndex, cluster.m_i_dim, what, cluster.m_i_sourceElement, findings);
        // ClusterExtent gets the inherited size because it applies the cluster's own size itself;
        // the recursion below gets the resolved one.
        CheckIncrement(cluster.m_i_dim, cluster.m_i_dimIncrement,
                       ClusterExtent(cluster, inheritedSize), "bytes", what,
                       cluster.m_i_sourceElement, findings);
        for (const Register& reg : cluster.m_register) CheckRegister(reg, what, findings);
        CheckClusters(cluster.m_cluster, size, what, findings);
    }
}

}  // namespace

// Needs the device before its arrays are expanded, because the extents reckon the copies from dim
// themselves.
void CheckArrays(const device& bound, FindingList& findings) {
    if (!bound.m_peripherals) return;
    const std::uint32_t deviceSize = bound.m_i_size != 0 ? bound.m_i_size : kFallbackSize;
    for (const Peripheral& peripheral : bound.m_peripherals->m_peripheral) {
        // The nearest size wins: with 32 at the device and 16 at the peripheral, a register
        // without a size takes 2 bytes.
        const std::uint32_t size = peripheral.m_i_size != 0 ? peripheral.m_i_size : deviceSize;
        const std::string scope = "peripheral '" + peripheral.m_name() + "'";
        CheckIndex(peripheral.m_dimIndex, peripheral.m_i_dim, scope, peripheral.m_i_sourceElement,
                   findings);
        // Only blocks and registers held by the peripheral itself count; with neither, the extent
        // is 0 and any increment passes.
        CheckIncrement(peripheral.m_i_dim, peripheral.m_i_dimIncrement,
                       PeripheralExtent(peripheral, size), "bytes", scope,
                       peripheral.m_i_sourceElement, findings);
        if (!peripheral.m_registers) continue;
        for (const Register& reg : peripheral.m_registers->m_register) {
            CheckRegister(reg, scope, findings);
        }
        CheckClusters(peripheral.m_registers->m_cluster, size, scope, findings);
    }
}

void CollectArrayNames(const device& bound, WrittenNames& names) {
    if (!bound.m_peripherals) return;
    const auto enter = [&](const std::optional<std::string>& name, std::uint32_t element) {
        // Names without a percent sign are left out. The source element is the key because a copy
        // in the expanded device still carries it.
        if (name && name->find('%') != std::string::npos) names.emplace(element, *name);
    };
    const auto fields = [&](const Register& reg) {
        enter(reg.m_p_name, reg.m_i_sourceElement);
        if (!reg.m_fields) return;
        for (const Field& field : reg.m_fields->m_field)
            enter(field.m_p_name, field.m_i_sourceElement);
    };
    for (const Peripheral& peripheral : bound.m_peripherals->m_peripheral) {
        enter(peripheral.m_name(), peripheral.m_i_sourceElement);
        ForEachRegisterList(peripheral,
                            [&](const std::vector<Register>& registers, const Cluster* cluster) {
                                // A null cluster stands for the list directly in the peripheral,
                                // whose name was entered above.
                                if (cluster != nullptr) {
                                    enter(cluster->m_name, cluster->m_i_sourceElement);
                                }
                                for (const Register& reg : registers) fields(reg);
                            });
    }
}

void CheckRegisterArrays(const device& expanded, const WrittenNames& names, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        // Every copy carries its array's dim; one look per array and peripheral.
        std::set<std::uint32_t> seen;
        for (const PlacedRegister& place : AllRegisters(peripheral)) {
            const Register& reg = *place.reg;
            // Four copies of 4 bytes at a dimIncrement of 2 thus give one finding for the
            // peripheral, not four.
            if (reg.m_i_dim < 2 || !seen.insert(reg.m_i_sourceElement).second) continue;
            const auto written = names.find(reg.m_i_sourceElement);
            // The message shows the array's name with its placeholder; the copy's own name serves
            // when none was collected.
            const std::string name = written != names.end() ? written->second : RegisterName(reg);
            CheckIncrement(reg.m_i_dim, reg.m_i_dimIncrement, RegisterBytes(reg), "bytes",
                           "register '" + name + "' of " + ScopeText(peripheral, place.cluster),
                           reg.m_i_sourceElement, findings);
        }
    }
}

}  // namespace tessaly
