/*
 * Prints a model as indented text, first the subsystem tree and then the modules with their slices
 * and registers. DumpModel writes the top lines and passes one shared stream to DumpSubSystem and
 * DumpGroup, which call themselves for nested nodes with four more blanks of indent. Items keep
 * the model's order, so a change of order changes the text.
 */
#include "support/model_dump.hpp"

#include <sstream>

namespace korvane::test {

namespace {

// The quotes keep an empty text, printed as "", apart from a missing one, printed as <absent>.
std::string Text(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "<absent>";
}

// An empty condition with 2 elements prints as "[ #2]".
std::string Condition(const std::string& condition, std::int32_t elements) {
    return "[" + condition + " #" + std::to_string(elements) + "]";
}

void DumpSubSystem(std::ostringstream& out, const SubSystem& sub, const std::string& indent) {
    out << indent << "subsystem " << Text(sub.Name()) << " "
        << Condition(sub.sifCondition, sub.sifElements) << "\n";
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* instance = std::get_if<std::unique_ptr<SubSystemContainer>>(&item)) {
            const SubSystemContainer& c = **instance;
            out << indent << "    instance " << Text(c.ShortName()) << " " << Text(c.LongName())
                << " base " << c.base.value_or("<absent>") << " id " << c.id.value_or("<absent>")
                << " " << Condition(c.sifCondition, c.sifElements) << "\n";
        } else {
            // An item is either an instance or a nested subsystem; get would throw for anything
            // else.
            DumpSubSystem(out, *std::get<std::unique_ptr<SubSystem>>(item), indent + "    ");
        }
    }
}

void DumpGroup(std::ostringstream& out, const SubModule& group, const std::string& indent) {
    out << indent << "group " << Text(group.Name()) << "\n";
    for (const SubModuleItem& item : group.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            DumpGroup(out, **nested, indent + "    ");
            continue;
        }
        const SubModuleContainer& slice = *std::get<std::unique_ptr<SubModuleContainer>>(item);
        out << indent << "    slice " << slice.offset() << " size " << slice.mSize << " "
            << slice.access() << " " << Condition(slice.sifCondition, slice.sifElements);
        // Registers follow on the slice's own line, for example "CTRL(EN,IE)". A slice without a
        // register list and one with an empty list look the same.
        if (slice.registers) {
            for (const Register& reg : slice.registers->Items) {
                out << " " << reg.ShortName.value_or("<absent>") << "(";
                // Missing and empty field lists both print as "()".
                if (reg.Fields) {
                    for (std::size_t i = 0; i < reg.Fields->Items.size(); ++i) {
                        out << (i ? "," : "") << reg.Fields->Items[i].ShortName.value_or("?");
                    }
                }
                out << ")";
            }
        }
        out << "\n";
    }
}

}  // namespace

std::string DumpModel(const QuarlinXML& model) {
    std::ostringstream out;
    out << "model " << model.mName << "\n";
    for (const SubSystem& sub : model.mSubSystems) DumpSubSystem(out, sub, "");
    for (const Module& module : model.mComponents) {
        out << "module " << module.id.value_or("<absent>") << " " << Text(module.ShortName) << " "
            << Text(module.LongName) << "\n";
        // A module without a slice tree has just its heading line.
        if (module.SubModules) DumpGroup(out, *module.SubModules, "    ");
    }
    return out.str();
}

}  // namespace korvane::test
