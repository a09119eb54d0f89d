/*
 * Gives each rule of the check one constant for its identifier, so the places that report a rule,
 * describe it or look up its severity use the same text. FindingList compares and sorts by this
 * text. Changing a string therefore changes what users must write in --rule and the order of
 * findings at the same place.
 */
#pragma once

#include <string_view>

namespace tessaly::rule {

// The identifiers of the check's rules, as users name them in --rule.
inline constexpr std::string_view kRegisterOverlap = "register-overlap";
// Not reported for a read-only field over a write-only one, nor between elements of one field
// array.
inline constexpr std::string_view kFieldOverlap = "field-overlap";
inline constexpr std::string_view kFieldOutsideRegister = "field-outside-register";
// Serves two cases: ends the conversion puts right by itself, and ranges at which it stops. The
// message tells them apart.
inline constexpr std::string_view kFieldRangeInverted = "field-range-inverted";
inline constexpr std::string_view kFieldAccessContradiction = "field-access-contradiction";
inline constexpr std::string_view kAlternateUnknown = "alternate-unknown";
inline constexpr std::string_view kValueTooWide = "value-too-wide";
inline constexpr std::string_view kValueRepeated = "value-repeated";
inline constexpr std::string_view kValueUsageRepeated = "value-usage-repeated";
inline constexpr std::string_view kResetBeyondSize = "reset-beyond-size";
inline constexpr std::string_view kRegisterOutsideBlock = "register-outside-block";
inline constexpr std::string_view kBlockOverlap = "block-overlap";
inline constexpr std::string_view kBlockOverlapOwn = "block-overlap-own";
inline constexpr std::string_view kBlockMissing = "block-missing";
inline constexpr std::string_view kBlockEmpty = "block-empty";
inline constexpr std::string_view kBlockBeyondAddressSpace = "block-beyond-address-space";
inline constexpr std::string_view kPeripheralUnaligned = "peripheral-unaligned";
inline constexpr std::string_view kNameRepeated = "name-repeated";
// Kept apart from name-repeated so that repeated reserved names can have a severity of their own:
// a warning in the rule table, where other repeats are errors.
inline constexpr std::string_view kReservedNameRepeated = "reserved-name-repeated";
inline constexpr std::string_view kNameNotIdentifier = "name-not-identifier";
inline constexpr std::string_view kDerivedUnknown = "derived-unknown";
inline constexpr std::string_view kDerivedCycle = "derived-cycle";
inline constexpr std::string_view kDimIndexCount = "dim-index-count";
inline constexpr std::string_view kDimIncrementSmall = "dim-increment-small";
// This rule starts from the number and finds two names for it; the next starts from the name and
// finds two numbers.
inline constexpr std::string_view kInterruptNames = "interrupt-names";
inline constexpr std::string_view kInterruptNumbers = "interrupt-numbers";
inline constexpr std::string_view kInterruptNumberMissing = "interrupt-number-missing";
inline constexpr std::string_view kInterruptBeyondCount = "interrupt-beyond-count";
// Compared without regard to case, and reported even when the interrupt has no number.
inline constexpr std::string_view kInterruptCoreName = "interrupt-core-name";
inline constexpr std::string_view kCpuNameUnknown = "cpu-name-unknown";
// One finding lists all the missing elements of the cpu, the name included.
inline constexpr std::string_view kCpuIncomplete = "cpu-incomplete";
inline constexpr std::string_view kDescriptionMissing = "description-missing";
inline constexpr std::string_view kDescriptionRepeatsName = "description-repeats-name";
inline constexpr std::string_view kConversionNote = "conversion-note";
inline constexpr std::string_view kSchema = "schema";
inline constexpr std::string_view kContainerRepeated = "container-repeated";
inline constexpr std::string_view kLoadFailed = "load-failed";

}  // namespace tessaly::rule
