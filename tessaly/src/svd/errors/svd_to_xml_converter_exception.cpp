/*
 * Builds the one-line text of a conversion error from an optional source and one or two optional
 * messages. The constructors clean each piece with Part, join those that are not empty with ": "
 * after "ERROR: ", and store the result in Message, which what() then hands out.
 */
#include "tessaly/svd_to_xml_converter_exception.hpp"

#include "text/message_line.hpp"

namespace tessaly {
namespace {

// Trimmed, and on one line: the host shows the text as one line.
std::string Part(const std::optional<std::string>& text) {
    // Absent and blank texts both become "", so the constructors need only test for empty.
    if (!text) return {};
    const auto begin = text->find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string::npos) return {};
    const auto end = text->find_last_not_of(" \t\r\n\v\f");
    return korvane::MessageLine(text->substr(begin, end - begin + 1));
}

constexpr const char* kUnknown = "ERROR: Unknown source and message...";

}  // namespace

// Allocates nothing, as noexcept asks; the pointer is good only while this exception lives and
// Message is unchanged.
const char* SvdToXmlConverterException::what() const noexcept {
    return Message ? Message->c_str() : kUnknown;
}

// The exception pointer is unnamed and adds nothing to the text.
SvdToXmlConverterException::SvdToXmlConverterException(std::exception_ptr,
                                                       const std::optional<std::string>& source,
                                                       const std::optional<std::string>& message) {
    const std::string s = Part(source);
    const std::string m = Part(message);
    if (s.empty() && m.empty()) {
        Message = kUnknown;
    } else if (!s.empty() && !m.empty()) {
        Message = "ERROR: " + s + ": " + m;
    } else {
        // Exactly one of the two is empty here, so joining them gives the other without a stray
        // colon.
        Message = "ERROR: " + s + m;
    }
}

SvdToXmlConverterException::SvdToXmlConverterException(std::exception_ptr, std::exception_ptr,
                                                       const std::optional<std::string>& source,
                                                       const std::optional<std::string>& first,
                                                       const std::optional<std::string>& second) {
    const std::string s = Part(source);
    const std::string f = Part(first);
    const std::string t = Part(second);
    if (s.empty() && f.empty() && t.empty()) {
        Message = kUnknown;
        return;
    }
    // Source "a" with messages "b" and "c" gives "ERROR: a: b: c"; without the source it is
    // "ERROR: b: c".
    std::string text = s.empty() ? "ERROR: " : "ERROR: " + s + ": ";
    if (!f.empty() && !t.empty()) {
        text += f + ": " + t;
    } else {
        text += f + t;
    }
    Message = text;
}

}  // namespace tessaly
