/*
 * Builds exception messages that can carry the text of an error nested inside a given cause.
 */
#include "korvane/exception.hpp"

namespace korvane {

std::string wrappedErrorText(const std::exception& cause) {
    const auto* nested = dynamic_cast<const std::nested_exception*>(&cause);
    if (nested == nullptr || !nested->nested_ptr()) {
        return {};
    }
    try {
        // Rethrowing gives access to the nested exception's type. The handler for
        // QuarlinXMLException must stay first, because the std::exception one would catch it too.
        std::rethrow_exception(nested->nested_ptr());
    } catch (const QuarlinXMLException& inner) {
        return inner.Message;
    } catch (const std::exception& inner) {
        return inner.what();
    } catch (...) {
        return "unknown error";
    }
}

QuarlinXMLException::QuarlinXMLException(const std::string& text)
    : std::runtime_error(text), Message(text) {}

const char* QuarlinXMLException::what() const noexcept { return Message.c_str(); }

QuarlinXMLException::QuarlinXMLException(const std::exception& cause, const std::string& text)
    : QuarlinXMLException([&] {
          // A text "load failed" with the nested text "disk full" becomes "load failed{{disk
          // full}}".
          const std::string inner = wrappedErrorText(cause);
          return inner.empty() ? text : text + "{{" + inner + "}}";
      }()) {}

}  // namespace korvane
