#pragma once

#include <exception>
#include <optional>
#include <string>

#include "tessaly/export.hpp"

namespace tessaly {

/// The error raised when a conversion fails; `Message` is the text shown to the user.
class TESSALY_API SvdToXmlConverterException : public std::exception {
public:
    /// An error without a text.
    SvdToXmlConverterException() = default;
    /// An error whose `Message` is composed from `source` and `message`; `cause` is not kept.
    SvdToXmlConverterException(std::exception_ptr cause, const std::optional<std::string>& source,
                               const std::optional<std::string>& message);
    /// An error whose `Message` is composed from `source`, `first` and `second`; the causes are
    /// not kept.
    SvdToXmlConverterException(std::exception_ptr cause, std::exception_ptr innerCause,
                               const std::optional<std::string>& source,
                               const std::optional<std::string>& first,
                               const std::optional<std::string>& second);

    /// `Message`, or "ERROR: Unknown source and message..." when it is absent; valid while the
    /// exception lives and `Message` is not changed.
    const char* what() const noexcept override;

    /// The text meant for the user; absent for an error built without arguments.
    std::optional<std::string> Message;
};

}  // namespace tessaly
