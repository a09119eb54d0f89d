#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "svd/model/field.hpp"
#include "svd/model/source_text.hpp"

namespace tessaly {

/// One register ("register") of a peripheral or cluster.
class Register {
public:
    enum class AccessType {
        Unknown = 0,
        ReadOnly = 1,
        WriteOnly = 2,
        ReadWrite = 3,
        WriteOnce = 4,
        ReadWriteOnce = 5,
        Hidden = 6
    };
    using ReadActionType = Field::ReadActionType;

    Register() = default;
    /// A copy for array and cluster expansion: re-reads access, read action and texts from
    /// `source` (so forced access is not carried); takes neither the fields nor dimIndex.
    Register(const Register& source);
    /// The same copy without the name, display name, description and base reference, for a
    /// caller that gives it texts of its own (an array element): they are not read twice.
    static Register WithoutTexts(const Register& source);
    Register(Register&&) = default;
    Register& operator=(Register&&) = default;
    Register& operator=(const Register&) = delete;

    std::string m_dimIncrement() const { return std::to_string(m_i_dimIncrement); }
    void m_dimIncrement(const std::string& text);
    std::string m_dim() const { return std::to_string(m_i_dim); }
    void m_dim(const std::string& text);
    const std::optional<std::string>& m_access() const { return m_s_access; }
    void m_access(const std::string& text);
    /// Sets an access text that the register takes from a base or an outer level; a forced
    /// access kind stays.
    void InheritAccess(const std::string& text);
    const std::optional<std::string>& m_readAction() const { return m_s_readAction; }
    void m_readAction(const std::string& text);
    const std::optional<std::string>& m_description() const { return m_p_description; }
    void m_description(std::optional<std::string> text);
    std::string m_size() const { return std::to_string(m_i_size); }
    void m_size(const std::string& text);
    /// "0x" + upper-case hexadecimal.
    std::string m_offset() const;
    void m_offset(const std::string& text);
    const std::optional<std::string>& m_displayName() const { return m_p_displayName; }
    void m_displayName(std::optional<std::string> text);
    /// Absent if not given.
    const std::optional<std::string>& m_name() const { return m_p_name; }
    void m_name(std::optional<std::string> text);
    const std::optional<std::string>& m_derivated() const { return m_p_derivated; }
    void m_derivated(const std::optional<std::string>& text);

    /// The fields block; absent when the register has none. Shared by array copies.
    std::shared_ptr<Fields> m_fields;
    /// Element "dimIndex", as read.
    std::optional<std::string> m_dimIndex;
    std::uint32_t m_i_size = 0;
    AccessType m_e_access = AccessType::Unknown;
    std::uint32_t m_i_offset = 0;
    ReadActionType m_e_readAction = ReadActionType::Unknown;
    std::uint32_t m_i_dim = 0;
    std::uint32_t m_i_dimIncrement = 0;
    std::optional<std::string> m_p_name;
    std::optional<std::string> m_s_readAction;
    std::optional<std::string> m_s_access;
    std::optional<std::string> m_p_derivated;
    std::optional<std::string> m_p_description;
    std::optional<std::string> m_p_displayName;
    /// The size inherited from device, peripheral or cluster, kept for a derived register
    /// without a size of its own until its base has been resolved.
    std::uint32_t m_i_defaultSize = 0;
    /// Elements "resetValue", "resetMask", "alternateRegister" and "alternateGroup", as read,
    /// for the checks; copies carry them.
    std::optional<SourceText> m_resetValue;
    std::optional<SourceText> m_resetMask;
    std::optional<std::string> m_alternateRegister;
    std::optional<std::string> m_alternateGroup;
    /// Position of the element among the document's elements, from 1; copies carry their
    /// source's.
    std::uint32_t m_i_sourceElement = 0;
    /// The same for the access text inherited from device, peripheral or cluster.
    std::optional<std::string> m_s_defaultAccess;
    /// True when the size or the access text came from an outer level or a base, not from the
    /// register itself, so that a derived level's own may replace it.
    /// Element "modifiedWriteValues", as read; the fields that give none take it.
    std::optional<std::string> m_s_modifiedWriteValues;
    /// True while a derivedFrom that is a path waits to be resolved.
    bool m_b_pathPending = false;
    bool m_b_sizeInherited = false;
    bool m_b_accessInherited = false;

private:
    // What the copy takes besides the four texts.
    void CopyAllButTexts(const Register& source);
};

}  // namespace tessaly
