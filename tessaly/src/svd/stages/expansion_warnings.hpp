#pragma once

#include <string>

#include "svd/stages/top_architecture.hpp"

namespace tessaly {

/// Where array expansion reports an element that it cannot expand. The element is left as it
/// is and the rest of the device is expanded as if it were absent.
class ExpansionWarnings {
public:
    /// Drops every warning.
    ExpansionWarnings() = default;
    /// Sends warnings to the architecture's message queue.
    explicit ExpansionWarnings(const TopArchitecture& architecture)
        : m_architecture(&architecture) {}

    /// "Warning (" + place + "): " + reason, about element `element` of the file.
    void Send(const std::string& place, const std::string& reason, std::uint32_t element) const {
        if (m_architecture != nullptr)
            m_architecture->SendMessage("Warning (" + place + "): " + reason, element);
    }

private:
    const TopArchitecture* m_architecture = nullptr;
};

}  // namespace tessaly
