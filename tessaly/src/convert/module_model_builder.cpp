/*
 * Builds a korvane::Module directly from a stream of start, attribute, text and end calls,
 * applying a document's checks without writing or parsing one. A stack of frames, counted by
 * m_depth, records the open elements; each frame's target points at the model object being filled,
 * and the target's type decides which children and texts are accepted there. Attributes are
 * gathered on the frame first and applied together once the start tag is over. Quick parsers
 * handle the common number and range texts, and the rest goes through the stricter checks and the
 * model's own setters. Take hands over the result once each opened element has ended.
 */
#include "convert/module_model_builder.hpp"

#include <cstdint>
#include <exception>
#include <memory>

#include "convert/intermediate_checks.hpp"
#include "convert/model_text.hpp"
#include "korvane/exception.hpp"

namespace tessaly {
namespace {

using korvane::QuarlinXMLException;

// Being noreturn, this lets callers use a pointer or leave a branch after a refusal without a
// return of their own.
[[noreturn]] void Refuse(std::string_view element, const std::string& why) {
    throw QuarlinXMLException("element '" + std::string(element) + "': " + why);
}

[[noreturn]] void Misplaced(std::string_view element, std::string_view parent) {
    Refuse(element, "not expected in '" + std::string(parent) + "'");
}

// The caller works out `ok` beforehand, and the message strings are built only when it is false.
void Require(bool ok, std::string_view element, std::string_view text, const char* kind) {
    if (!ok) Refuse(element, "'" + std::string(text) + "' is not a valid " + kind);
}

// For a text that passes `ok` only when it is digits or one of a few words: such a text cannot
// fail CheckModelText, so that check is made only when `ok` fails, and still comes first.
void RequireExact(bool ok, std::string_view element, std::string_view text, const char* kind) {
    if (ok) return;
    CheckModelText(element, text);
    // Reached only when the text holds nothing CheckModelText refuses, so a bad character or
    // excess length is reported in preference to a wrong word.
    Require(false, element, text, kind);
}

// The value of an `Entry` when `text` is at most ten digits that fit 32 bits, as the loader's
// parse would give it; false for anything else, which takes the loader's path.
bool ShortDecimal(std::string_view text, std::uint32_t& value) {
    // Ten digits give at most 9999999999, which cannot overflow the 64-bit sum, so one comparison
    // after the loop is enough: 4294967295 passes and 4294967296 does not. Leading zeros count
    // towards the ten.
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFu) return false;
    // Written only on success, so a caller that gets false still has its old value.
    value = static_cast<std::uint32_t>(number);
    return true;
}

// As the loader reports a setter's failure: the element first, the cause nested.
template <typename Set>
void InElement(std::string_view element, Set&& set) {
    try {
        set();
    } catch (...) {
        // Must run inside the handler, because it captures the exception being handled as the
        // nested cause. The outer message names only the element; the reason is found by
        // unwrapping.
        std::throw_with_nested(
            QuarlinXMLException("Error in element '" + std::string(element) + "'"));
    }
}

// Digits, a colon, digits, each number of 16 bits: what passes IsBitRange and the loader's
// parse alike, and what that parse would give.
bool ShortBitRange(std::string_view text, korvane::Field& field) {
    std::uint32_t numbers[2] = {0, 0};
    std::size_t part = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        // A colon counts only once and only after a digit. In ":0" or "7:0:1" the offending colon
        // falls through to the digit test below and the text is refused.
        if (c == ':' && part == 0 && digits != 0) {
            part = 1;
            digits = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        numbers[part] = numbers[part] * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so the number is at most 65535 before the next multiplication
        // and 32 bits cannot overflow, however long the text.
        if (numbers[part] > 0xFFFF) return false;
        ++digits;
    }
    if (part != 1 || digits == 0) return false;
    // The field is touched only after the whole text has passed. "31:0" sets the upper range to 31
    // and the lower to 0.
    field.mUpperRange = static_cast<std::uint16_t>(numbers[0]);
    field.mLowerRange = static_cast<std::uint16_t>(numbers[1]);
    return true;
}

// `range` has passed IsBitRange but not ShortBitRange: a number beyond 16 bits, which the
// loader's parse refuses.
void SetRange(std::string_view element, korvane::Field& field, const std::string& range) {
    InElement(element, [&] { field.setRange(range); });
}

}  // namespace

