#pragma once

#include <string_view>

#include "svd/model/register.hpp"

namespace tessaly {

// The SVD access and read-action keywords; a text outside the table keeps the current kind.
void ReadAccess(std::string_view text, Register::AccessType& kind);
void ReadAccess(std::string_view text, Field::AccessType& kind);
void ReadReadAction(std::string_view text, Field::ReadActionType& kind);

}  // namespace tessaly
