/*
 * Writes an address difference as zero-padded hexadecimal text.
 */
#include "render/body/repeat_offsets.hpp"

#include "model/text_conversions.hpp"

namespace korvane {

std::string RepeatOffsetText(std::uint64_t address, std::uint64_t start) {
    // Adding 3 rounds the quarter up: the five characters of "0x120" ask for two digits.
    const std::size_t minDigits = (model::FormatHex(address).size() + 3) / 4;
    std::string digits = model::FormatHex(address - start).substr(2);
    if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return "0x" + digits;
}

}  // namespace korvane
