#include "render/tree/architecture_tree_writer.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <variant>

#include "korvane/diagnostic.hpp"
#include "korvane/exception.hpp"
#include "render/body/module_content_hash.hpp"
#include "render/indented_writer.hpp"
#include "render/tree/condition_blocks.hpp"
#include "render/tree/group_body_writer.hpp"
#include "render/tree/menu_entries.hpp"
#include "render/tree/module_group.hpp"
#include "text/ascii_text.hpp"
#include "text/condition_terms.hpp"
#include "text/locale_order.hpp"
#include "text/name_parts.hpp"
#include "text/trim.hpp"

namespace korvane {
namespace {

// ShortName, else LongName, else "unknown".
std::string instanceName(const SubSystemContainer& instance) {
    if (instance.ShortName()) return *instance.ShortName();
    if (instance.LongName()) return *instance.LongName();
    return "unknown";
}

// The canonical condition of an instance. An instance that merging left unmarked exists
// wherever its subsystem does, so it takes the subsystem's condition instead of writing an empty
// "sif " or "if ()" block.
std::string instanceCondition(const SubSystemContainer& instance, const std::string& parent) {
    std::string condition = sortAndRemoveDuplicatesFromSifCondition(instance.sifCondition);
    return condition.empty() ? parent : condition;
}

bool shareADevice(const std::string& a, const std::string& b) { return ShareASifTerm(a, b); }

// Whether instance `next` of a group can join the sif/elif chain of the instances `first` ..
// `next` - 1: only an instance that not every device of the group has stands in a chain, and
// only one whose devices none of the chain's has, since a device takes one branch of a chain.
bool joinsChain(const std::vector<const SubSystemContainer*>& instances, std::size_t first,
                std::size_t next, const std::string& groupCondition, const std::string& parent) {
    const std::string condition = instanceCondition(*instances[next], parent);
    if (condition == groupCondition) return false;
    for (std::size_t k = first; k < next; ++k) {
        if (shareADevice(instanceCondition(*instances[k], parent), condition)) return false;
    }
    return true;
}

// Each device must read its own base lines in its own order, so instances keep their order;
// only inside one chain, where no device sees two of them, they go by condition, so that the
// order of the merged inputs does not show.
void orderChains(ModuleGroup& group, const std::string& parent) {
    std::vector<const SubSystemContainer*>& instances = group.instances;
    std::size_t first = 0;
    while (first < instances.size()) {
        if (instanceCondition(*instances[first], parent) == group.condition) {
            ++first;
            continue;
        }
        std::size_t end = first + 1;
        while (end < instances.size() &&
               joinsChain(instances, first, end, group.condition, parent)) {
            ++end;
        }
        std::stable_sort(instances.begin() + static_cast<std::ptrdiff_t>(first),
                         instances.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](const SubSystemContainer* a, const SubSystemContainer* b) {
                             return model::CompareInLocaleOrder(instanceCondition(*a, parent),
                                                                instanceCondition(*b, parent)) < 0;
                         });
        first = end;
    }
}

// The name list of the menu: distinct ShortNames in order of first appearance.
struct MenuName {
    std::string name;
    std::string condition;
};

void appendMenuLines(const TreeWriterContext& context, const std::string& treePath,
                     const std::vector<MenuName>& names,
                     const std::optional<std::string>& lastLongName,
                     const std::string& parentCondition, IndentedWriter& menu) {
    const bool treePathIsParent = !treePath.empty() && treePath.back() == ',';
    const std::string secure = context.settings.addSecureToMen ? " /Secure" : "";
    ConditionBlocks blocks(parentCondition, MenuBlockStyle(menu));
    for (const MenuName& n : names) {
        blocks.Enter(n.condition);
        std::string longPart;
        // Without a long name there is nothing to show after the ";".
        if (names.size() == 1 && lastLongName && *lastLongName != n.name) {
            longPart = ";" + ShortenLongName(*lastLongName);
        }
        const std::string target =
            treePathIsParent ? treePath + ToQuotedLineText(n.name) : treePath;
        menu.Line("menuitem \"" + QuoteForMenu(n.name + longPart) + "\" \"per , \"\"" +
                  QuoteForMenu(target) + "\"\"" + secure + "\"\n");
    }
    blocks.Finish();
}

// Whether every group condition's terms can be taken from the parent's without reuse.
bool groupsAreAlternatives(const std::vector<ModuleGroup>& groups,
                           const std::string& parentCondition) {
    std::vector<std::string> available = explodeSifCondition(parentCondition);
    for (const ModuleGroup& group : groups) {
        for (const std::string& term : explodeSifCondition(group.condition)) {
            const auto found = std::find(available.begin(), available.end(), term);
            if (found == available.end()) return false;
            available.erase(found);
        }
    }
    return true;
}

std::string groupName(const ModuleGroup& group) { return instanceName(*group.instances.front()); }

// A run of groups written once inside a repeat block.
struct RepeatRun {
    std::size_t last = 0;
    std::string line;
};

std::optional<RepeatRun> collectRepeatRun(const TreeWriterContext& context,
                                          const std::vector<ModuleGroup>& groups,
                                          const std::vector<std::string>& phNames,
                                          const std::string& parentCondition, std::size_t i) {
    const ModuleGroup& first = groups[i];
    const std::string stem = NameStem(groupName(first));
    std::size_t j = i;
    while (j < groups.size() && j - i < 16) {
        const ModuleGroup& candidate = groups[j];
        if (NameStem(groupName(candidate)) != stem || phNames[j] != phNames[i] ||
            candidate.instances.size() != first.instances.size()) {
            break;
        }
        bool sameConditions = true;
        for (std::size_t k = 0; k < first.instances.size() && sameConditions; ++k) {
            sameConditions = instanceCondition(*candidate.instances[k], parentCondition) ==
                             instanceCondition(*first.instances[k], parentCondition);
        }
        if (!sameConditions) break;
        ++j;
    }
    const std::size_t members = j - i;
    if (members < 2) return std::nullopt;

    const std::string memoryClass = context.settings.memoryClassString();
    std::string indexList;
    std::vector<std::string> baseLists(first.instances.size());
    for (std::size_t m = 0; m < members; ++m) {
        const ModuleGroup& member = groups[i + m];
        std::string suffix = groupName(member).substr(stem.size());
        if (suffix.empty()) suffix = std::to_string(m);
        indexList += suffix + ". ";
        for (std::size_t k = 0; k < member.instances.size(); ++k) {
            baseLists[k] += memoryClass + member.instances[k]->base.value_or("") + " ";
        }
    }
    RepeatRun run;
    run.last = j - 1;
    run.line =
        "repeat " + std::to_string(members) + ". (list " + std::string(TrimSpaces(indexList)) + ")";
    for (const std::string& bases : baseLists)
        run.line += " (list " + std::string(TrimSpaces(bases)) + ")";
    run.line += "\n";
    return run;
}

// The base lines of a group's instances. A base line that not every device of the group has
// stands in a chain of its own kind (orderChains); any other base line closes the chain before
// it.
void writeBaseLines(IndentedWriter& tree, const ModuleGroup& group, bool repeat,
                    const std::string& memoryClass, const std::string& parentCondition) {
    ConditionBlocks chain(group.condition, TreeBlockStyle(tree));
    std::size_t chainStart = 0;
    for (std::size_t k = 0; k < group.instances.size(); ++k) {
        const SubSystemContainer& instance = *group.instances[k];
        const std::string condition = instanceCondition(instance, parentCondition);
        if (condition == group.condition) {
            chain.Enter(condition);
        } else if (chain.IsOpen() &&
                   joinsChain(group.instances, chainStart, k, group.condition, parentCondition)) {
            chain.Branch(condition);
        } else {
            chain.Start(condition);
            chainStart = k;
        }
        tree.Line(repeat ? "base $" + std::to_string(k + 2) + "\n"
                         : "base " + memoryClass + instance.base.value_or("") + "\n");
    }
    chain.Finish();
}

void writeGroups(const TreeWriterContext& context, std::ostream* PER, std::ostream* P,
                 const std::vector<ModuleGroup>& groups, const std::string& parentCondition,
                 int deep) {
    const QuarlinXMLCompilationSettings& settings = context.settings;
    const bool alternatives = groupsAreAlternatives(groups, parentCondition);
    const std::vector<std::string> phNames = context.phFileNames.getFileNames(groups);
    const std::string memoryClass = settings.memoryClassString();

    IndentedWriter tree(P, PER, deep);
    ConditionBlocks blocks(parentCondition, TreeBlockStyle(tree));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        blocks.Enter(groups[i].condition);

        bool repeat = false;
        if (settings.useRepeatCommands) {
            if (const auto run = collectRepeatRun(context, groups, phNames, parentCondition, i)) {
                tree.Line(run->line);
                tree.Deeper();
                repeat = true;
                i = run->last;
            }
        }
        const ModuleGroup& group = groups[i];
        const std::string name = groupName(group);

        if (!alternatives) {
            tree.Line("tree \"" +
                      (repeat ? ToQuotedLineText(NameStem(name)) + "$1" : ToQuotedLineText(name)) +
                      "\"\n");
            tree.Deeper();
        }
        writeBaseLines(tree, group, repeat, memoryClass, parentCondition);

        SendDiagnostic(PlainDiagnostic(DiagnosticKind::Progress, "",
                                       "Creating output quarlin for module '" + name + "'..."),
                       context.messageQueue, context.messageQueueMutex);
        IndentedWriter(P, nullptr, tree.Depth())
            .Line("%include " + settings.outputPhDirectory + "/" + phNames[i] + "\n");
        CompileAndWriteGroupBody(context, group, PER, tree.Depth(), phNames[i]);

        if (!alternatives) {
            tree.Shallower();
            tree.Line("tree.end\n");
        }
        if (repeat) {
            tree.Shallower();
            tree.Line("repeat.end\n");
        }
    }
    blocks.Finish();
}

}  // namespace

