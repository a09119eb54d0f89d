/*
 * Words the refusal of a run from its warning count and the options, and throws that wording as
 * the error.
 */
#include "warning_limits.hpp"

#include <stdexcept>

namespace korvane::cli {

std::optional<std::string> WarningLimitText(const Options& o, std::size_t warnings) {
    const std::string count = std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (o.strict && warnings > 0) return count + ", and --strict allows none";
    // Reached without strict, or with no warnings. The limit itself passes: a maximum of 3 refuses
    // 4 warnings, not 3.
    if (o.maxWarnings && warnings > *o.maxWarnings) {
        return count + ", more than --max-warnings " + std::to_string(*o.maxWarnings) + " allows";
    }
    return std::nullopt;
}

void RefuseTooManyWarnings(const Options& options, std::size_t warnings) {
    if (const auto refused = WarningLimitText(options, warnings)) {
        throw std::runtime_error(*refused + "; the previous files were left as they were");
    }
}

}  // namespace korvane::cli
