/*
 * Hands callers KORVANE_VERSION_TEXT as the text of korvane's own version.
 */
#include "korvane/version.hpp"

namespace korvane {

const char* version() { return KORVANE_VERSION_TEXT; }

}  // namespace korvane
