/*
 * Turns a stream of start, attribute, text and end calls into a tree of subsystems. A stack holds
 * one frame per open element, and its top frame points to the tree node that the next attributes
 * and texts fill. A start call checks the nesting against the parent frame, and an end call checks
 * that the required attributes came before it pops. Take hands over the result once the stack is
 * empty; whatever breaks the structure throws on the spot.
 */
#include "convert/top_model_builder.hpp"

#include <memory>

#include "convert/intermediate_checks.hpp"
#include "convert/model_text.hpp"
#include "korvane/exception.hpp"

namespace tessaly {
namespace {

using korvane::QuarlinXMLException;

[[noreturn]] void Refuse(std::string_view element, const std::string& why) {
    throw QuarlinXMLException("element '" + std::string(element) + "': " + why);
}

}  // namespace

void TopModelBuilder::StartElement(std::string_view name) {
    if (m_open.empty()) {
        if (name != "Top") Refuse(name, "the root element is not 'Top'");
        // Frames keep the name as a view, so the caller's text must stay valid until the element
        // ends.
        m_open.push_back({name, Kind::Top});
        return;
    }
    // This reference dies with the push_back further down, because the stack may move its frames;
    // nothing may use it after a push.
    Frame& parent = m_open.back();
    if (parent.kind == Kind::Module) Refuse(name, "not expected in 'Module'");
    // A parent must have its name before its first child starts. An element without children is
    // checked when it ends.
    if ((parent.kind == Kind::SubSystem || parent.kind == Kind::Top) && !parent.hasName) {
        Refuse(parent.name, "attribute 'Name' is missing");
    }
    if (name == "SubSystem") {
        korvane::SubSystem* sub = nullptr;
        if (parent.kind == Kind::Top) {
            // Growing this vector can move the subsystems in it. No frame points to one at that
            // moment, since the parent is Top and the previous sibling has been closed.
            sub = &m_subSystems.emplace_back();
        } else {
            // Nested items sit behind unique_ptr, so the raw pointer in the frame stays good while
            // Items grows.
            auto& item =
                parent.subSystem->Items.emplace_back(std::make_unique<korvane::SubSystem>());
            sub = std::get<std::unique_ptr<korvane::SubSystem>>(item).get();
        }
        m_open.push_back({name, Kind::SubSystem, sub});
    } else if (name == "Module") {
        korvane::SubSystemContainer* instance = &m_dropped;
        if (parent.kind == Kind::SubSystem) {
            auto& item = parent.subSystem->Items.emplace_back(
                std::make_unique<korvane::SubSystemContainer>());
            instance = std::get<std::unique_ptr<korvane::SubSystemContainer>>(item).get();
        } else {
            // Reset for each such module; otherwise the id and base of the previous one would
            // satisfy the check in EndElement.
            m_dropped = korvane::SubSystemContainer();
        }
        m_open.push_back({name, Kind::Module, nullptr, instance});
    } else {
        Refuse(name, "not expected in '" + std::string(parent.name) + "'");
    }
}

void TopModelBuilder::Attribute(std::string_view name, std::string_view value) {
    if (m_open.empty())
        throw QuarlinXMLException("attribute '" + std::string(name) + "' outside a start tag");
    Frame& frame = m_open.back();
    std::string text = CheckedModelText(name, value);
    if (frame.kind != Kind::Module && name == "Name") {
        frame.hasName = true;
        // Top has no subsystem behind it: its name must be present but is not kept.
        if (frame.subSystem != nullptr) frame.subSystem->setName(std::move(text));
    } else if (frame.kind == Kind::Module && name == "id") {
        if (!IsTopIdentifier(text)) Refuse(frame.name, "'" + text + "' is not a valid id");
        frame.instance->id = std::move(text);
    } else if (frame.kind == Kind::Module && name == "base") {
        if (!IsHexadecimal(text))
            Refuse(frame.name, "'" + text + "' is not a valid hexadecimal number");
        frame.instance->base = std::move(text);
    } else {
        Refuse(frame.name, "attribute '" + std::string(name) + "' is not allowed");
    }
}

void TopModelBuilder::EndElement() {
    if (m_open.empty()) throw QuarlinXMLException("an element ends that was never started");
    const Frame& frame = m_open.back();
    // ShortName and LongName are not demanded here, while id and base are.
    if (frame.kind == Kind::Module && (!frame.instance->id || !frame.instance->base)) {
        Refuse(frame.name, "attributes 'id' and 'base' are required");
    }
    if (frame.kind != Kind::Module && !frame.hasName)
        Refuse(frame.name, "attribute 'Name' is missing");
    m_open.pop_back();
}

void TopModelBuilder::Element(std::string_view name, std::string_view value) {
    // These text elements are never pushed on the stack, so they need no EndElement call.
    if (m_open.empty() || m_open.back().kind != Kind::Module) {
        Refuse(name, "expected only in 'Module'");
    }
    std::string text = CheckedModelText(name, value);
    korvane::SubSystemContainer& instance = *m_open.back().instance;
    if (name == "ShortName") {
        instance.setShortName(std::move(text));
    } else if (name == "LongName") {
        instance.setLongName(std::move(text));
    } else {
        Refuse(name, "not expected in 'Module'");
    }
}

std::vector<korvane::SubSystem> TopModelBuilder::Take() {
    if (!m_open.empty()) throw QuarlinXMLException("the document ends inside an element");
    // Moving out leaves the member vector empty, and the stack is known to be empty here, so the
    // next document starts from nothing.
    return std::move(m_subSystems);
}

}  // namespace tessaly
