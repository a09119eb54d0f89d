/*
 * Compiles the value texts of a module's fields in place and adds the register and module to any
 * failure on the way. CompileBlock does the work for a list of slices, and CompileBelow walks a
 * tree of slices and hands it one at a time. The exported functions differ in where they start and
 * in whether they bring their own ValueTexts or take the caller's.
 */
#include "prepare/module_fields.hpp"

#include <memory>
#include <variant>

#include "korvane/exception.hpp"
#include "prepare/values/field_values_compiler.hpp"

namespace korvane {
namespace {

void CompileBlock(const std::optional<std::string>& module,
                  const std::vector<SubModuleContainer*>& block,
                  const QuarlinXMLCompilationSettings& settings, ValueTexts& valueTexts) {
    for (SubModuleContainer* slice : block) {
        // A slice without registers and a register without fields are both normal and are passed
        // over.
        if (!slice->registers) continue;
        for (Register& reg : slice->registers->Items) {
            if (!reg.Fields) continue;
            try {
                CompileRegisterFields(*reg.Fields, settings, valueTexts);
            } catch (const QuarlinXMLException& e) {
                // The field alone does not tell the user where to look.
                throw QuarlinXMLException(e.Message + "\nRegister '" + reg.ShortName.value_or("") +
                                          "' of module '" + module.value_or("") + "'.");
            }
        }
    }
}

// Goes depth first in item order. The module name is handed down unchanged, so a failure deep in
// the tree still names the module itself.
void CompileBelow(const std::optional<std::string>& module, SubModule& slices,
                  const QuarlinXMLCompilationSettings& settings, ValueTexts& valueTexts) {
    std::vector<SubModuleContainer*> block;
    for (auto& item : slices.Items) {
        if (auto* child = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            CompileBelow(module, **child, settings, valueTexts);
        } else {
            // CompileBlock takes a list, so the same one-element vector is refilled for each
            // slice, which reuses its storage.
            block.assign(1, std::get<std::unique_ptr<SubModuleContainer>>(item).get());
            CompileBlock(module, block, settings, valueTexts);
        }
    }
}

}  // namespace

void CompileBlockFields(const std::optional<std::string>& module,
                        const std::vector<SubModuleContainer*>& block,
                        const QuarlinXMLCompilationSettings& settings) {
    ValueTexts valueTexts;
    CompileBlock(module, block, settings, valueTexts);
}

void CompileFieldsBelow(const std::optional<std::string>& module, SubModule& slices,
                        const QuarlinXMLCompilationSettings& settings) {
    ValueTexts valueTexts;
    CompileBelow(module, slices, settings, valueTexts);
}

void PrepareModuleBody(Module& module, const QuarlinXMLCompilationSettings& settings) {
    ValueTexts valueTexts;
    PrepareModuleBody(module, settings, valueTexts);
}

// A module without SubModules is left as it is.
void PrepareModuleBody(Module& module, const QuarlinXMLCompilationSettings& settings,
                       ValueTexts& valueTexts) {
    if (module.SubModules) CompileBelow(module.ShortName, *module.SubModules, settings, valueTexts);
}

}  // namespace korvane
