#pragma once

#include <string_view>

namespace tessaly {

// The value checks that korvane's built-in intermediate schemas make, as code, for documents
// that go straight into the model without being written and validated as text.

/// Names in module documents: not empty, no blank, tab or quote.
bool IsModuleIdentifier(std::string_view text);
/// Instance ids in the top document: a letter or "_", then letters, digits or "_".
bool IsTopIdentifier(std::string_view text);
/// "0x" and 1 to 16 hexadecimal digits.
bool IsHexadecimal(std::string_view text);
/// A normalized string: any text that may stand in a document.
bool IsNormalizedString(std::string_view text);
/// A normalized string without a double quote.
bool IsNormalizedStringWithoutQuotes(std::string_view text);
/// An unsigned 64-bit number in decimal digits only (leading zeros allowed).
bool IsUnsignedLong(std::string_view text);
/// "msb:lsb" in decimal digits.
bool IsBitRange(std::string_view text);
/// A register size in bytes: 1, 2, 3, 4 or 8.
bool IsRegisterSize(std::string_view text);
/// A slice access: "hidden", "read-only", "write-only" or "read-write".
bool IsSliceAccess(std::string_view text);
/// A field access: "Normal", "W_Special", "RW_Special", "R_Hidden" or "RW_EventFld".
bool IsFieldAccess(std::string_view text);
/// A field's access from the register group: "Other" or "Read_Only".
bool IsRGAccess(std::string_view text);

}  // namespace tessaly
