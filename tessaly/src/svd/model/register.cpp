/*
 * Sets a register's properties from SVD text and copies registers for expansion. Access and read
 * action are each kept twice, as the text read and as the kind that the lookup tables give for it.
 * Copying replays the stored texts through the same setters, so a copy's kinds follow from its
 * texts and not from the source's kinds.
 */
#include "svd/model/register.hpp"

#include <utility>

#include "svd/model/access_tables.hpp"
#include "svd/model/number_parsing.hpp"
#include "svd/model/string_normalizator.hpp"

namespace tessaly {

Register::Register(const Register& source) {
    CopyAllButTexts(source);
    if (source.m_p_derivated) m_derivated(source.m_p_derivated);
    if (source.m_p_description) m_description(source.m_p_description);
    if (source.m_p_displayName) m_displayName(source.m_p_displayName);
    if (source.m_p_name) m_name(source.m_p_name);
}

Register Register::WithoutTexts(const Register& source) {
    // A local returned by value is moved or elided, so the copy constructor, which would process
    // the texts, does not run.
    Register copy;
    copy.CopyAllButTexts(source);
    return copy;
}

// A new member that copies should carry must be added here, because the copy constructor is
// written by hand and leaves unlisted members at their defaults.
void Register::CopyAllButTexts(const Register& source) {
    if (source.m_s_access) m_access(*source.m_s_access);
    m_i_dim = source.m_i_dim;
    m_i_dimIncrement = source.m_i_dimIncrement;
    m_i_offset = source.m_i_offset;
    if (source.m_s_readAction) m_readAction(*source.m_s_readAction);
    m_i_size = source.m_i_size;
    m_i_defaultSize = source.m_i_defaultSize;
    m_resetValue = source.m_resetValue;
    m_resetMask = source.m_resetMask;
    m_alternateRegister = source.m_alternateRegister;
    m_alternateGroup = source.m_alternateGroup;
    m_i_sourceElement = source.m_i_sourceElement;
    m_s_defaultAccess = source.m_s_defaultAccess;
    m_s_modifiedWriteValues = source.m_s_modifiedWriteValues;
    // A copy of a register that still waits for its base must wait as well, and must still show
    // which values were inherited.
    m_b_pathPending = source.m_b_pathPending;
    m_b_sizeInherited = source.m_b_sizeInherited;
    m_b_accessInherited = source.m_b_accessInherited;
}

void Register::m_dimIncrement(const std::string& text) {
    m_i_dimIncrement = ParseSvdNumber32(text);
}

void Register::m_dim(const std::string& text) { m_i_dim = ParseSvdNumber32(text); }

void Register::m_access(const std::string& text) {
    m_s_access = text;
    // A text outside the table leaves the kind as it was, so the text and the kind can then
    // disagree.
    ReadAccess(text, m_e_access);
}

// Meant for a register without an access text of its own, because a kind set by such a text would
// count as forced. With Hidden forced, inheriting "read-write" stores that text and the kind stays
// Hidden.
void Register::InheritAccess(const std::string& text) {
    // Without an access text of its own the kind is Unknown unless access was forced.
    const AccessType forced = m_e_access;
    m_access(text);
    if (forced != AccessType::Unknown) m_e_access = forced;
}

void Register::m_readAction(const std::string& text) {
    m_s_readAction = text;
    ReadReadAction(text, m_e_readAction);
}

void Register::m_description(std::optional<std::string> text) {
    m_p_description = StringNormalizator::NormalizeDescString(std::move(text));
}

void Register::m_size(const std::string& text) { m_i_size = ParseSvdNumber32(text); }

// Does not return the text as it was set: an offset given as "16" reads back as "0x10".
std::string Register::m_offset() const { return ToHexText(m_i_offset); }

void Register::m_offset(const std::string& text) { m_i_offset = ParseSvdNumber32(text); }

void Register::m_displayName(std::optional<std::string> text) {
    m_p_displayName = StringNormalizator::Normalize(std::move(text), false);
}

void Register::m_name(std::optional<std::string> text) {
    m_p_name = StringNormalizator::Normalize(std::move(text), false);
}

void Register::m_derivated(const std::optional<std::string>& text) {
    // Normalized with the same call as m_name, so a reference and a name that are spelled alike
    // are stored alike.
    m_p_derivated = StringNormalizator::Normalize(text, false);
}

}  // namespace tessaly
