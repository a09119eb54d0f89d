#pragma once

#include <optional>
#include <string>

#include "tessaly/export.hpp"

namespace tessaly {

/// A process-wide text that the host keeps in the library; nothing in the library reads it.
/// It takes no lock: set it before any thread reads it.
class TESSALY_API Requestor {
public:
    /// The stored text; absent until set.
    static const std::optional<std::string>& default_requestor();
    /// Stores `value` with white space removed at both ends.
    static void default_requestor(const std::string& value);

private:
    static std::optional<std::string> _default_requestor;
};

}  // namespace tessaly
