/*
 * Sorts the conversion's records into findings by their rule: schema events and load failures keep
 * their own rule, and the rest become conversion notes. Progress records are dropped. The
 * derivation rules must have added their findings first, because a record is skipped when the list
 * already holds its rule at its element.
 */
#include <functional>

#include "check/check_rules.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

void CheckConversionRecords(const korvane::DiagnosticList& records, const SourceOutline& outline,
                            FindingList& findings) {
    for (const korvane::Diagnostic& record : records) {
        if (record.kind == korvane::DiagnosticKind::Progress) continue;
        if (record.rule == rule::kSchema) {
            findings.AddAt(rule::kSchema, record.line, record.column, record.text);
        } else if (record.rule == rule::kLoadFailed) {
            const bool placed = record.line != 0;
            // A load failure without a line is shown at element 1, so that it still has a place in
            // the file.
            findings.AddAt(rule::kLoadFailed, placed ? record.line : outline.Line(1),
                           placed ? record.column : outline.Column(1),
                           "the file could not be read as the conversion reads it: " + record.text);
        } else if (record.element != 0 && findings.Has(record.rule, record.element)) {
            // The derivation rules have judged this reference already.
            continue;
        } else {
            // Notes that differ only in the numbers of array elements count as one.
            std::string shape;
            for (char c : record.text) {
                if (c < '0' || c > '9') shape += c;
            }
            // Digits are gone from the hashed text, so notes on 'CH0' and 'CH12' get one key.
            const auto kind = static_cast<std::uint32_t>(std::hash<std::string>{}(shape));
            findings.Add(rule::kConversionNote, record.element != 0 ? record.element : 1,
                         0x80000000u | kind, record.text);
        }
    }
}

}  // namespace tessaly
