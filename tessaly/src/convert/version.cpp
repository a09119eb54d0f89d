#include "tessaly/version.hpp"

namespace tessaly {

const char* version() { return "0.1.0"; }

}  // namespace tessaly
