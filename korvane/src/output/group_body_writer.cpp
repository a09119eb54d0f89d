/*
 * Writes the body of one module group to the caller's PER stream and, when PH files are enabled,
 * to a file under the PH directory as well. The PH file is opened only while it is missing or
 * empty, so a group whose file name already has content adds nothing there. The module itself does
 * the writing: the model's own instance if the group is bound to it, else a local copy.
 */
#include "output/group_body_writer.hpp"

#include <filesystem>
#include <functional>
#include <system_error>

#include "korvane/exception.hpp"
#include "output/ascii_output_file.hpp"
#include "output/output_file_names.hpp"

namespace korvane {
namespace {

// The model's own, writable instance of `module`, or null when it belongs to another model.
Module* ownModule(QuarlinXML& model, const Module& module) {
    std::vector<Module>& modules = model.mComponents;
    // std::less orders pointers into unrelated arrays too, where the built-in < promises nothing.
    const std::less<const Module*> before;
    if (modules.empty() || before(&module, modules.data()) ||
        !before(&module, modules.data() + modules.size())) {
        return nullptr;
    }
    // The index taken from the const reference leads to the writable element without a const_cast.
    return &modules[static_cast<std::size_t>(&module - modules.data())];
}

}  // namespace

void CompileAndWriteGroupBody(const TreeWriterContext& context, const ModuleGroup& group,
                              std::ostream* PER, int deep, const std::string& filename) {
    const QuarlinXMLCompilationSettings& settings = context.settings;
    AsciiOutputFile ph;
    if (settings.createPandPHs) {
        const std::filesystem::path path =
            OutputDirectory(settings.outputPath) / settings.outputPhDirectory / filename;
        // With an error code, status() does not throw; a missing file simply yields exists ==
        // false.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        const bool exists = std::filesystem::exists(status);
        if (exists && !std::filesystem::is_regular_file(status)) {
            throw QuarlinXMLException("Cannot write PH file '" + path.string() +
                                      "': something that is not a regular file stands there");
        }
        // If file_size fails it returns the largest value, not 0, so the file counts as filled and
        // stays untouched.
        if (!exists || std::filesystem::file_size(path, error) == 0) {
            if (!ph.Open(path, std::ios::app)) {
                throw std::filesystem::filesystem_error(
                    "Cannot open PH file", path, std::error_code(errno, std::generic_category()));
            }
            if (!context.model.mSvnHeader.empty())
                ph.stream() << context.model.mSvnHeader << "\n\n";
        }
    }
    std::ostream* PH = ph.IsOpen() ? &ph.stream() : nullptr;
    if (Module* module = ownModule(context.model, group.module())) {
        module->CompileAndWrite(settings, PER, PH, group.condition, deep);
    } else {
        // Bound to a module of another model (kept by a merge): write from a copy, since that
        // model is not ours to change.
        Module copy(group.module());
        copy.CompileAndWrite(settings, PER, PH, group.condition, deep);
    }
    ph.Close();
}

}  // namespace korvane
