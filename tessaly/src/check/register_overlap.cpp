/*
 * Reports registers of one peripheral that occupy the same bytes without the file marking them as
 * alternatives. Each register becomes a byte span, the spans are sorted by their start, and each
 * one is compared with those after it until one starts at or beyond its end. AreAlternatives then
 * decides whether an overlapping pair is intended. Registers of different peripherals are not
 * compared here.
 */
#include <algorithm>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"
#include "svd/model/access_tables.hpp"

namespace tessaly {

namespace {

// Half-open range: `end` is the first byte after the register. `place` points into the caller's
// vector of registers, which must stay alive and unchanged while spans are in use.
struct Span {
    const PlacedRegister* place;
    std::uint64_t begin;
    std::uint64_t end;
};

// The access stays Unknown when the register gives none, and Unknown never counts as half of a
// read-only and write-only pair.
Register::AccessType AccessAsRead(const Register& reg) {
    Register::AccessType kind = Register::AccessType::Unknown;
    if (reg.m_s_access) ReadAccess(*reg.m_s_access, kind);
    return kind;
}

// Where the file says the two share their addresses on purpose.
bool AreAlternatives(const PlacedRegister& a, const PlacedRegister& b) {
    if (a.alternate || b.alternate) return true;
    if (a.reg->m_alternateGroup || b.reg->m_alternateGroup) return true;
    const auto names = [](const PlacedRegister& from, const PlacedRegister& to) {
        // Array copies keep the file's text, placeholder and all.
        return from.reg->m_alternateRegister && to.reg->m_p_name &&
               NameMatches(*from.reg->m_alternateRegister, *to.reg->m_p_name);
    };
    if (names(a, b) || names(b, a)) return true;
    // Two alternatives of one register are alternatives of each other too.
    if (a.reg->m_alternateRegister && a.reg->m_alternateRegister == b.reg->m_alternateRegister) {
        return true;
    }
    const auto ka = AccessAsRead(*a.reg);
    const auto kb = AccessAsRead(*b.reg);
    using A = Register::AccessType;
    const auto writeOnly = [](A k) { return k == A::WriteOnly || k == A::WriteOnce; };
    // The pair counts in either order: a read-only status register may share its address with a
    // write-only or write-once command register, but two read-only ones are reported.
    return (ka == A::ReadOnly && writeOnly(kb)) || (kb == A::ReadOnly && writeOnly(ka));
}

// Shows the last byte inclusively: begin 4 and end 8 cover bytes 4 to 7. Spans are never empty, so
// `end - 1` does not fall below `begin`.
std::string SpanText(const Span& s) { return Hex(s.begin) + ".." + Hex(s.end - 1); }

}  // namespace

void CheckRegisterOverlaps(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        const std::vector<PlacedRegister> registers = AllRegisters(peripheral);
        std::vector<Span> spans;
        spans.reserve(registers.size());
        for (const PlacedRegister& place : registers) {
            const std::uint64_t bytes = RegisterBytes(*place.reg);
            // A register without a size covers no bytes and cannot overlap.
            if (bytes == 0) continue;
            spans.push_back({&place, place.reg->m_i_offset, place.reg->m_i_offset + bytes});
        }
        std::stable_sort(spans.begin(), spans.end(),
                         [](const Span& a, const Span& b) { return a.begin < b.begin; });
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // The sort by start makes it right to stop at the first span that begins at or after
            // this one's end, as all later ones do so too.
            for (std::size_t j = i + 1; j < spans.size() && spans[j].begin < spans[i].end; ++j) {
                const PlacedRegister& a = *spans[i].place;
                const PlacedRegister& b = *spans[j].place;
                // Copies of one array that overlap each other are the array's fault.
                if (a.reg->m_i_sourceElement == b.reg->m_i_sourceElement) continue;
                if (AreAlternatives(a, b)) continue;
                // The finding stands at the element that comes later in the file, whichever has
                // the lower address. Repeated meetings of the same two source elements then give
                // the same pair, which FindingList merely counts.
                const bool aFirst = a.reg->m_i_sourceElement < b.reg->m_i_sourceElement;
                const Span& later = aFirst ? spans[j] : spans[i];
                const Span& earlier = aFirst ? spans[i] : spans[j];
                findings.Add(
                    rule::kRegisterOverlap, later.place->reg->m_i_sourceElement,
                    earlier.place->reg->m_i_sourceElement,
                    "register '" + RegisterName(*later.place->reg) + "' (bytes " + SpanText(later) +
                        ") overlaps register '" + RegisterName(*earlier.place->reg) + "' (bytes " +
                        SpanText(earlier) + ") in " + ScopeText(peripheral, later.place->cluster));
            }
        }
    }
}

}  // namespace tessaly
