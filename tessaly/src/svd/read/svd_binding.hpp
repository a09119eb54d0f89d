#pragma once

#include <memory>

#include "svd/model/device.hpp"
#include "svd/read/svd_reader.hpp"

namespace tessaly {

/// Binds the document that `reader` reads into a device; elements and attributes outside the
/// SVD binding are passed over. Throws when the root is not "device", a number is refused or
/// the XML breaks off.
std::unique_ptr<device> BindDevice(SvdReader& reader);

}  // namespace tessaly
