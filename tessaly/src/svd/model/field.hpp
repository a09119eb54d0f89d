#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "svd/model/enumerated_values.hpp"

namespace tessaly {

/// One bit field ("field") of a register.
class Field {
public:
    enum class AccessType {
        Unknown = 0,
        Normal = 1,
        W = 2,
        W_Special = 3,
        RW = 4,
        RW_Special = 5,
        R = 6,
        R_Hidden = 7,
        RW_EventFld = 8
    };
    enum class ReadActionType { Unknown = 0, Clear = 1, Set = 2, Modify = 3, ModifyExternal = 4 };
    enum class ModifiedWriteValuesType { Unknown = 0, OneToClear = 1 };

    Field() = default;

    const std::optional<std::string>& m_modifiedWriteValues() const {
        return m_s_modifiedWriteValues;
    }
    /// Kind OneToClear only for exactly "oneToClear".
    void m_modifiedWriteValues(const std::string& text);
    const std::optional<std::string>& m_readAction() const { return m_s_readAction; }
    void m_readAction(const std::string& text);
    const std::optional<std::string>& m_access() const { return m_s_access; }
    void m_access(const std::string& text);
    const std::optional<std::string>& m_description() const { return m_p_description; }
    void m_description(std::optional<std::string> text);
    std::string m_bitOffset() const { return std::to_string(m_i_bitOffset); }
    void m_bitOffset(const std::string& text);
    std::string m_bitWidth() const { return std::to_string(m_i_bitWidth); }
    void m_bitWidth(const std::string& text);
    /// "[msb:lsb]".
    std::string m_bitRange() const;
    /// Sets msb and lsb from "[msb:lsb]"; ignored unless it has exactly two parts.
    void m_bitRange(const std::string& text);
    std::string m_lsb() const { return std::to_string(m_i_lsb); }
    void m_lsb(const std::string& text);
    std::string m_msb() const { return std::to_string(m_i_msb); }
    void m_msb(const std::string& text);
    /// Reads "UNKN_MNEMO" if absent.
    const std::string& m_name() const;
    void m_name(std::optional<std::string> text);
    const std::optional<std::string>& m_derivated() const { return m_p_derivated; }
    void m_derivated(const std::optional<std::string>& text);
    std::string m_dimIncrement() const { return std::to_string(m_i_dimIncrement); }
    void m_dimIncrement(const std::string& text);
    std::string m_dim() const { return std::to_string(m_i_dim); }
    void m_dim(const std::string& text);

    /// Element "dimIndex", as read.
    std::optional<std::string> m_dimIndex;
    /// Blocks of named values; the list is shared by fields that derive from this one.
    std::shared_ptr<std::vector<EnumeratedValues>> m_enumeratedValues =
        std::make_shared<std::vector<EnumeratedValues>>();
    std::uint32_t m_i_dim = 0;
    std::uint32_t m_i_dimIncrement = 0;
    std::uint32_t m_i_msb = 0;
    std::uint32_t m_i_lsb = 0;
    std::uint32_t m_i_bitWidth = 0;
    std::uint32_t m_i_bitOffset = 0;
    AccessType m_e_access = AccessType::Unknown;
    ReadActionType m_e_readAction = ReadActionType::Unknown;
    ModifiedWriteValuesType m_e_modifiedWriteValues = ModifiedWriteValuesType::Unknown;
    std::optional<std::string> m_p_name;
    std::optional<std::string> m_s_access;
    std::optional<std::string> m_s_readAction;
    std::optional<std::string> m_s_modifiedWriteValues;
    std::optional<std::string> m_p_derivated;
    std::optional<std::string> m_p_description;
    /// Position of the element among the document's elements, from 1; array elements carry
    /// their array's.
    std::uint32_t m_i_sourceElement = 0;
    /// True while a derivedFrom that is a path waits to be resolved.
    bool m_b_pathPending = false;
    /// True when the file gave lsb above msb and the two were swapped.
    bool m_b_endsReversed = false;
    /// The line of the element in the SVD file; 0 when not known.
    std::uint32_t m_i_sourceLine = 0;
};

/// The "fields" block of a register; shared by array copies of the register.
class Fields {
public:
    std::vector<Field> m_field;
};

}  // namespace tessaly
