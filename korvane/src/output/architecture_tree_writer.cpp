/*
 * Writes a subsystem tree as nested tree, sif and base lines to two optional streams, and collects
 * matching menu lines in a vector. For each subsystem, CompileAndWriteSubSystem binds the
 * instances to their modules and joins those of equal name and content into groups. It then orders
 * each group's chains, adds the menu lines, writes the groups and recurses into nested subsystems.
 * Conditions are kept in canonical form throughout, so comparing their text decides where a block
 * opens or closes. ValidateInstancesBindable runs the binding checks over a whole tree without
 * writing.
 */
#include "output/architecture_tree_writer.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <variant>

#include "body/module_content_hash.hpp"
#include "korvane/exception.hpp"
#include "model/locale_order.hpp"
#include "output/ascii_text.hpp"
#include "output/group_body_writer.hpp"
#include "output/menu_entries.hpp"
#include "output/module_group.hpp"
#include "output/name_parts.hpp"
#include "output/sif_condition.hpp"
#include "output/text_case.hpp"

namespace korvane {
namespace {

// A negative count gives no indentation; converted to size_t it would ask for a huge string.
std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

// Either stream may be null, which skips that output.
void toBoth(std::ostream* P, std::ostream* PER, const std::string& text) {
    if (P != nullptr) *P << text;
    if (PER != nullptr) *PER << text;
}

// ShortName, else LongName, else "unknown".
std::string instanceName(const SubSystemContainer& instance) {
    if (instance.ShortName()) return *instance.ShortName();
    if (instance.LongName()) return *instance.LongName();
    return "unknown";
}

// For error messages. An empty name counts as missing here, unlike in instanceName, so the text
// still identifies the instance by its id.
std::string describe(const SubSystemContainer& instance) {
    const std::string id = instance.id.value_or("");
    if (instance.ShortName() && !instance.ShortName()->empty()) {
        return *instance.ShortName() + " (id: " + id + ")";
    }
    if (instance.LongName() && !instance.LongName()->empty()) {
        return *instance.LongName() + " (id: " + id + ")";
    }
    return "with id " + id;
}

// The canonical condition of an instance. An instance that merging left unmarked exists
// wherever its subsystem does, so it takes the subsystem's condition instead of writing an empty
// "sif " or "if ()" block.
std::string instanceCondition(const SubSystemContainer& instance, const std::string& parent) {
    std::string condition = sortAndRemoveDuplicatesFromSifCondition(instance.sifCondition);
    return condition.empty() ? parent : condition;
}

// One term with equal text in both conditions is enough for an overlap.
bool shareADevice(const std::string& a, const std::string& b) {
    const std::vector<std::string> termsOfB = explodeSifCondition(b);
    for (const std::string& term : explodeSifCondition(a)) {
        if (std::find(termsOfB.begin(), termsOfB.end(), term) != termsOfB.end()) return true;
    }
    return false;
}

// Whether instance `next` of a group can join the sif/elif chain of the instances `first` ..
// `next` - 1: only an instance that not every device of the group has stands in a chain, and
// only one whose devices none of the chain's has, since a device takes one branch of a chain.
bool joinsChain(const std::vector<SubSystemContainer*>& instances, std::size_t first,
                std::size_t next, const std::string& groupCondition, const std::string& parent) {
    const std::string condition = instanceCondition(*instances[next], parent);
    if (condition == groupCondition) return false;
    for (std::size_t k = first; k < next; ++k) {
        // Each earlier member is tested, not just the last: after A and B, a second A differs from
        // its neighbour but would repeat the first branch.
        if (shareADevice(instanceCondition(*instances[k], parent), condition)) return false;
    }
    return true;
}

// Each device must read its own base lines in its own order, so instances keep their order;
// only inside one chain, where no device sees two of them, they go by condition, so that the
// order of the merged inputs does not show.
void orderChains(ModuleGroup& group, const std::string& parent) {
    std::vector<SubSystemContainer*>& instances = group.instances;
    std::size_t first = 0;
    while (first < instances.size()) {
        // An instance that the whole group has stands outside the chains and separates those
        // before it from those after it.
        if (instanceCondition(*instances[first], parent) == group.condition) {
            ++first;
            continue;
        }
        std::size_t end = first + 1;
        while (end < instances.size() &&
               joinsChain(instances, first, end, group.condition, parent)) {
            ++end;
        }
        // Sorts only within this chain. Instances under C, A, C form the chain C, A, which becomes
        // A, C; the second C overlaps the first and starts a chain of its own, so that device
        // still reads its two bases in the given order.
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
    // The union of the conditions of all instances with this name, in canonical form.
    std::string condition;
};

// Neighbouring names with the same condition share one "if" block, and names under the parent's
// condition get none. With parent A||B, names under A, A and B give one block with two items and
// one with a single item. mDeep is a local copy that moves four columns with each block.
void appendMenuLines(const TreeWriterContext& context, const std::string& treePath,
                     const std::vector<MenuName>& names,
                     const std::optional<std::string>& lastLongName,
                     const std::string& parentCondition, int mDeep,
                     std::vector<std::string>& lines) {
    // A path that ends in a comma is a prefix to be completed with the name; any other path is the
    // whole target and is the same for each item.
    const bool treePathIsParent = !treePath.empty() && treePath.back() == ',';
    const std::string secure = context.settings.addSecureToMen ? " /Secure" : "";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const MenuName& n = names[i];
        if (i > 0) {
            const MenuName& p = names[i - 1];
            // Closes the previous name's block, if it had one, before the test below can open the
            // next.
            if (p.condition != parentCondition && n.condition != p.condition) {
                mDeep -= 4;
                lines.push_back(blanks(mDeep) + ")\n");
            }
        }
        if ((i == 0 || n.condition != names[i - 1].condition) && n.condition != parentCondition) {
            lines.push_back(blanks(mDeep) + "if (" + n.condition + ")\n");
            lines.push_back(blanks(mDeep) + "(\n");
            mDeep += 4;
        }
        // lastLongName belongs to the name added last, so it is used only when that is the sole
        // name.
        std::string longPart;
        // Without a long name there is nothing to show after the ";".
        if (names.size() == 1 && lastLongName && *lastLongName != n.name) {
            longPart = ";" + ShortenLongName(*lastLongName);
        }
        const std::string target =
            treePathIsParent ? treePath + ToQuotedLineText(n.name) : treePath;
        // The target stands inside a string that is already quoted, hence the doubled quotes
        // around it.
        lines.push_back(blanks(mDeep) + "menuitem \"" + QuoteForMenu(n.name + longPart) +
                        "\" \"per , \"\"" + QuoteForMenu(target) + "\"\"" + secure + "\"\n");
    }
    // The loop closes a block only on reaching a further name, so the last one is closed here.
    if (!names.empty() && names.back().condition != parentCondition) {
        mDeep -= 4;
        lines.push_back(blanks(mDeep) + ")\n");
    }
}

// Whether every group condition's terms can be taken from the parent's without reuse.
bool groupsAreAlternatives(const std::vector<ModuleGroup>& groups,
                           const std::string& parentCondition) {
    // Terms are used up as groups claim them. With parent A||B, groups under A and B are
    // alternatives, while groups under A and A||B are not, because A is already gone. A single
    // group under the parent's own condition passes as well.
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

// A group is created around its first instance, so front() exists; later members join only with
// the same ShortName, so the first one speaks for all.
std::string groupName(const ModuleGroup& group) { return instanceName(*group.instances.front()); }

std::string trimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A run of groups written once inside a repeat block.
struct RepeatRun {
    // Index of the run's last group, from which the caller's loop goes on.
    std::size_t last = 0;
    std::string line;
};

// Looks for groups from i onwards that differ only in name suffix and base addresses, and builds
// the "repeat" line that covers them. Fewer than two such groups give nullopt, and the caller
// writes the group in the normal way.
std::optional<RepeatRun> collectRepeatRun(const TreeWriterContext& context,
                                          const std::vector<ModuleGroup>& groups,
                                          const std::vector<std::string>& phNames,
                                          const std::string& parentCondition, std::size_t i) {
    const ModuleGroup& first = groups[i];
    const std::string stem = NameStem(groupName(first));
    std::size_t j = i;
    // A run holds at most 16 groups; a longer row continues in a further repeat block. The first
    // round compares group i with itself and passes.
    while (j < groups.size() && j - i < 16) {
        const ModuleGroup& candidate = groups[j];
        if (NameStem(groupName(candidate)) != stem || phNames[j] != phNames[i] ||
            candidate.instances.size() != first.instances.size()) {
            break;
        }
        bool sameConditions = true;
        for (std::size_t k = 0; k < first.instances.size() && sameConditions; ++k) {
            // Conditions must agree position by position, because the block writes one set of sif
            // lines for all members. A group's condition is the union of its instances'
            // conditions, so the group conditions agree too and no sif boundary falls inside a
            // run.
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
    // One list for each instance position, not for each group: entry k collects the k-th base of
    // all members.
    std::vector<std::string> baseLists(first.instances.size());
    for (std::size_t m = 0; m < members; ++m) {
        const ModuleGroup& member = groups[i + m];
        std::string suffix = groupName(member).substr(stem.size());
        // A name equal to its stem leaves no suffix. The member's index stands in, so that the
        // name list keeps as many entries as the base lists.
        if (suffix.empty()) suffix = std::to_string(m);
        indexList += suffix + ". ";
        for (std::size_t k = 0; k < member.instances.size(); ++k) {
            baseLists[k] += memoryClass + member.instances[k]->base.value_or("") + " ";
        }
    }
    RepeatRun run;
    run.last = j - 1;
    // Two groups with suffixes 1 and 2 give "repeat 2. (list 1. 2.)", followed by one base list
    // for each instance position. The order matters: the body reads the suffix as $1 and the bases
    // from $2 on.
    run.line = "repeat " + std::to_string(members) + ". (list " + trimBlanks(indexList) + ")";
    for (const std::string& bases : baseLists) run.line += " (list " + trimBlanks(bases) + ")";
    run.line += "\n";
    return run;
}

// Writes the groups in order, framing neighbours of equal condition with one sif block just as
// appendMenuLines does for the menu. Inside that frame come the optional repeat, the optional
// tree, the base lines and the body, and they are closed in the reverse order.
void writeGroups(const TreeWriterContext& context, std::ostream* PER, std::ostream* P,
                 const std::vector<ModuleGroup>& groups, const std::string& parentCondition,
                 int deep) {
    const QuarlinXMLCompilationSettings& settings = context.settings;
    // Alternatives exclude each other by condition, so a device sees one group at most and the
    // groups need no trees of their own to tell them apart.
    const bool alternatives = groupsAreAlternatives(groups, parentCondition);
    // Indexed like `groups`: phNames[i] belongs to groups[i].
    const std::vector<std::string> phNames = context.phFileNames.getFileNames(groups);
    const std::string memoryClass = settings.memoryClassString();

    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) {
            // After a repeat run, i - 1 is the run's last member, which has the same condition as
            // its first, so this comparison still holds.
            const std::string& previous = groups[i - 1].condition;
            if (previous != parentCondition && groups[i].condition != previous) {
                deep -= 4;
                toBoth(P, PER, blanks(deep) + "endif\n");
            }
        }
        if ((i == 0 || groups[i].condition != groups[i - 1].condition) &&
            groups[i].condition != parentCondition) {
            toBoth(P, PER, blanks(deep) + "sif " + groups[i].condition + "\n");
            deep += 4;
        }

        bool repeat = false;
        if (settings.useRepeatCommands) {
            if (const auto run = collectRepeatRun(context, groups, phNames, parentCondition, i)) {
                toBoth(P, PER, blanks(deep) + run->line);
                deep += 4;
                repeat = true;
                // Skips to the end of the run. The group written below is then its last member,
                // standing for all of them, since stem, file name and conditions agree.
                i = run->last;
            }
        }
        const ModuleGroup& group = groups[i];
        const std::string name = groupName(group);

        if (!alternatives) {
            // In a repeat the title is the stem plus $1, which takes each suffix of the list in
            // turn.
            toBoth(P, PER,
                   blanks(deep) + "tree \"" +
                       (repeat ? ToQuotedLineText(NameStem(name)) + "$1" : ToQuotedLineText(name)) +
                       "\"\n");
            deep += 4;
        }

        // A base line that not every device of the group has stands in a chain of its own
        // kind (orderChains); any other base line closes the chain before it.
        std::optional<std::size_t> chain;
        // In a group under A||B, instances under A, B and A||B give "sif A", "elif B", "endif" and
        // then a plain base line.
        for (std::size_t k = 0; k < group.instances.size(); ++k) {
            const SubSystemContainer& instance = *group.instances[k];
            const std::string condition = instanceCondition(instance, parentCondition);
            // $1 is the suffix, so instance 0 reads its base from $2, instance 1 from $3 and so
            // on, matching the lists of collectRepeatRun.
            const std::string base = repeat ? "base $" + std::to_string(k + 2)
                                            : "base " + memoryClass + instance.base.value_or("");
            std::string text;
            if (condition == group.condition) {
                if (chain) text = blanks(deep) + "endif\n";
                chain.reset();
                text += blanks(deep) + base + "\n";
            } else if (chain &&
                       joinsChain(group.instances, *chain, k, group.condition, parentCondition)) {
                text =
                    blanks(deep) + "elif " + condition + "\n" + blanks(deep) + "    " + base + "\n";
            } else {
                // An instance that overlaps a branch of the open chain can't be an elif, as its
                // device would skip it; the chain ends and a new one begins.
                if (chain) text = blanks(deep) + "endif\n";
                // Keeps the chain's first index, so that joinsChain can test a later instance
                // against all branches so far.
                chain = k;
                text +=
                    blanks(deep) + "sif " + condition + "\n" + blanks(deep) + "    " + base + "\n";
            }
            toBoth(P, PER, text);
        }
        if (chain) toBoth(P, PER, blanks(deep) + "endif\n");

        SendMessage("Creating output quarlin for module '" + name + "'...", context.messageQueue,
                    context.messageQueueMutex);
        // Only P refers to the group's file by an include line; PER is handed to
        // CompileAndWriteGroupBody instead.
        if (P != nullptr) {
            *P << blanks(deep) << "%include " << settings.outputPhDirectory << "/" << phNames[i]
               << "\n";
        }
        CompileAndWriteGroupBody(context, group, PER, deep, phNames[i]);

        if (!alternatives) {
            deep -= 4;
            toBoth(P, PER, blanks(deep) + "tree.end\n");
        }
        if (repeat) {
            deep -= 4;
            toBoth(P, PER, blanks(deep) + "repeat.end\n");
        }
    }
    // As in the menu, the last group's block has no successor to close it.
    if (!groups.empty() && groups.back().condition != parentCondition) {
        deep -= 4;
        toBoth(P, PER, blanks(deep) + "endif\n");
    }
}

}  // namespace

// Writes what lies inside `sub`; the lines that open and close its own tree are the caller's task,
// as in the recursion below. All direct instances are bound and grouped before their first line is
// written, so a failed binding at this level throws before any group output. `deep` indents the
// streams and `mDeep` the menu lines, which are appended to mMenLines.
void CompileAndWriteSubSystem(const TreeWriterContext& context, std::ostream* PER, std::ostream* P,
                              const std::string& treePath, SubSystem& sub, int deep, int mDeep,
                              std::vector<std::string>& mMenLines) {
    const QuarlinXMLCompilationSettings& settings = context.settings;
    const std::string parentCondition = sortAndRemoveDuplicatesFromSifCondition(sub.sifCondition);
    // Nested subsystems are set aside and come after all groups, whatever their place among the
    // items.
    std::vector<SubSystem*> nested;
    std::vector<ModuleGroup> groups;
    // Holds indices, because `groups` may move its elements as it grows.
    std::map<std::pair<std::string, std::size_t>, std::vector<std::size_t>> groupsByKey;
    std::vector<MenuName> names;
    std::optional<std::string> lastLongName;
    // Lookups by name keep a subsystem of many instances (merged neighbours) linear.
    std::unordered_map<std::string, std::size_t> nameAt;

    for (SubSystemItem& item : sub.Items) {
        if (auto* subsystem = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            nested.push_back(subsystem->get());
            continue;
        }
        SubSystemContainer& instance = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        // Binding comes first, since the grouping below hashes and compares the bound module. It
        // may leave null, which the next check turns into an exception.
        FindCorrespondingIPCore(instance, context.modules);
        if (!instance.ShortName() || instance.corresponding_module == nullptr) {
            throw QuarlinXMLException("Top module " + describe(instance) + " in subsystem '" +
                                      sub.Name().value_or("") +
                                      "' has no ShortName or matches no IPCore");
        }
        const std::string& shortName = *instance.ShortName();
        // names.size() is the index the new entry is about to get; for a known name the stored
        // index stays.
        const auto [known, isNew] = nameAt.try_emplace(shortName, names.size());
        if (isNew) {
            names.push_back({shortName, instanceCondition(instance, parentCondition)});
            lastLongName = instance.LongName();
        } else {
            MenuName& name = names[known->second];
            // The name is listed once, so its condition widens: instances under A and B make it
            // A||B.
            name.condition = sortAndRemoveDuplicatesFromSifCondition(
                name.condition + "||" + instanceCondition(instance, parentCondition));
        }
        // Only groups of the same name and content hash can be equal; of those the first
        // equal one takes the instance.
        std::vector<std::size_t>& candidates =
            groupsByKey[{shortName, ContentHash(*instance.corresponding_module)}];
        // Equal hashes only narrow the search; CompareContents decides whether the modules are
        // really the same.
        const auto group = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t g) {
            return instance.corresponding_module->CompareContents(groups[g].module());
        });
        if (group != candidates.end()) {
            ModuleGroup& joined = groups[*group];
            // Only a pointer is stored; the instance stays owned by sub.Items, which must keep it
            // for as long as the groups are used.
            joined.instances.push_back(&instance);
            joined.condition = sortAndRemoveDuplicatesFromSifCondition(
                joined.condition + "||" + instanceCondition(instance, parentCondition));
        } else {
            candidates.push_back(groups.size());
            groups.push_back({{&instance}, instanceCondition(instance, parentCondition)});
        }
    }
    // Must come before writeGroups: it builds the chains in this order, and collectRepeatRun
    // compares instances by position.
    for (ModuleGroup& group : groups) orderChains(group, parentCondition);

