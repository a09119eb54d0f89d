#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvane/export.hpp"

namespace korvane {

/// Every option of the conversion and the compilation; the libraries only read it. tessaly reads
/// `special_element_list` and `bitfieldValuesFormat`, korvane the rest; a few members are
/// carried for the host and read by nobody (said at each). Do not change a settings object while
/// a conversion or compilation that uses it runs; several may share it meanwhile.
class KORVANE_API QuarlinXMLCompilationSettings {
public:
    /// Number format of bit-field values.
    enum class BitFieldValuesFormat : std::int32_t { Decimal = 0, Hexadecimal = 1, Binary = 2 };

    /// One register whose access is forced by the special-registers file.
    class KORVANE_API special_element {
    public:
        special_element() = default;
        /// An entry for register `name` of module `module`, forced to `new_type`.
        special_element(std::string name, std::string module, std::string new_type);
        special_element(const special_element&) = default;
        special_element& operator=(const special_element&) = default;

        /// True exactly when all three members are non-empty.
        bool is_full() const;
        /// Empties all three members.
        void Clear();

        std::string name;
        std::string module;
        /// Forced access; only its first character counts.
        std::string new_type;
    };

    QuarlinXMLCompilationSettings() = default;

    /// Replaces `special_element_list` with the records of the special-registers file at `path`;
    /// a missing file gives an empty list; a malformed record, a file that cannot be read, one
    /// that is not a regular file or one above 16 MB throws QuarlinXMLException.
    void Special_deserialize(const std::string& path);
    /// Same as Special_deserialize, from the file's text (used by tests and hosts that hold it).
    void Special_deserializeText(const std::string& text);

    /// Bit fields written side by side under a register line; 6 asks for an automatic count.
    std::uint32_t columnsCountInRow() const { return mMaxColumnsCountInRow; }
    /// Sets the column count; 0 throws "maxColumnsCountInRow cannot be zero".
    void setColumnsCountInRow(std::uint32_t value);
    /// The widest bit field for which a full value list is compiled: always 6.
    std::uint16_t maxBitfieldWidth() const { return mMaxBitfieldWidth; }
    /// Empty, or `memoryClass` followed by ":".
    std::string memoryClassString() const;

    /// Registers whose access is forced (tessaly applies them while converting); filled by
    /// Special_deserialize.
    std::vector<special_element> special_element_list;
    /// Directory that receives every output file. On POSIX systems each backslash is read as a
    /// directory separator, so the Windows-style default (dot, backslash) is the working
    /// directory.
    std::string outputPath = ".\\";
    /// File name of the peripheral file ("perchip.per"); the menu file and the M file take
    /// their names from it ("menchip.men", "menchip.m").
    std::string outputQuarlinname = "output";
    /// File name of the P file ("perchip.p"); names the menu and M files when `createPER` is
    /// off.
    std::string outputPFilename = "output";
    /// Directory inside `outputPath` that receives the PH files.
    std::string outputPhDirectory = "output";
    /// Write the peripheral file and the menu file.
    bool createPER = true;
    /// Write the P file, the M file and the PH files.
    bool createPandPHs = true;
    /// Memory-class prefix put before base addresses (see memoryClassString); empty for none.
    std::string memoryClass;
    /// Bit-field value slots without a named value stay empty instead of showing their number.
    bool leaveEmptyValuesInteadOfDefaultInBitFields = false;
    /// Bit-field value lists show the numbers instead of the value names.
    bool DontUseFieldsValuesName = false;
    /// Trees that may open are written as "tree.open" instead of "tree".
    bool openNestedTrees = false;
    /// One plain menu item per top-level subsystem instead of the detailed menu.
    bool simpleMenu = false;
    /// Carried for the host; nothing in the libraries reads it.
    bool oneGroupForEachRegister = false;
    /// Carried for the host; nothing in the libraries reads it.
    bool adjustColumns = true;
    /// Sort the top level of the architecture tree by name (locale order).
    bool sortTopModules = false;
    /// Sort the bit fields of each register by bit position.
    bool sortFields = true;
    /// With `sortFields`: the highest bit first; false puts the lowest bit first.
    bool sortModeDescending = true;
    /// Menu items carry the " /Secure" option.
    bool addSecureToMen = false;
    /// Read value names out of a field's description when the field has no value list.
    bool extractStatesFromDescriptions = true;
    /// Write repeated structures once with the debugger's repeat command.
    bool useRepeatCommands = false;
    /// Number format of bit-field values; read by both the compilation and tessaly's
    /// conversion.
    BitFieldValuesFormat bitfieldValuesFormat = BitFieldValuesFormat::Decimal;
    /// Carried for the host; nothing in the libraries reads it (the host passes the file's path
    /// to Special_deserialize).
    std::string specialRegister;
    /// Carried for the host; nothing in the libraries reads it.
    std::string module_name;
    /// Number of device descriptions merged into the model; top-level subsystems that fewer
    /// inputs hold get a condition block.
    std::int32_t inputsSize = 1;

private:
    std::uint32_t mMaxColumnsCountInRow = 3;
    static constexpr std::uint16_t mMaxBitfieldWidth = 6;
};

}  // namespace korvane
