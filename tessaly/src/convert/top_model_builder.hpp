#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/document_sink.hpp"
#include "korvane/sub_system.hpp"

namespace tessaly {

/// Builds korvane's architecture tree from a `Top` document as the writer sends it: the same
/// subsystems that loading the written text would give, with the built-in schema's checks made
/// as code. Throws korvane::QuarlinXMLException for what the schema would refuse.
class TopModelBuilder final : public DocumentSink {
public:
    void StartElement(std::string_view name) override;
    void Attribute(std::string_view name, std::string_view value) override;
    void EndElement() override;
    void Element(std::string_view name, std::string_view text) override;
    void SchemaNamespaces() override {}

    /// The subsystems built so far; the builder starts afresh.
    std::vector<korvane::SubSystem> Take();

private:
    enum class Kind { Top, SubSystem, Module };
    struct Frame {
        std::string_view name;
        Kind kind;
        korvane::SubSystem* subSystem = nullptr;
        korvane::SubSystemContainer* instance = nullptr;
        bool hasName = false;
    };

    std::vector<korvane::SubSystem> m_subSystems;
    std::vector<Frame> m_open;
    // Modules right under Top pass the checks but, as when loading, stay out of the tree.
    korvane::SubSystemContainer m_dropped;
};

}  // namespace tessaly
