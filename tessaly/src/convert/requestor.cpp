/*
 * Holds one default requestor for the whole process, trimmed of surrounding whitespace. It has no
 * value until first set; a blank text then stores an empty string.
 */
#include "tessaly/requestor.hpp"

namespace tessaly {

std::optional<std::string> Requestor::_default_requestor;

const std::optional<std::string>& Requestor::default_requestor() { return _default_requestor; }

void Requestor::default_requestor(const std::string& value) {
    const auto begin = value.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string::npos) {
        _default_requestor = std::string();
        return;
    }
    const auto end = value.find_last_not_of(" \t\r\n\v\f");
    _default_requestor = value.substr(begin, end - begin + 1);
}

}  // namespace tessaly