// Gives the first attribute of that name, or null when there is none. The pointer leads into the
// frame's own list, so it must not be kept once the frame is reused, since Open clears that list.
const std::string* ModuleModelBuilder::AttributeOf(const Frame& frame,
                                                   std::string_view name) const {
    for (const auto& [key, value] : frame.attributes) {
        if (key == name) return &value;
    }
    return nullptr;
}

void ModuleModelBuilder::Open(std::string_view name, Target target) {
    // Frames stay in m_frames after their element ends, so a new one is added only when the
    // nesting goes deeper than before. A reused frame still holds old data, which is why each
    // member is set again below.
    if (m_depth == m_frames.size()) m_frames.emplace_back();
    Frame& frame = m_frames[m_depth++];
    frame.name = name;
    frame.target = target;
    frame.attributes.clear();
    frame.started = false;
    frame.children = 0;
}

void ModuleModelBuilder::ApplyStartTag() {
    Frame& frame = Innermost();
    // From here on Attribute refuses further attributes for this element, since they would no
    // longer be applied.
    frame.started = true;
    // Only for attributes that `required` has found.
    const auto text = [&](std::string_view name) {
        return std::string_view(*AttributeOf(frame, name));
    };
    const auto required = [&](std::string_view name, bool (*check)(std::string_view),
                              const char* kind) {
        const std::string* value = AttributeOf(frame, name);
        if (value == nullptr)
            Refuse(frame.name, "attribute '" + std::string(name) + "' is missing");
        Require(check(*value), frame.name, *value, kind);
    };
    // Covers both 'Slices' and 'SubSlices', which share this target type. Target types without a
    // branch here, such as that of 'Entry', have their attributes dropped without an error.
    if (auto* slices = std::get_if<korvane::SubModule*>(&frame.target)) {
        const std::string* name = AttributeOf(frame, "Name");
        if (name == nullptr) Refuse(frame.name, "attribute 'Name' is missing");
        (*slices)->setName(*name);
    } else if (auto* slice = std::get_if<korvane::SubModuleContainer*>(&frame.target)) {
        // All three texts are checked before the first setter runs, so a missing or malformed one
        // is refused with its kind named and the slice unchanged. What a setter itself throws is
        // wrapped with the element's name.
        required("offset", IsHexadecimal, "hexadecimal number");
        required("access", IsSliceAccess, "slice access");
        required("size", IsUnsignedLong, "unsigned number");
        InElement(frame.name, [&] {
            (*slice)->setOffset(text("offset"));
            (*slice)->setAccess(text("access"));
            (*slice)->setSize(text("size"));
        });
    } else if (auto* reg = std::get_if<korvane::Register*>(&frame.target)) {
        required("offset", IsHexadecimal, "hexadecimal number");
        required("size", IsRegisterSize, "register size");
        InElement(frame.name, [&] {
            (*reg)->setOffset(text("offset"));
            (*reg)->setSize(text("size"));
        });
    } else if (auto* field = std::get_if<korvane::Field*>(&frame.target)) {
        const std::string* range = AttributeOf(frame, "range");
        // The usual form ends here with both numbers already stored. A missing range goes on to
        // `required`, which throws, so the pointer is not null when SetRange reads it.
        if (range != nullptr && ShortBitRange(*range, **field)) return;
        required("range", IsBitRange, "bit range");
        SetRange(frame.name, **field, *range);
    }
}

