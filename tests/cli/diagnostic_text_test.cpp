#include "diagnostic_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvane::Diagnostic;
using korvane::DiagnosticKind;
using korvane::cli::TerminalLine;

Diagnostic Record(DiagnosticKind kind, const char* file, std::uint32_t line, std::uint32_t column,
                  const char* rule, const char* text) {
    Diagnostic record;
    record.kind = kind;
    record.file = file;
    record.line = line;
    record.column = column;
    record.rule = rule;
    record.text = text;
    return record;
}

TEST(TerminalLine, Table) {
    const struct {
        Diagnostic record;
        const char* source;
        const char* want;
    } cases[] = {
        {Record(DiagnosticKind::Warning, "a.svd", 31, 7, "schema", "Element 'x': not expected."),
         "", "a.svd:31:7: warning: Element 'x': not expected. [schema]"},
        // No place known: the file alone.
        {Record(DiagnosticKind::Error, "a.svd", 0, 0, "load-failed", "Stopped. "), "",
         "a.svd: error: Stopped. [load-failed]"},
        // A record without a file is about the input being worked on, else about the run.
        {Record(DiagnosticKind::Warning, "", 0, 0, "field-beyond-register", "\tField 'F' ..."),
         "b.svd", "b.svd: warning: Field 'F' ... [field-beyond-register]"},
        {Record(DiagnosticKind::Note, "", 0, 0, "module-name-empty", "left out"), "",
         "korvane: note: left out [module-name-empty]"},
        // A line without a column counts from the line's start.
        {Record(DiagnosticKind::Warning, "a.svd", 4, 0, "", "text"), "",
         "a.svd:4:1: warning: text"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalLine(c.record, c.source), c.want);
}

}  // namespace
