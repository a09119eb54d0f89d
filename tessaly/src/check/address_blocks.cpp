/*
 * Checks where the address blocks of a device's peripherals lie. CheckAddressBlocks first takes
 * each peripheral by itself: BlockOwner finds whose blocks count, BlocksOf turns them into
 * numbers, and faulty blocks, overlaps within the peripheral and registers outside the blocks are
 * judged in offsets from the base address. It then adds the base address and gathers the blocks in
 * one list, which is sorted and swept for overlaps between peripherals once it is complete.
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

constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;
// Numbers above this are held at it, so that sums cannot wrap.
constexpr std::uint64_t kLargest = std::uint64_t{1} << 48;

// A block as offsets from the peripheral's base address, with an exclusive end: offset 0x100 and
// size 0x40 give 0x100 and 0x140. `element` tells which of two blocks comes later in the file once
// sorting has changed their order.
struct Block {
    std::uint64_t begin;
    std::uint64_t end;
    bool reserved;
    std::uint32_t element;
};

// The blocks with an offset and a size above zero.
std::vector<Block> BlocksOf(const Peripheral& peripheral) {
    std::vector<Block> blocks;
    for (const AddressBlock& block : peripheral.m_addressBlock) {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        // A number that cannot be read counts as missing. CheckEmptyBlocks reports the blocks
        // dropped here, and the later checks may rely on `end` being greater than `begin`.
        if (!block.m_offset || !block.m_size || !ReadNumber(*block.m_offset, offset) ||
            !ReadNumber(*block.m_size, size) || size == 0) {
            continue;
        }
        const bool reserved =
            block.m_usage && korvane::TrimXmlWhiteSpace(*block.m_usage) == "reserved";
        // Both are held before they are added, so `end` stays below 2^50 even after a held base
        // address is added to it.
        offset = std::min(offset, kLargest);
        size = std::min(size, kLargest);
        blocks.push_back({offset, offset + size, reserved, block.m_i_sourceElement});
    }
    return blocks;
}

// Blocks that the file gives without an offset or a size, or with size zero.
void CheckEmptyBlocks(const Peripheral& peripheral, FindingList& findings) {
    for (const AddressBlock& block : peripheral.m_addressBlock) {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        const bool hasOffset = block.m_offset && ReadNumber(*block.m_offset, offset);
        const bool hasSize = block.m_size && ReadNumber(*block.m_size, size);
        if (hasOffset && hasSize && size != 0) continue;
        // The first fault wins: a block with neither number is reported for its offset alone.
        const std::string what = !hasOffset ? "has no offset"
                                 : !hasSize ? "has no size"
                                            : "has size zero";
        findings.Add(rule::kBlockEmpty, block.m_i_sourceElement, 0,
                     "an address block of peripheral '" + peripheral.m_name() + "' " + what);
    }
}

// One finding per peripheral, at its first overlap in the file: a file that repeats its blocks
// repeats them all.
void CheckOwnOverlaps(const Peripheral& peripheral, std::vector<Block> blocks,
                      FindingList& findings) {
    // The sweep needs ascending begins. `blocks` is a copy, so the caller's list keeps the file's
    // order.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.begin < b.begin; });
    const Block* later = nullptr;
    const Block* earlier = nullptr;
    std::size_t overlaps = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The inner loop may stop at the first block that starts at or after the end of block i,
        // since no later one starts lower. For 0x0..0x400, 0x100..0x200 and 0x300..0x500 (ends
        // exclusive) the first meets both others and the second stops at 0x300, which makes two
        // overlaps. Blocks that merely touch do not count.
        for (std::size_t j = i + 1; j < blocks.size() && blocks[j].begin < blocks[i].end; ++j) {
            const bool iFirst = blocks[i].element < blocks[j].element;
            const Block& second = iFirst ? blocks[j] : blocks[i];
            ++overlaps;
            if (later == nullptr || second.element < later->element) {
                later = &second;
                earlier = iFirst ? &blocks[i] : &blocks[j];
            }
        }
    }
    if (later == nullptr) return;
    std::string message = "address block at offset " + Hex(later->begin) + ".." +
                          Hex(later->end - 1) + " of peripheral '" + peripheral.m_name() +
                          "' overlaps its block at offset " + Hex(earlier->begin) + ".." +
                          Hex(earlier->end - 1);
    if (overlaps > 1) {
        message += " (and " + std::to_string(overlaps - 1) + " more overlaps among its blocks)";
    }
    findings.Add(rule::kBlockOverlapOwn, later->element, earlier->element, std::move(message));
}

// A derived peripheral without blocks of its own has its base's, at its own address.
const Peripheral* BlockOwner(const Peripheral& peripheral,
                             const std::unordered_map<std::string, const Peripheral*>& byName) {
    const Peripheral* owner = &peripheral;
    // The limit on hops ends the loop when peripherals derive from each other in a circle.
    for (int hops = 0; hops < 16 && owner->m_addressBlock.empty() && owner->m_p_derivated; ++hops) {
        const auto base = byName.find(*owner->m_p_derivated);
        // With an unknown base the search ends at the peripheral reached so far. If that is the
        // one asked about, CheckAddressBlocks reports it as having no block.
        if (base == byName.end()) break;
        owner = base->second;
    }
    return owner;
}

// A register must lie wholly within one block: four bytes at 0x3FE end at 0x402 and so lie outside
// 0x0..0x400 (end exclusive), and two adjoining blocks are not joined to hold it. Reserved blocks
// count as well.
void CheckRegistersInside(const Peripheral& peripheral, const std::vector<Block>& blocks,
                          FindingList& findings) {
    for (const PlacedRegister& place : AllRegisters(peripheral)) {
        const std::uint64_t begin = place.reg->m_i_offset;
        const std::uint64_t end = begin + RegisterBytes(*place.reg);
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

// A block at its absolute address, again with an exclusive end; `peripheral` points into the
// expanded device.
struct PlacedBlock {
    const Peripheral* peripheral;
    std::uint64_t begin;
    std::uint64_t end;
    std::uint32_t element;
};

// Peripherals at one base address where either names an alternatePeripheral (a family of
// views of one block names one of them), or one derives from the other.
bool Excused(const Peripheral& a, const Peripheral& b) {
    if (a.m_i_baseaddr != b.m_i_baseaddr) return false;
    if (a.m_alternatePeripheral || b.m_alternatePeripheral) return true;
    // Only a direct derivation counts, so two peripherals derived from the same third one do not
    // excuse each other by it.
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
    // When a name occurs twice, `emplace` keeps the first peripheral.
    for (const Peripheral& peripheral : peripherals)
        byName.emplace(peripheral.m_name(), &peripheral);
    std::vector<PlacedBlock> placed;
    for (const Peripheral& peripheral : peripherals) {
        if (peripheral.m_i_baseaddr % 4 != 0) {
            findings.Add(rule::kPeripheralUnaligned, peripheral.m_i_sourceElement, 0,
                         "peripheral '" + peripheral.m_name() + "' has base address " +
                             Hex(peripheral.m_i_baseaddr) + ", which is not a multiple of 4");
        }
        const Peripheral* owner = BlockOwner(peripheral, byName);
        const bool own = owner == &peripheral;
        // A derived peripheral's blocks are its base's findings.
        if (own && peripheral.m_addressBlock.empty()) {
            findings.Add(rule::kBlockMissing, peripheral.m_i_sourceElement, 0,
                         "peripheral '" + peripheral.m_name() + "' has no address block");
        }
        if (own) CheckEmptyBlocks(peripheral, findings);
        const std::vector<Block> blocks = BlocksOf(*owner);
        // Without a usable block every register would be reported as outside, so the remaining
        // checks are left out.
        if (blocks.empty()) continue;
        if (own) CheckOwnOverlaps(peripheral, blocks, findings);
        CheckRegistersInside(peripheral, blocks, findings);
        for (const Block& block : blocks) {
            // Blocks taken from a base are placed at the derived peripheral's element.
            const std::uint32_t element = own ? block.element : peripheral.m_i_sourceElement;
            const std::uint64_t base = std::min(peripheral.m_i_baseaddr, kLargest);
            const std::uint64_t begin = base + block.begin;
            const std::uint64_t end = base + block.end;
            // A block may end exactly at the limit: base 0xFFFFF000 plus size 0x1000 gives
            // 0x100000000, and the last byte is at 0xFFFFFFFF.
            if (end > kAddressSpace) {
                // One finding for the cause; such a block would overlap everything above it.
                findings.Add(rule::kBlockBeyondAddressSpace, element, 0,
                             "address block " + Hex(begin) + ".." + Hex(end - 1) +
                                 " of peripheral '" + peripheral.m_name() +
                                 "' ends beyond the 32-bit address space");
                continue;
            }
            // Reserved blocks are tested against the address space but take no part in overlaps
            // between peripherals.
            if (block.reserved) continue;
            placed.push_back({&peripheral, begin, end, element});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedBlock& a, const PlacedBlock& b) { return a.begin < b.begin; });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // The same early stop as in CheckOwnOverlaps, but here each pair gets its own finding,
        // placed at the block that comes later in the file.
        for (std::size_t j = i + 1; j < placed.size() && placed[j].begin < placed[i].end; ++j) {
            const PlacedBlock& a = placed[i];
            const PlacedBlock& b = placed[j];
            if (a.peripheral == b.peripheral || Excused(*a.peripheral, *b.peripheral)) continue;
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
