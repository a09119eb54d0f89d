#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/writer_options.hpp"
#include "convert/xml_text_writer.hpp"
#include "svd/model/peripheral.hpp"

namespace tessaly {

/// Registers wider than this many bits are refused: every slice repeats all fields.
inline constexpr std::uint32_t kMaxRegisterBits = 4096;
/// The widest field whose value list is written.
inline constexpr std::uint32_t kWidestValueList = 6;
/// The most characters of one block's value descriptions that are written as labels; beyond
/// them every value is labelled by its name.
inline constexpr std::size_t kLongestValueDescriptions = 4095;

/// The `IPCore` document of the peripheral at position `index`, made ready by PrepareIPCore.
std::string WriteIPCore(const Peripheral& peripheral, std::size_t index,
                        const WriterOptions& options);
/// The same document, sent to `out`; without the body, `Slices` is left empty.
void WriteIPCore(DocumentSink& out, const Peripheral& peripheral, std::size_t index,
                 const WriterOptions& options, bool withBody = true);

/// The slices of one register (`CreateXML`).
void WriteRegisterSlices(DocumentSink& xml, const Register& reg, const WriterOptions& options);

}  // namespace tessaly
