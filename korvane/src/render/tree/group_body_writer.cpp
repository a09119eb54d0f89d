#include "render/tree/group_body_writer.hpp"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "render/body/module_body_render.hpp"
#include "render/tree/output_file_names.hpp"

namespace korvane {

void CompileAndWriteGroupBody(const TreeWriterContext& context, const ModuleGroup& group,
                              std::ostream* PER, int deep, const std::string& filename) {
    const QuarlinXMLCompilationSettings& settings = context.settings;
    std::unique_ptr<SinkFile> ph;
    if (settings.createPandPHs) {
        const std::filesystem::path path =
            OutputDirectory(settings.outputPath) / settings.outputPhDirectory / filename;
        // A PH file that has content already was written for an earlier group of this run.
        if (!context.sink.HasContent(path)) {
            ph = context.sink.Open(path, true);
            if (ph == nullptr) {
                throw std::filesystem::filesystem_error(
                    "Cannot open PH file", path, std::error_code(errno, std::generic_category()));
            }
            if (!context.prepared.Model().mSvnHeader.empty())
                ph->stream() << context.prepared.Model().mSvnHeader << "\n\n";
        }
    }
    std::ostream* PH = ph != nullptr ? &ph->stream() : nullptr;
    RenderModuleBody(group.module(), settings, PER, PH, group.condition, deep,
                     context.lineDescriptions);
    if (ph != nullptr) ph->Close();
}

}  // namespace korvane