    if (!settings.simpleMenu) {
        appendMenuLines(context, treePath, names, lastLongName, parentCondition, mDeep, mMenLines);
    }
    writeGroups(context, PER, P, groups, parentCondition, deep);

    for (SubSystem* s : nested) {
        // A nested subsystem that only some of the merged devices have is framed by its
        // condition, as a top-level one is, so that its tree shows on those devices only.
        const std::string condition = sortAndRemoveDuplicatesFromSifCondition(s->sifCondition);
        // An empty condition means no restriction, and the parent's own condition is already in
        // force, so neither needs a frame.
        const bool framed = !condition.empty() && condition != parentCondition;
        const int d = framed ? deep + 4 : deep;
        const int md = framed && !settings.simpleMenu ? mDeep + 4 : mDeep;
        if (framed) {
            toBoth(P, PER, blanks(deep) + "sif " + condition + "\n");
            if (!settings.simpleMenu) {
                mMenLines.push_back(blanks(mDeep) + "if (" + condition + ")\n");
                mMenLines.push_back(blanks(mDeep) + "(\n");
            }
        }
        // Must be asked before the name is upper-cased below, because it compares the instance's
        // name with the subsystem's name as given.
        const bool canOpen = CanOpenTree_CompileAndWriteSubSystem(s->Name().value_or(""), *s);
        // This changes the model itself: the name stays upper-case after the call.
        if (s->Name()) s->setName(ToUpperText(*s->Name()));
        const std::string name = ToQuotedLineText(s->Name().value_or(""));
        toBoth(P, PER,
               blanks(d) + (canOpen && settings.openNestedTrees ? "tree.open \"" : "tree \"") +
                   name + "\"\n");
        if (!settings.simpleMenu && canOpen) {
            mMenLines.push_back(blanks(md) + "popup \"" + QuoteForMenu(name) + "\"\n");
            mMenLines.push_back(blanks(md) + "(\n");
        }
        // The trailing comma marks the path as a prefix, which tells appendMenuLines to add the
        // item's name. The nested call writes four columns further in, inside the tree and popup
        // opened above.
        CompileAndWriteSubSystem(context, PER, P, treePath + name + ",", *s, d + 4, md + 4,
                                 mMenLines);
        if (P != nullptr) *P << "\ntree.end\n";
        if (PER != nullptr) *PER << "tree.end\n";
        // Closes the popup and must test the same condition that opened it; the frame around it is
        // closed afterwards.
        if (!settings.simpleMenu && canOpen) mMenLines.push_back(blanks(md) + ")\n");
        if (framed) {
            toBoth(P, PER, blanks(deep) + "endif\n");
            if (!settings.simpleMenu) mMenLines.push_back(blanks(mDeep) + ")\n");
        }
    }
}

