/*
 * Receives a device as one Top call, one Add per peripheral and a closing Finish, and delivers it
 * either as XML texts or as korvane objects. Both ways run the same writers; the model way puts a
 * builder where the text would be. ModelDocuments gathers sub-systems and modules until Finish
 * moves them into the model, so Finish comes last and once.
 */
#include "convert/conversion_targets.hpp"

#include <mutex>

#include "convert/ipcore_preparation.hpp"
#include "convert/ipcore_writer.hpp"
#include "convert/module_model_builder.hpp"
#include "convert/top_model_builder.hpp"
#include "convert/top_writer.hpp"
#include "korvane/diagnostic.hpp"
#include "korvane/exception.hpp"

namespace tessaly {
namespace {

// A model error named after its document, as loading the document would name it.
template <typename Build>
auto Built(const std::string& name, Build&& build) {
    // Only a korvane exception is renamed, so that "bad range" in UART0 reads "UART0: bad range";
    // other exceptions pass through unchanged.
    try {
        return build();
    } catch (const korvane::QuarlinXMLException& error) {
        throw korvane::QuarlinXMLException(error, name + ": " + error.Message);
    }
}

void SendProgress(const std::string& line, const WriterOptions& options) {
    korvane::SendDiagnostic(korvane::PlainDiagnostic(korvane::DiagnosticKind::Progress, "", line),
                            options.queue, options.mutex);
}

}  // namespace

void TextDocuments::Top(const device& top, const WriterOptions&) { m_top = WriteTop(top); }

void TextDocuments::Add(Peripheral& peripheral, std::size_t index, const WriterOptions& options) {
    // The writer reads bit positions and value lists that this step sets, so it has to come first.
    PrepareIPCore(peripheral);
    m_modules.push_back(WriteIPCore(peripheral, index, options));
}

void ModelDocuments::Top(const device& top, const WriterOptions& options) {
    // The same progress lines as loading the documents, so logs do not depend on the path.
    SendProgress(
        "Loading top architecture '" + top.m_name().value_or("") + "' from intermediate format",
        options);
    m_subSystems = Built(top.m_name().value_or(""), [&] {
        TopModelBuilder builder;
        WriteTop(builder, top);
        return builder.Take();
    });
}

void ModelDocuments::Add(Peripheral& peripheral, std::size_t index, const WriterOptions& options) {
    const Registers* block = peripheral.m_registers.get();
    // Bodies are found by the address of the registers block, so the blocks must stay alive and in
    // place until the last Add. A peripheral without registers is neither looked up nor stored.
    const auto known = block != nullptr ? m_bodies.find(block) : m_bodies.end();
    SendProgress("Loading module '" + peripheral.m_name() + "' from intermediate format", options);
    if (known != m_bodies.end()) {
        for (const korvane::Diagnostic& warning : known->second.warnings) {
            korvane::SendDiagnostic(warning, options.queue, options.mutex);
        }
        korvane::Module module = Built(peripheral.m_name(), [&] {
            ModuleModelBuilder builder;
            // The false leaves the body out. PrepareIPCore is not needed either, since the first
            // peripheral with this block has prepared it.
            WriteIPCore(builder, peripheral, index, options, false);
            return builder.Take();
        });
        // Copied, not moved, because further peripherals may share the same body.
        module.SubModules = m_modules[known->second.module].SubModules;
        m_modules.push_back(std::move(module));
        return;
    }
    PrepareIPCore(peripheral);
    BuiltBody built;
    // The slot that the push_back below will fill. An index stays right when the vector grows,
    // where a pointer would not.
    built.module = m_modules.size();
    // The body's warnings are kept as records, to be sent again for every peripheral that
    // shares the body.
    korvane::MessageQueue lines;
    std::mutex warningsMutex;
    WriterOptions capturing = options;
    capturing.queue = &lines;
    capturing.mutex = &warningsMutex;
    const auto forward = [&] {
        for (const korvane::Diagnostic& warning : built.warnings) {
            korvane::SendDiagnostic(warning, options.queue, options.mutex);
        }
    };
    try {
        // The capture ends with the try block, before forward walks the same list.
        const korvane::DiagnosticCapture keep(&built.warnings);
        m_modules.push_back(Built(peripheral.m_name(), [&] {
            ModuleModelBuilder builder;
            // Without a queue the writer skips its label warnings, so the local queue is not put
            // in its place.
            WriteIPCore(builder, peripheral, index, options.queue != nullptr ? capturing : options);
            return builder.Take();
        }));
    } catch (...) {
        // Warnings given before the failure still reach the caller; the unfinished body is not
        // stored.
        forward();
        throw;
    }
    forward();
    if (block != nullptr) m_bodies.emplace(block, std::move(built));
}

void ModelDocuments::Finish(const std::string& deviceName) {
    m_model.LoadModel(std::move(m_subSystems), std::move(m_modules), deviceName);
}

}  // namespace tessaly
