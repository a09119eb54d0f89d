#pragma once

#include <string>

#include "korvane/diagnostic.hpp"

namespace korvane::cli {

/// "error", "warning", "note" or "progress".
const char* SeverityName(DiagnosticKind kind);

/// The record's text without the blanks and tabs at its ends.
std::string DiagnosticMessage(const Diagnostic& record);

/// The record as compilers print a problem: "PATH:LINE:COL: SEVERITY: TEXT [RULE]", or
/// "PATH: SEVERITY: TEXT [RULE]" without a place; PATH is the record's file, else `source`
/// (the input being worked on), else "korvane".
std::string TerminalLine(const Diagnostic& record, const std::string& source);

/// `line` as the log shows it, without trailing blanks: led by `source` (the file the line
/// belongs to) unless the line names that file already or there is no source.
std::string NamedLine(const std::string& source, std::string line);

/// Lines that differ only in numbers (positions, indices) and in the validator's list of what
/// it expected have one key; a flood of them is shown once.
std::string FloodKey(const std::string& line);

}  // namespace korvane::cli