void ModuleModelBuilder::StartElement(std::string_view name) {
    // The parent's start tag is over once a child begins, so its attributes are dealt with before
    // the child is looked at.
    CompleteStartTag();
    Target target;
    if (m_depth == 0) {
        if (name != "IPCore") Refuse(name, "the root element is not 'IPCore'");
        target = &m_module;
    } else {
        Frame& parent = Innermost();
        // EndElement reads this count to refuse an empty 'Fields' or 'Values'.
        ++parent.children;
        const Target& up = parent.target;
        // Name and parent type must both match, so the chain of targets acts as the grammar: a
        // 'Field' is taken only inside 'Fields', for example.
        if (name == "Slices" && std::holds_alternative<korvane::Module*>(up)) {
            target = &std::get<korvane::Module*>(up)->SubModules.emplace();
        } else if (auto* slices = std::get_if<korvane::SubModule*>(&up)) {
            if (name == "SubSlices") {
                // The model owns the new object through the unique_ptr; the frame only borrows its
                // address. 'SubSlices' may nest, as its target is again a SubModule.
                auto& item = (*slices)->Items.emplace_back(std::make_unique<korvane::SubModule>());
                target = std::get<std::unique_ptr<korvane::SubModule>>(item).get();
            } else if (name == "Slice") {
                auto& item =
                    (*slices)->Items.emplace_back(std::make_unique<korvane::SubModuleContainer>());
                target = std::get<std::unique_ptr<korvane::SubModuleContainer>>(item).get();
            } else {
                Misplaced(name, parent.name);
            }
        } else if (name == "Registers" &&
                   std::holds_alternative<korvane::SubModuleContainer*>(up)) {
            target = &std::get<korvane::SubModuleContainer*>(up)->registers.emplace();
        } else if (name == "Register" && std::holds_alternative<korvane::Registers*>(up)) {
            // The address is needed only until this element ends, and siblings are appended after
            // that. Growth of the list that moves earlier items therefore leaves no open frame
            // pointing at an old place.
            target = &std::get<korvane::Registers*>(up)->Items.emplace_back();
        } else if (name == "Fields" && std::holds_alternative<korvane::Register*>(up)) {
            target = &std::get<korvane::Register*>(up)->Fields.emplace();
        } else if (name == "Field" && std::holds_alternative<korvane::RegisterFields*>(up)) {
            target = &std::get<korvane::RegisterFields*>(up)->Items.emplace_back();
        } else if (name == "Values" && std::holds_alternative<korvane::Field*>(up)) {
            target = &std::get<korvane::Field*>(up)->Values.emplace();
        } else if (name == "Entry" && std::holds_alternative<korvane::FieldValues*>(up)) {
            target = &std::get<korvane::FieldValues*>(up)->Items.emplace_back();
        } else {
            Misplaced(name, parent.name);
        }
    }
    // Comes last because Open may enlarge m_frames, after which the reference `parent` must not be
    // relied on. A refused element has thrown by now and leaves no frame behind.
    Open(name, target);
}

void ModuleModelBuilder::Attribute(std::string_view name, std::string_view value) {
    if (m_depth == 0 || Innermost().started) {
        throw QuarlinXMLException("attribute '" + std::string(name) + "' outside a start tag");
    }
    // A checked copy is stored, because the value is used only later, when the start tag is
    // applied, and the caller's text may be gone by then.
    Innermost().attributes.emplace_back(name, CheckedModelText(name, value));
}

void ModuleModelBuilder::EndElement() {
    // An element without content gets here with its start tag still pending, and its attributes
    // must be checked too.
    CompleteStartTag();
    if (m_depth == 0) throw QuarlinXMLException("an element ends that was never started");
    const Frame& frame = Innermost();
    // The schema wants at least one of these where the list is present.
    if ((frame.name == "Fields" || frame.name == "Values") && frame.children == 0) {
        Refuse(frame.name, "it holds no element");
    }
    // Only the presence of 'Registers' is required; one without any 'Register' passes.
    if (std::holds_alternative<korvane::SubModuleContainer*>(frame.target) &&
        !std::get<korvane::SubModuleContainer*>(frame.target)->registers) {
        Refuse(frame.name, "element 'Registers' is missing");
    }
    // Lowering the depth is all that closes an element; the frame stays for Open to reuse.
    --m_depth;
}

// Reserves room in the list of the innermost open element and does nothing for other targets. The
// count is only a hint: a wrong one changes no result. The start tag is left open, so attributes
// may still follow.
void ModuleModelBuilder::ExpectChildren(std::size_t count) {
    if (m_depth == 0) return;
    const Target& target = Innermost().target;
    if (auto* fields = std::get_if<korvane::RegisterFields*>(&target)) {
        (*fields)->Items.reserve(count);
    } else if (auto* values = std::get_if<korvane::FieldValues*>(&target)) {
        (*values)->Items.reserve(count);
    } else if (auto* slices = std::get_if<korvane::SubModule*>(&target)) {
        (*slices)->Items.reserve(count);
    }
}

void ModuleModelBuilder::Element(std::string_view name, std::string_view value) {
    Put(name, value, nullptr);
}

void ModuleModelBuilder::ElementMoved(std::string_view name, std::string&& text) {
    // The view and the pointer refer to the same string: checks read it through the view, and Put
    // empties it through the pointer only when the model keeps the text.
    Put(name, text, &text);
}

