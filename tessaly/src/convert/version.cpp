/*
 * Hands out the version text that the TESSALY_VERSION_TEXT macro supplies.
 */
#include "tessaly/version.hpp"

namespace tessaly {

const char* version() { return TESSALY_VERSION_TEXT; }

}  // namespace tessaly
