#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "convert/document_sink.hpp"
#include "korvane/module.hpp"

namespace tessaly {

/// Builds korvane's `Module` from an `IPCore` document as the writer sends it: the same object
/// that loading the written text would give, with the built-in schema's checks made as code.
/// Throws korvane::QuarlinXMLException for what the schema or the loading would refuse.
class ModuleModelBuilder final : public DocumentSink {
public:
    void StartElement(std::string_view name) override;
    void Attribute(std::string_view name, std::string_view value) override;
    void EndElement() override;
    void Element(std::string_view name, std::string_view text) override;
    void ElementMoved(std::string_view name, std::string&& text) override;
    void SchemaNamespaces() override {}
    void ExpectChildren(std::size_t count) override;

    /// The module built so far; the builder starts afresh.
    korvane::Module Take();

private:
    using Target = std::variant<std::monostate, korvane::Module*, korvane::SubModule*,
                                korvane::SubModuleContainer*, korvane::Registers*,
                                korvane::Register*, korvane::RegisterFields*, korvane::Field*,
                                korvane::FieldValues*, korvane::FieldValuesEntry*>;
    struct Frame {
        std::string_view name;
        Target target;
        // Attributes wait until the start tag is complete, then apply in the loader's order.
        std::vector<std::pair<std::string_view, std::string>> attributes;
        bool started = false;
        std::size_t children = 0;
    };

    /// Applies the innermost element's attributes once its start tag is complete. Most calls
    /// find them applied already, so that test is made inline.
    void CompleteStartTag() {
        if (m_depth != 0 && !Innermost().started) ApplyStartTag();
    }
    void ApplyStartTag();
    const std::string* AttributeOf(const Frame& frame, std::string_view name) const;
    /// Element's work; where the model keeps the text, `owned` (when given) is moved in.
    void Put(std::string_view name, std::string_view value, std::string* owned);
    /// Makes `frame` the innermost open element.
    void Open(std::string_view name, Target target);
    Frame& Innermost() { return m_frames[m_depth - 1]; }

    korvane::Module m_module;
    // The open elements are m_frames[0, m_depth); closed frames stay for the next element to
    // reuse, so their attribute lists are not allocated anew for every element.
    std::vector<Frame> m_frames;
    std::size_t m_depth = 0;
};

}  // namespace tessaly
