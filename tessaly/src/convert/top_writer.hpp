#pragma once

#include <string>

#include "convert/document_sink.hpp"
#include "svd/model/device.hpp"

namespace tessaly {

/// The `Top` document: peripherals grouped by group name in order of first appearance; each
/// peripheral without a group (absent or empty) gets a subsystem of its own.
std::string WriteTop(const device& top);
/// The same document, sent to `out`.
void WriteTop(DocumentSink& out, const device& top);

}  // namespace tessaly
