#include "output/group_body_writer.hpp"

#include <filesystem>
#include <system_error>

#include "body/module_body_render.hpp"
#include "output/ascii_output_file.hpp"
#include "output/output_file_names.hpp"

namespace korvane {
void CompileAndWriteGroupBody(const TreeWriterContext& context, const ModuleGroup& group,
                              std::ostream* PER, int deep, const std::string& filename) {
    const QuarlinXMLCompilationSettings& settings = context.settings;
    AsciiOutputFile ph;
    if (settings.createPandPHs) {
        const std::filesystem::path path =
            OutputDirectory(settings.outputPath) / settings.outputPhDirectory / filename;
        std::error_code error;
        const bool exists = std::filesystem::exists(path, error);
        if (!exists || std::filesystem::file_size(path, error) == 0) {
            if (!ph.Open(path, std::ios::app)) {
                throw std::filesystem::filesystem_error(
                    "Cannot open PH file", path, std::error_code(errno, std::generic_category()));
            }
            if (!context.prepared.Model().mSvnHeader.empty())
                ph.stream() << context.prepared.Model().mSvnHeader << "\n\n";
        }
    }
    std::ostream* PH = ph.IsOpen() ? &ph.stream() : nullptr;
    RenderModuleBody(group.module(), settings, PER, PH, group.condition, deep);
    ph.Close();
}

}  // namespace korvane
