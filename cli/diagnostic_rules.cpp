/*
 * Holds the table of rules for conversion reports, each row with an identifier, a description and
 * a default level, and hands it out by reference.
 */
#include "diagnostic_rules.hpp"

namespace korvane::cli {

const std::vector<SarifRule>& ConversionRules() {
    // Built on the first call and kept to the end of the program, so the reference stays valid and
    // callers share one table. C++ initializes such a local once even when threads arrive
    // together. The identifiers are plain strings, so a report must spell them exactly as here.
    static const std::vector<SarifRule> rules = {
        {"schema", "the SVD schema does not accept the file here", "warning"},
        {"load-failed", "the file cannot be read into the device model, or a stage stopped on it",
         "error"},
        {"conversion-note", "what the conversion warns about or leaves out", "warning"},
        {"derived-unknown", "derivedFrom names no element of its kind", "warning"},
        {"derived-cycle", "derivedFrom references lead round in a cycle", "warning"},
        {"field-range-inverted", "a field's lsb lies above its msb; its bits are read swapped",
         "warning"},
        {"field-beyond-register", "a field lies beyond its register's size and is left out",
         "warning"},
        {"module-name-empty", "a subsystem without a name is left out", "warning"},
        {"m-file-menu-item", "a menu item of the M file is broken", "error"},
        {"old-ph-file", "a PH file of an earlier build that no record names is kept", "warning"},
        {"skipped", "an entry below the batch folder that is not built", "warning"},
        {"failed", "an input or the run failed", "error"},
    };
    return rules;
}

}  // namespace korvane::cli