void ModuleModelBuilder::Put(std::string_view name, std::string_view value, std::string* owned) {
    CompleteStartTag();
    if (m_depth == 0) Refuse(name, "the root element is not 'IPCore'");
    Frame& parent = Innermost();
    ++parent.children;
    const std::string_view text = value;
    // The numbers and kinds of values and fields are checked exactly below; every other text
    // is checked as the loader checks it. Texts are copied only where the model keeps them.
    auto* entry = std::get_if<korvane::FieldValuesEntry*>(&parent.target);
    auto* field = std::get_if<korvane::Field*>(&parent.target);
    // Handled ahead of the general text check, since a text of digits alone needs none. "12" is
    // stored as 12 without a setter or a copy.
    if (entry != nullptr && name == "Value") {
        std::uint32_t number = 0;
        if (ShortDecimal(text, number)) {
            (*entry)->mValue = number;
            return;
        }
        // Longer, larger or malformed texts come here, such as an empty one or 4294967296.
        CheckModelText(name, value);
        Require(IsUnsignedLong(text), name, text, "unsigned number");
        InElement(name, [&] { (*entry)->setValue(text); });
        return;
    }
    // A field's two access texts are left out because RequireExact makes this check itself when
    // the word is not a known one.
    if (field == nullptr || (name != "Access" && name != "RGAccess")) CheckModelText(name, value);
    // Called once, after every check of the text.
    const auto kept = [&] { return owned != nullptr ? std::move(*owned) : std::string(text); };
    if (auto* module = std::get_if<korvane::Module*>(&parent.target)) {
        if (name == "id") {
            Require(IsModuleIdentifier(text), name, text, "name");
            (*module)->id = kept();
        } else if (name == "ShortName" || name == "LongName" || name == "DerivedFrom") {
            Require(IsNormalizedStringWithoutQuotes(text), name, text, "text without quotes");
            (name == "ShortName"  ? (*module)->ShortName
             : name == "LongName" ? (*module)->LongName
                                  : (*module)->DerivedFrom) = kept();
        } else {
            Misplaced(name, parent.name);
        }
    } else if (auto* slice = std::get_if<korvane::SubModuleContainer*>(&parent.target)) {
        // The name has no form of its own to meet here beyond the general text check above.
        if (name != "Name") Misplaced(name, parent.name);
        (*slice)->Name = kept();
    } else if (auto* reg = std::get_if<korvane::Register*>(&parent.target)) {
        if (name == "ShortName") {
            Require(IsModuleIdentifier(text), name, text, "name");
            (*reg)->ShortName = kept();
        } else if (name == "LongName") {
            Require(IsNormalizedStringWithoutQuotes(text), name, text, "text without quotes");
            (*reg)->setLongName(kept());
        } else {
            Misplaced(name, parent.name);
        }
    } else if (field != nullptr) {
        if (name == "ShortName") {
            Require(IsModuleIdentifier(text), name, text, "name");
            (*field)->ShortName = kept();
        } else if (name == "LongName") {
            Require(IsNormalizedStringWithoutQuotes(text), name, text, "text without quotes");
            (*field)->setLongName(kept());
        } else if (name == "Access") {
            // The check comes before kept(), which may move the string away; after that `text`
            // must not be read.
            RequireExact(IsFieldAccess(text), name, text, "field access");
            (*field)->setMAccess(kept());
        } else if (name == "RGAccess") {
            RequireExact(IsRGAccess(text), name, text, "field access");
            (*field)->setMRGAccess(kept());
        } else if (name == "modifiedWriteValues") {
            (*field)->setMModifiedWriteValues(kept());
        } else {
            Misplaced(name, parent.name);
        }
    } else if (entry != nullptr) {
        if (name == "Description") {
            Require(IsNormalizedStringWithoutQuotes(text), name, text, "text without quotes");
            (*entry)->setDescription(kept());
        } else {
            Misplaced(name, parent.name);
        }
    } else {
        // Targets that hold only child elements, such as 'Registers' or 'Values', accept no text
        // element.
        Misplaced(name, parent.name);
    }
}

korvane::Module ModuleModelBuilder::Take() {
    if (m_depth != 0) throw QuarlinXMLException("the document ends inside an element");
    korvane::Module module = std::move(m_module);
    // A moved-from module is in no defined state, so a fresh one is put in place and the builder
    // can take another document.
    m_module = korvane::Module();
    return module;
}

}  // namespace tessaly
