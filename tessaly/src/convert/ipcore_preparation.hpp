#pragma once

#include "svd/model/peripheral.hpp"

namespace tessaly {

/// Makes one peripheral ready for the IPCore writer, which only reads it: checks register sizes
/// and field ranges, sets each field's bit positions from its offset and width, and prepares
/// the value lists the writer shows (PrepareFieldValues). Throws SvdToXmlConverterException, in
/// writing order, for a register too wide to write or a field whose lsb exceeds its msb.
void PrepareIPCore(Peripheral& peripheral);

}  // namespace tessaly