// False only when the sole item is an instance with the subsystem's own name. A popup would then
// hold just an entry of the same name, so the caller leaves it out and writes a plain tree. An
// empty subsystem gives true.
bool CanOpenTree_CompileAndWriteSubSystem(const std::string& previousTreeName,
                                          const SubSystem& sub) {
    if (sub.Items.size() != 1) return true;
    const auto* instance = std::get_if<std::unique_ptr<SubSystemContainer>>(&sub.Items.front());
    if (instance == nullptr) return true;
    return instanceName(**instance) != previousTreeName;
}

// An instance that is already bound keeps its module. A failed search leaves null without an
// exception, so the caller has to check.
void FindCorrespondingIPCore(SubSystemContainer& instance, const ModuleIndex& ip_cores) {
    if (instance.corresponding_module != nullptr) return;
    instance.corresponding_module = ip_cores.Find(instance);
}

// A slash becomes one underscore and a backslash two, so a/b\c turns into a_b__c and the result
// can be longer than the input.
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

// Applies the writer's binding checks to the whole tree at once. CompileAndWriteSubSystem reaches
// nested subsystems only after writing the groups above them, so calling this first finds a bad
// instance before any output exists.
void ValidateInstancesBindable(const SubSystem& sub, const ModuleIndex& ip_cores) {
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            ValidateInstancesBindable(**nested, ip_cores);
            continue;
        }
        const SubSystemContainer& instance = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        const std::string where = " in subsystem '" + sub.Name().value_or("") + "'";
        if (!instance.ShortName()) {
            throw QuarlinXMLException("Top module " + describe(instance) + where +
                                      " has no ShortName");
        }
        // An earlier binding counts, as in FindCorrespondingIPCore. The module found here is not
        // stored, so the writer searches again.
        if (instance.corresponding_module == nullptr && ip_cores.Find(instance) == nullptr) {
            throw QuarlinXMLException("Top module " + describe(instance) + where +
                                      " matches no IPCore by ShortName, LongName and id");
        }
    }
}

}  // namespace korvane
