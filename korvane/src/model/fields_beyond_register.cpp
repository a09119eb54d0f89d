/*
 * Removes register fields that reach past the register's last bit and reports a warning for every
 * one removed. The pass walks modules, then nested groupings recursively, then the registers of
 * each slice, and edits the field lists in place. The queue and its mutex are handed down
 * unchanged to the point where a warning is sent.
 */
#include "model/fields_beyond_register.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "korvane/diagnostic.hpp"
#include "korvane/sub_module.hpp"

namespace korvane::model {
namespace {

std::string Text(const std::optional<std::string>& text) { return text.value_or(""); }

void LeaveOutIn(const std::string& peripheral, Register& reg, MessageQueue* queue,
                std::mutex* mutex) {
    if (!reg.Fields) return;
    // Size is in bytes: 4 gives 32, so a field ending at bit 31 stays and one ending at bit 32
    // goes. A field that only partly sticks out, such as 33:30, is removed whole. The 64-bit
    // product cannot overflow for a 32-bit size.
    const std::int64_t bits = 8 * static_cast<std::int64_t>(reg.mSize);
    auto& fields = reg.Fields->Items;
    const auto beyond = [&](const Field& field) {
        // A reversed range is the validation's error, not this pass's.
        if (field.mUpperRange < field.mLowerRange || field.mUpperRange < bits) return false;
        Diagnostic left = PlainDiagnostic(
            DiagnosticKind::Warning, "field-beyond-register",
            "Warning: Field '" + Text(field.ShortName) + "' of register '" + Text(reg.ShortName) +
                "' in peripheral '" + peripheral + "' lies beyond " + "the register's " +
                std::to_string(bits) + " bits (bits " + std::to_string(field.mLowerRange) + " to " +
                std::to_string(field.mUpperRange) + "); it is left out.");
        left.text = left.message.substr(std::string("Warning: ").size());
        left.peripheral = peripheral;
        left.registerName = Text(reg.ShortName);
        left.field = Text(field.ShortName);
        SendDiagnostic(std::move(left), queue, mutex);
        return true;
    };
    // remove_if calls the predicate once per field, so a removed field is reported once, and the
    // remaining fields keep their order.
    fields.erase(std::remove_if(fields.begin(), fields.end(), beyond), fields.end());
    // A register left without fields then looks the same as one that never had a field list.
    if (fields.empty()) reg.Fields.reset();
}

void LeaveOutIn(const std::string& peripheral, SubModule& grouping, MessageQueue* queue,
                std::mutex* mutex) {
    for (SubModuleItem& item : grouping.Items) {
        if (auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            LeaveOutIn(peripheral, **nested, queue, mutex);
            continue;
        }
        SubModuleContainer& slice = *std::get<std::unique_ptr<SubModuleContainer>>(item);
        if (!slice.registers) continue;
        for (Register& reg : slice.registers->Items) LeaveOutIn(peripheral, reg, queue, mutex);
    }
}

}  // namespace

void LeaveOutFieldsBeyondRegisters(std::vector<Module>& modules, MessageQueue* queue,
                                   std::mutex* mutex) {
    for (Module& module : modules) {
        if (!module.SubModules) continue;
        // The id stands in when the short name is absent or empty, so the warning can still point
        // to the peripheral.
        const std::string peripheral =
            Text(module.ShortName).empty() ? Text(module.id) : Text(module.ShortName);
        LeaveOutIn(peripheral, *module.SubModules, queue, mutex);
    }
}

}  // namespace korvane::model
