/*
 * Maps the access and read-action words of an SVD file to the enums of registers and fields. Each
 * function trims the text and compares it whole, with case counting.
 */
#include "svd/model/access_tables.hpp"

#include "svd/model/number_parsing.hpp"
#include "text/trim.hpp"

namespace tessaly {

// An unknown word leaves `kind` as it was, so the caller must set it beforehand.
void ReadAccess(std::string_view text, Register::AccessType& kind) {
    using A = Register::AccessType;
    text = korvane::TrimXmlWhiteSpace(text);
    if (text == "read-write") kind = A::ReadWrite;
    if (text == "read-only") kind = A::ReadOnly;
    if (text == "write-only") kind = A::WriteOnly;
    if (text == "writeOnce") kind = A::WriteOnce;
    if (text == "read-writeOnce") kind = A::ReadWriteOnce;
    if (text == "read") kind = A::ReadOnly;
    if (text == "write") kind = A::WriteOnly;
}

void ReadAccess(std::string_view text, Field::AccessType& kind) {
    using A = Field::AccessType;
    text = korvane::TrimXmlWhiteSpace(text);
    if (text == "read-write") kind = A::RW;
    if (text == "read-only") kind = A::R;
    if (text == "write-only") kind = A::W;
    // Fields have no write-once kinds of their own names: both "Once" words map to the _Special
    // values.
    if (text == "writeOnce") kind = A::W_Special;
    if (text == "read-writeOnce") kind = A::RW_Special;
    if (text == "read") kind = A::R;
    if (text == "write") kind = A::W;
}

// The result views a string literal, so it outlives `text`. Full words such as "read-only" give
// nullopt.
std::optional<std::string_view> ShortAccessMeaning(std::string_view text) {
    text = korvane::TrimXmlWhiteSpace(text);
    if (text == "read") return "read-only";
    if (text == "write") return "write-only";
    return std::nullopt;
}

// As with access, an unmatched word keeps the caller's value.
void ReadReadAction(std::string_view text, Field::ReadActionType& kind) {
    using R = Field::ReadActionType;
    text = korvane::TrimXmlWhiteSpace(text);
    if (text == "clear") kind = R::Clear;
    if (text == "set") kind = R::Set;
    if (text == "modify") kind = R::Modify;
    if (text == "modifyExternal") kind = R::ModifyExternal;
}

}  // namespace tessaly
