#pragma once

#include <string>

#include "options.hpp"

namespace korvane::cli {

/// Refuses a build of `stem` whose PH directory holds the PH files that the P file of another
/// device in the same output folder includes: the build empties that directory first, and the
/// other device's P file would then include files that are gone. Throws std::runtime_error
/// naming both devices and the options that keep them apart; touches nothing.
void RefuseToDeleteAnotherDevicesFiles(const Options& options, const std::string& stem);

}  // namespace korvane::cli
