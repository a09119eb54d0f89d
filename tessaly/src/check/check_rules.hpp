#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/finding_list.hpp"
#include "korvane/diagnostic.hpp"
#include "svd/model/device.hpp"
#include "svd/read/source_outline.hpp"

namespace tessaly {

// The rule families of the check. Those that take `expanded` see the device as the
// conversion writes it (sizes defaulted, arrays and clusters expanded, derivation resolved);
// those that take `bound` see it as read, before the stages.

/// The names the file writes for its array elements (placeholders and all), by element number:
/// rules that judge the expanded device name an array as the file does.
using WrittenNames = std::unordered_map<std::uint32_t, std::string>;

/// Registers of one peripheral whose byte ranges overlap.
void CheckRegisterOverlaps(const device& expanded, FindingList& findings);
/// Fields that overlap, lie beyond their register or have their bit range upside down.
void CheckFieldLayout(const device& expanded, FindingList& findings);
/// alternateRegister naming no register or the register itself; alternateGroup registers that
/// share their address with none.
void CheckAlternates(const device& expanded, FindingList& findings);
/// Peripherals, registers and fields without a description, or whose description only repeats
/// their name.
void CheckDescriptions(const device& expanded, FindingList& findings);
/// Enumerated values too wide for their field, given twice, or blocks with one usage.
void CheckEnumeratedValues(const device& expanded, FindingList& findings);
/// Reset values and masks with bits beyond the register's size.
void CheckResetValues(const device& expanded, FindingList& findings);
/// Registers outside their peripheral's address blocks; blocks of two peripherals overlapping.
void CheckAddressBlocks(const device& expanded, FindingList& findings);
/// Names given twice in one scope (RESERVED once per scope); names that are not C
/// identifiers ("NAME[%s]" read without its brackets).
void CheckNames(const device& expanded, const WrittenNames& written, FindingList& findings);
/// derivedFrom references that name nothing or go round in a cycle, as the file gives them; the
/// references it finds fault with are added to `flagged`.
void CheckDerivations(const device& bound, FindingList& findings, std::set<std::string>& flagged);
/// dim against dimIndex; dimIncrement smaller than the element (of register arrays, see
/// CheckRegisterArrays).
void CheckArrays(const device& bound, FindingList& findings);
/// Fills `names` with every peripheral, cluster, register and field name that holds a "%".
void CollectArrayNames(const device& bound, WrittenNames& names);
/// Register arrays whose dimIncrement is smaller than the register, with the size the
/// conversion gives each register (inherited or taken from a base).
void CheckRegisterArrays(const device& expanded, const WrittenNames& names, FindingList& findings);
/// One interrupt number with two names, one name with two numbers; interrupts without a
/// number, beyond the cpu's count, or with a core exception's name.
void CheckInterrupts(const device& bound, FindingList& findings);
/// The cpu element: a name the format does not list, a missing revision, endian or
/// nvicPrioBits.
void CheckCpu(const device& bound, FindingList& findings);
/// What the writer of the debugger view leaves out without a word: named values of wide
/// fields, forced access, registers split into parts, very long value descriptions.
void CheckViewLimits(const device* expanded, FindingList& findings);
/// The conversion's own records: the validator's events, load failures and its warnings
/// (placed at the element they are about; those that a derivation rule found already at the
/// same element are left to it).
void CheckConversionRecords(const korvane::DiagnosticList& records, const SourceOutline& outline,
                            FindingList& findings);
/// A second peripherals, registers or fields block where the format allows one.
void CheckRepeatedContainers(const SourceOutline& outline, FindingList& findings);

}  // namespace tessaly
