#pragma once

#include <cstddef>
#include <string>

#include "convert/writer_options.hpp"
#include "convert/xml_text_writer.hpp"
#include "svd/peripheral.hpp"

namespace tessaly {

/// The `IPCore` document of the peripheral at position `index`. Prepares field positions and
/// values in the shared model as it goes; throws SvdToXmlConverterException for a field whose
/// lsb exceeds its msb.
std::string WriteIPCore(Peripheral& peripheral, std::size_t index, const WriterOptions& options);
/// The same document, sent to `out`.
void WriteIPCore(DocumentSink& out, Peripheral& peripheral, std::size_t index,
                 const WriterOptions& options);

/// The slices of one register (`CreateXML`), with `moduleName` for errors.
void WriteRegisterSlices(DocumentSink& xml, Register& reg, const std::string& moduleName,
                         const WriterOptions& options);

}  // namespace tessaly
