#pragma once

#include <optional>
#include <string_view>

#include "svd/model/register.hpp"

namespace tessaly {

// The SVD access and read-action keywords; a text outside the table keeps the current kind.
void ReadAccess(std::string_view text, Register::AccessType& kind);
void ReadAccess(std::string_view text, Field::AccessType& kind);
/// What an access text outside the format means when it is one of the short forms "read" and
/// "write", which the tables read as read-only and write-only.
std::optional<std::string_view> ShortAccessMeaning(std::string_view text);
void ReadReadAction(std::string_view text, Field::ReadActionType& kind);

}  // namespace tessaly