void CompileAndWriteSubSystem(const TreeWriterContext& context, std::ostream* PER, std::ostream* P,
                              const std::string& treePath, const SubSystem& sub, int deep,
                              int mDeep, std::vector<std::string>& mMenLines) {
    const QuarlinXMLCompilationSettings& settings = context.settings;
    const std::string parentCondition = sortAndRemoveDuplicatesFromSifCondition(sub.sifCondition);
    std::vector<const SubSystem*> nested;
    std::vector<ModuleGroup> groups;
    std::unordered_map<std::string, GroupsByHash> groupsByName;
    std::vector<MenuName> names;
    std::optional<std::string> lastLongName;
    // Lookups by name keep a subsystem of many instances (merged neighbours) linear.
    std::unordered_map<std::string, std::size_t> nameAt;

    for (const SubSystemItem& item : sub.Items) {
        if (const auto* subsystem = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            nested.push_back(subsystem->get());
            continue;
        }
        const SubSystemContainer& instance = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        const Module& module = context.prepared.ModuleOf(instance);
        const std::string& shortName = *instance.ShortName();
        const auto [known, isNew] = nameAt.try_emplace(shortName, names.size());
        if (isNew) {
            names.push_back({shortName, instanceCondition(instance, parentCondition)});
            lastLongName = instance.LongName();
        } else {
            MenuName& name = names[known->second];
            name.condition = sortAndRemoveDuplicatesFromSifCondition(
                name.condition + "||" + instanceCondition(instance, parentCondition));
        }
        // Only groups of the same name and content hash can be equal; of those the first
        // equal one takes the instance. The hash is taken only where the name stands already.
        std::optional<std::size_t> hash;
        GroupsByHash& sameName = groupsByName[shortName];
        const std::vector<std::size_t>& candidates = sameName.Candidates(groups, [&] {
            hash = ContentHash(module);
            return *hash;
        });
        const auto group = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t g) {
            return module.CompareContents(groups[g].module());
        });
        if (group != candidates.end()) {
            ModuleGroup& joined = groups[*group];
            joined.instances.push_back(&instance);
            joined.condition = sortAndRemoveDuplicatesFromSifCondition(
                joined.condition + "||" + instanceCondition(instance, parentCondition));
        } else {
            groups.push_back(
                {{&instance}, instanceCondition(instance, parentCondition), &module, hash});
            sameName.Add(groups, groups.size() - 1);
        }
    }
    for (ModuleGroup& group : groups) orderChains(group, parentCondition);

    if (!settings.simpleMenu) {
        IndentedWriter menu(mMenLines, mDeep);
        appendMenuLines(context, treePath, names, lastLongName, parentCondition, menu);
    }
    writeGroups(context, PER, P, groups, parentCondition, deep);

    for (const SubSystem* s : nested) {
        // A nested subsystem that only some of the merged devices have is framed by its
        // condition, as a top-level one is, so that its tree shows on those devices only.
        const std::string condition = sortAndRemoveDuplicatesFromSifCondition(s->sifCondition);
        const bool framed = !condition.empty() && condition != parentCondition;
        IndentedWriter tree(P, PER, deep);
        IndentedWriter menu(mMenLines, mDeep);
        ConditionBlocks treeBlock(parentCondition, TreeBlockStyle(tree));
        ConditionBlocks menuBlock(parentCondition, MenuBlockStyle(menu));
        treeBlock.Enter(framed ? condition : parentCondition);
        if (!settings.simpleMenu) menuBlock.Enter(framed ? condition : parentCondition);
        const bool canOpen = context.prepared.CanOpen(*s);
        const std::string name = ToQuotedLineText(s->Name().value_or(""));
        tree.Line((canOpen && settings.openNestedTrees ? "tree.open \"" : "tree \"") + name +
                  "\"\n");
        if (!settings.simpleMenu && canOpen) {
            menu.Line("popup \"" + QuoteForMenu(name) + "\"\n");
            menu.Line("(\n");
        }
        CompileAndWriteSubSystem(context, PER, P, treePath + name + ",", *s,
                                 tree.Depth() + IndentedWriter::kStep,
                                 menu.Depth() + IndentedWriter::kStep, mMenLines);
        // The closing lines of a nested tree stand at the margin.
        if (P != nullptr) *P << "\ntree.end\n";
        if (PER != nullptr) *PER << "tree.end\n";
        if (!settings.simpleMenu && canOpen) menu.Line(")\n");
        treeBlock.Finish();
        menuBlock.Finish();
    }
}

std::string StripSlashes(std::string v) {
    std::string out;
    for (char c : v) {
        if (c == '/') {
            out += '_';
        } else if (c == '\\') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace korvane
