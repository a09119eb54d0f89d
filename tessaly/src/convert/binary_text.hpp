#pragma once

#include <string>

namespace tessaly {

/// `width` binary digits of `value`, most significant first.
std::string ConvertIntToBinaryString(unsigned long long value, int width);

}  // namespace tessaly
