/*
 * Decides whether two registers are alike enough to share a repeat, and whether a bracketed name
 * lets that repeat count by increment.
 */
#include "korvane/registers.hpp"
#include "model/unordered_match.hpp"
#include "text/name_parts.hpp"

namespace korvane {

bool Register::CanUseIncrement() const {
    return ShortName && ShortName->find('[') != std::string::npos;
}

bool Register::compareWithForRepeat(const Register& other) const {
    // Offsets are not compared here, so checking placement is left to the caller.
    return NameStem(ShortName.value_or("")) == NameStem(other.ShortName.value_or("")) &&
           NameStem(mLongName.value_or("")) == NameStem(other.mLongName.value_or("")) &&
           mSize == other.mSize && model::MatchOptionalLists(Fields, other.Fields);
}

}  // namespace korvane
