#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvane/export.hpp"

namespace korvane {

/// Every option of the conversion and the compilation; the libraries only read it.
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

    std::vector<special_element> special_element_list;
    std::string outputPath = ".\\";
    std::string outputQuarlinname = "output";
    std::string outputPFilename = "output";
    std::string outputPhDirectory = "output";
    bool createPER = true;
    bool createPandPHs = true;
    std::string memoryClass;
    bool leaveEmptyValuesInteadOfDefaultInBitFields = false;
    bool DontUseFieldsValuesName = false;
    bool openNestedTrees = false;
    bool simpleMenu = false;
    bool oneGroupForEachRegister = false;
    bool adjustColumns = true;
    bool sortTopModules = false;
    bool sortFields = true;
    bool sortModeDescending = true;
    bool addSecureToMen = false;
    bool extractStatesFromDescriptions = true;
    bool useRepeatCommands = false;
    BitFieldValuesFormat bitfieldValuesFormat = BitFieldValuesFormat::Decimal;
    std::string specialRegister;
    std::string module_name;
    std::int32_t inputsSize = 1;

private:
    std::uint32_t mMaxColumnsCountInRow = 3;
    static constexpr std::uint16_t mMaxBitfieldWidth = 6;
};

}  // namespace korvane
