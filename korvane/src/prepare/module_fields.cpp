#include "prepare/module_fields.hpp"

#include <memory>
#include <variant>

#include "korvane/exception.hpp"

namespace korvane {

void CompileBlockFields(const std::optional<std::string>& module,
                        const std::vector<SubModuleContainer*>& block,
                        const QuarlinXMLCompilationSettings& settings) {
    for (SubModuleContainer* slice : block) {
        if (!slice->registers) continue;
        for (Register& reg : slice->registers->Items) {
            if (!reg.Fields) continue;
            try {
                reg.Fields->CompileFields(settings);
            } catch (const QuarlinXMLException& e) {
                // The field alone does not tell the user where to look.
                throw QuarlinXMLException(e.Message + "\nRegister '" + reg.ShortName.value_or("") +
                                          "' of module '" + module.value_or("") + "'.");
            }
        }
    }
}

void CompileFieldsBelow(const std::optional<std::string>& module, SubModule& slices,
                        const QuarlinXMLCompilationSettings& settings) {
    std::vector<SubModuleContainer*> block;
    for (auto& item : slices.Items) {
        if (auto* child = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            CompileFieldsBelow(module, **child, settings);
        } else {
            block.assign(1, std::get<std::unique_ptr<SubModuleContainer>>(item).get());
            CompileBlockFields(module, block, settings);
        }
    }
}

void PrepareModuleBody(Module& module, const QuarlinXMLCompilationSettings& settings) {
    if (module.SubModules) CompileFieldsBelow(module.ShortName, *module.SubModules, settings);
}

}  // namespace korvane
