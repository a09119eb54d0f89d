/*
 * Turns a warning count into the reason a run fails. Strict mode is tested first, so its text wins
 * when both limits are broken.
 */
#include "warning_limits.hpp"

namespace korvane::cli {

std::optional<std::string> WarningLimitText(const Options& o, std::size_t warnings) {
    const std::string count = std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (o.strict && warnings > 0) return count + ", and --strict allows none";
    // A count equal to the limit passes.
    if (o.maxWarnings && warnings > *o.maxWarnings) {
        return count + ", more than --max-warnings " + std::to_string(*o.maxWarnings) + " allows";
    }
    return std::nullopt;
}

}  // namespace korvane::cli
