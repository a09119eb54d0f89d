#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "korvane/export.hpp"

namespace korvane {

/// Writes one module body to the peripheral file and the PH file at once, each at its own
/// indentation. Either stream may be absent; the writer owns neither and never flushes or closes
/// them. Text reaches the streams as 7-bit ASCII with tabs expanded to four blanks.
class KORVANE_API DoubleStreamWriter {
public:
    /// A writer over `per` (peripheral file) and `ph` (PH file); either may be null.
    DoubleStreamWriter(std::ostream* per, std::ostream* ph);

    /// Writes `per_indent` blanks to the peripheral file and `ph_indent` blanks to the PH file.
    void WriteIndent();
    /// Writes `s` to the PH file only.
    void WriteToPHOnly(std::string_view s);
    /// Writes `s` to the peripheral file only.
    void WriteToPEROnly(std::string_view s);
    /// Writes `s` to the PH file, then to the peripheral file.
    void Write(std::string_view s);
    /// Writes one line to each file: its indent, then `s`.
    void WriteLine(std::string_view s);
    /// Raises both indents by 4; a result beyond int32 throws std::runtime_error
    /// "Negative indent." (the peripheral indent may already have changed).
    void IncreaseIndent();
    /// Lowers both indents by 4; a negative result throws std::runtime_error "Negative indent."
    /// (the peripheral indent may already have changed).
    void DecreaseIndent();

    /// Blanks written to the peripheral file by WriteIndent.
    std::int32_t PerIndent() const { return per_indent; }
    /// Sets the peripheral indent; a negative value throws "Negative indent." and keeps the old.
    void setPerIndent(std::int32_t value);
    /// Blanks written to the PH file by WriteIndent.
    std::int32_t PhIndent() const { return ph_indent; }
    /// Sets the PH indent; a negative value throws "Negative indent." and keeps the old.
    void setPhIndent(std::int32_t value);

    /// The peripheral file, or null.
    std::ostream* mPer;
    /// The PH file, or null.
    std::ostream* mPh;
    /// Never below 0.
    std::int32_t per_indent = 0;
    /// Never below 0.
    std::int32_t ph_indent = 0;

private:
    // One line with its indent, built here so that each stream takes it in one write.
    std::string mLine;
};

}  // namespace korvane
