/*
 * Checks the address blocks of the expanded device in two passes. The first finds the blocks that
 * apply to each peripheral, reports registers that fit in none of them, and gathers the
 * non-reserved blocks at absolute addresses. The second sorts the gathered blocks by start and
 * reports overlaps between different peripherals, except for pairs that share a base address on
 * purpose. Ranges are half-open in both passes: `end` is one past the last byte, so messages print
 * `end - 1`.
 */
#include <algorithm>
#include <unordered_map>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "svd/model/number_parsing.hpp"
#include "text/trim.hpp"

namespace tessaly {

namespace {

// One usable block, with `begin` and `end` as offsets from the peripheral's base address rather
// than absolute addresses.
struct Block {
    std::uint64_t begin;
    std::uint64_t end;
    bool reserved;
    std::uint32_t element;
};

// Blocks with a missing or unreadable number, or with size zero, are left out, so the result can
// be empty even for a peripheral that lists blocks.
std::vector<Block> BlocksOf(const Peripheral& peripheral) {
    std::vector<Block> blocks;
    for (const AddressBlock& block : peripheral.m_addressBlock) {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        if (!block.m_offset || !block.m_size || !ReadNumber(*block.m_offset, offset) ||
            !ReadNumber(*block.m_size, size) || size == 0) {
            continue;
        }
        const bool reserved =
            block.m_usage && korvane::TrimXmlWhiteSpace(*block.m_usage) == "reserved";
        blocks.push_back({offset, offset + size, reserved, block.m_i_sourceElement});
    }
    return blocks;
}

// A derived peripheral without blocks of its own has its base's, at its own address.
const Peripheral* BlockOwner(const Peripheral& peripheral,
                             const std::unordered_map<std::string, const Peripheral*>& byName) {
    const Peripheral* owner = &peripheral;
    // A base may itself be derived and have no blocks, so the walk goes on from base to base. The
    // limit of 16 steps ends it when the references form a cycle; the owner returned may then
    // still have no blocks.
    for (int hops = 0; hops < 16 && owner->m_addressBlock.empty() && owner->m_p_derivated; ++hops) {
        const auto base = byName.find(*owner->m_p_derivated);
        if (base == byName.end()) break;
        owner = base->second;
    }
    return owner;
}

void CheckRegistersInside(const Peripheral& peripheral, const std::vector<Block>& blocks,
                          FindingList& findings) {
    for (const PlacedRegister& place : AllRegisters(peripheral)) {
        const std::uint64_t begin = place.reg->m_i_offset;
        const std::uint64_t end = begin + RegisterBytes(*place.reg);
        // One block must hold the whole register. With blocks 0x0..0xF and 0x10..0x1F, a 4-byte
        // register at 0xE ends at 0x12 and is reported, although both blocks together cover it.
        // Reserved blocks count as cover here.
        const bool inside = std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) {
            return b.begin <= begin && end <= b.end;
        });
        if (inside) continue;
        findings.Add(rule::kRegisterOutsideBlock, place.reg->m_i_sourceElement, 0,
                     "register '" + RegisterName(*place.reg) + "' at offset " + Hex(begin) +
                         " lies outside every address block of " +
                         ScopeText(peripheral, place.cluster));
    }
}

struct PlacedBlock {
    const Peripheral* peripheral;
    std::uint64_t begin;
    std::uint64_t end;
    std::uint32_t element;
};

// Peripherals at one base address where either names an alternatePeripheral (a family of
// views of one block names one of them), or one derives from the other.
bool Excused(const Peripheral& a, const Peripheral& b) {
    // Different base addresses are never excused, not even between a peripheral and the one it
    // derives from.
    if (a.m_i_baseaddr != b.m_i_baseaddr) return false;
    if (a.m_alternatePeripheral || b.m_alternatePeripheral) return true;
    const auto derives = [](const Peripheral& from, const Peripheral& to) {
        return from.m_p_derivated && *from.m_p_derivated == to.m_name();
    };
    return derives(a, b) || derives(b, a);
}

}  // namespace

void CheckAddressBlocks(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    const auto& peripherals = expanded.m_peripherals->m_peripheral;
    std::unordered_map<std::string, const Peripheral*> byName;
    // emplace keeps the first peripheral of a repeated name, so a reference to that name leads to
    // the first one.
    for (const Peripheral& peripheral : peripherals)
        byName.emplace(peripheral.m_name(), &peripheral);
    std::vector<PlacedBlock> placed;
    for (const Peripheral& peripheral : peripherals) {
        const Peripheral* owner = BlockOwner(peripheral, byName);
        const std::vector<Block> blocks = BlocksOf(*owner);
        // Without usable blocks there is nothing to measure against, so the registers of such a
        // peripheral are not reported.
        if (blocks.empty()) continue;
        CheckRegistersInside(peripheral, blocks, findings);
        for (const Block& block : blocks) {
            if (block.reserved) continue;
            // Blocks taken from a base are placed at the derived peripheral's element.
            const std::uint32_t element =
                owner == &peripheral ? block.element : peripheral.m_i_sourceElement;
            placed.push_back({&peripheral, peripheral.m_i_baseaddr + block.begin,
                              peripheral.m_i_baseaddr + block.end, element});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedBlock& a, const PlacedBlock& b) { return a.begin < b.begin; });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Because the blocks are sorted by start, the first one that begins at or after the end of
        // block i ends the search: no later block can overlap it either. Blocks that merely touch,
        // such as 0x0..0xF and 0x10..0x1F, do not count.
        for (std::size_t j = i + 1; j < placed.size() && placed[j].begin < placed[i].end; ++j) {
            const PlacedBlock& a = placed[i];
            const PlacedBlock& b = placed[j];
            if (a.peripheral == b.peripheral || Excused(*a.peripheral, *b.peripheral)) continue;
            // The finding is placed at the block with the higher element number, whichever of the
            // two has the lower address.
            const bool aFirst = a.element < b.element;
            const PlacedBlock& later = aFirst ? b : a;
            const PlacedBlock& earlier = aFirst ? a : b;
            findings.Add(rule::kBlockOverlap, later.element, earlier.element,
                         "address block " + Hex(later.begin) + ".." + Hex(later.end - 1) +
                             " of peripheral '" + later.peripheral->m_name() +
                             "' overlaps address block " + Hex(earlier.begin) + ".." +
                             Hex(earlier.end - 1) + " of peripheral '" +
                             earlier.peripheral->m_name() + "'");
        }
    }
}

}  // namespace tessaly
