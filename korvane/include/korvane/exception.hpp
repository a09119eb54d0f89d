#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "korvane/export.hpp"

namespace korvane {

/// The error type of korvane; `Message` is the text shown to the user.
class KORVANE_API QuarlinXMLException : public std::runtime_error {
public:
    /// An error with exactly `text` as its message.
    explicit QuarlinXMLException(const std::string& text);
    /// An error caused by `cause`; when `cause` wraps a further error (std::nested_exception),
    /// that error's text is appended to `text` inside "{{" and "}}".
    QuarlinXMLException(const std::exception& cause, const std::string& text);

    /// `Message`, also after a host has changed it; valid while the exception lives and
    /// `Message` is not changed again.
    const char* what() const noexcept override;

    /// The text meant for the user.
    std::string Message;
};

/// The text of the error that `cause` wraps through std::nested_exception, or empty.
KORVANE_API std::string wrappedErrorText(const std::exception& cause);

}  // namespace korvane
