/*
 * Applies one peripheral entry of a patch to the SVD tree, editing its libxml2 nodes in place.
 * ApplyPeripheralRules finds the peripherals whose names match and sends a derived one to
 * ApplyInterruptRulesOnly and any other to ApplyOwnRules. The latter works in passes whose order
 * matters: each searches the tree afresh and so sees the names and registers the earlier passes
 * left. Single registers are edited first, then collected into arrays and clusters, and last come
 * the rules for clusters. Errors go through Fail with a RulePlace narrowed entry by entry; the
 * code after a Fail relies on it not returning, and changes already made are not undone here.
 */
#include <algorithm>
#include <map>

#include "patch/field_values.hpp"
#include "patch/name_match.hpp"
#include "patch/patch_rules.hpp"
#include "patch/svd_tree.hpp"
#include "text/replace_all.hpp"

namespace tessaly::patch {

namespace {

// The registers of a peripheral that its rules reach: those outside clusters.
std::vector<xmlNodePtr> OwnRegisters(xmlNodePtr peripheral, const std::string& spec) {
    // The matches are gathered before the caller changes anything, so it can remove or rename the
    // registers while walking the result.
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr reg : tree::Descendants(peripheral, "register")) {
        if (tree::Is(reg->parent, "cluster")) continue;
        if (NameMatches(tree::NameView(reg), spec)) out.push_back(reg);
    }
    return out;
}

// Unlike OwnRegisters, this also returns registers that sit inside clusters, which the cluster
// rules need when `parent` is a cluster.
std::vector<xmlNodePtr> Matching(xmlNodePtr parent, const char* tag, const std::string& spec) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr element : tree::Descendants(parent, tag)) {
        if (NameMatches(tree::NameView(element), spec)) out.push_back(element);
    }
    return out;
}

// Asking can change the tree: a peripheral without a registers element gets an empty one here.
xmlNodePtr RegistersOf(xmlNodePtr peripheral) {
    xmlNodePtr registers = tree::Child(peripheral, "registers");
    return registers != nullptr ? registers : tree::AddChild(peripheral, "registers");
}

// The name is compared exactly, not as a pattern, and the check comes before the first AddChild,
// so a clash leaves the peripheral unchanged. The entries of `spec` become child elements in the
// order of the patch.
void AddInterrupt(xmlNodePtr peripheral, const std::string& name, const PatchNode& spec,
                  const RulePlace& place) {
    for (xmlNodePtr interrupt : tree::Descendants(peripheral, "interrupt")) {
        if (tree::ElementName(interrupt) == name) {
            Fail(place, "peripheral '" + tree::ElementName(peripheral) +
                            "' already has an interrupt '" + name + "'");
        }
    }
    const xmlNodePtr interrupt = tree::AddChild(peripheral, "interrupt");
    tree::AddChild(interrupt, "name", name);
    for (const auto& entry : spec.entries) tree::AddChild(interrupt, entry.key, entry.value.Text());
}

void StripRegisters(const std::vector<xmlNodePtr>& registers, const std::string& glob, bool atEnd) {
    for (xmlNodePtr reg : registers) {
        // alternateRegister holds the name of another register, so it has to be shortened in the
        // same way as the names or it would point to a name that is gone.
        for (const char* tag : {"name", "displayName", "alternateRegister"}) {
            if (const xmlNodePtr text = tree::Child(reg, tag)) {
                tree::SetText(text, StripName(tree::Text(text), glob, atEnd));
            }
        }
    }
}

// Both the source and the clash check look only at registers outside clusters. The whole check is
// done before copying, so a failure adds nothing.
void CopyRegister(xmlNodePtr peripheral, const std::string& name, const PatchNode& spec,
                  const RulePlace& place) {
    const PatchNode* from = spec.Find("_from");
    if (from == nullptr) Fail(place, "a register copy names its source in '_from'");
    const std::string source = from->Text();
    xmlNodePtr original = nullptr;
    for (xmlNodePtr reg : OwnRegisters(peripheral, "*")) {
        const std::string regName = tree::ElementName(reg);
        if (regName == name) {
            Fail(place, "peripheral '" + tree::ElementName(peripheral) +
                            "' already has a register '" + name + "'");
        }
        // The loop goes on after finding the source, because the registers that follow must still
        // be checked against the new name.
        if (regName == source) original = reg;
    }
    if (original == nullptr) {
        Fail(place, "peripheral '" + tree::ElementName(peripheral) + "' has no register '" +
                        source + "' to copy");
    }
    // The copy carries the whole subtree, fields included, and goes to the end of the registers
    // element, not next to its source. Once linked by xmlAddChild it belongs to the document.
    const xmlNodePtr copy = tree::Copy(original, original->doc);
    xmlAddChild(RegistersOf(peripheral), copy);
    tree::SetChildText(copy, "name", name);
    // The copied displayName would still show the source's name. It is dropped before the entries
    // are applied, so one given in the patch survives.
    if (const xmlNodePtr display = tree::Child(copy, "displayName")) tree::Remove(display);
    // An entry overwrites the copied value, and what is left out stays as in the source. With only
    // '_from' given, the copy therefore keeps the source's addressOffset.
    for (const auto& entry : spec.entries) {
        if (entry.key == "_from") continue;
        if (entry.key == "fields")
            Fail(place.Inner(entry), "a copied register's fields cannot be changed here");
        tree::SetChildText(copy, entry.key, entry.value.Text());
    }
}

// Makes a register derive from another one of the same peripheral. An existing register is reduced
// to its name, address and description; a missing one is created and then needs an address of its
// own.
void DeriveRegister(xmlNodePtr peripheral, const std::string& name, const PatchNode& spec,
                    const RulePlace& place) {
    const xmlNodePtr registers = RegistersOf(peripheral);
    std::string base;
    const PatchNode* offset = nullptr;
    const PatchNode* description = nullptr;
    // The short form gives only the base and leaves `offset` null, so it works only for a register
    // that already exists.
    if (spec.IsScalar()) {
        base = spec.Text();
    } else if (spec.IsMap() && spec.Find("_from") != nullptr) {
        base = spec.Find("_from")->Text();
        offset = spec.Find("addressOffset");
        description = spec.Find("description");
    } else {
        Fail(place, "a derivation names its base, or gives it in '_from'");
    }
    // Looks at direct children of the registers element, so a register inside a cluster can be
    // neither the base nor the target.
    auto named = [&](const std::string& wanted) -> xmlNodePtr {
        for (xmlNodePtr reg : tree::Children(registers, "register")) {
            if (tree::ElementName(reg) == wanted) return reg;
        }
        return nullptr;
    };
    if (named(base) == nullptr) {
        Fail(place, "peripheral '" + tree::ElementName(peripheral) + "' has no register '" + base +
                        "' to derive from");
    }
    xmlNodePtr reg = named(name);
    if (reg == nullptr) {
        // An addressOffset that does not read as a whole number is refused just like a missing
        // one, which makes the dereference below valid.
        if (offset == nullptr || !offset->Integer()) {
            Fail(place, "a new derived register '" + name + "' needs its addressOffset");
        }
        reg = tree::AddChild(registers, "register");
        tree::AddChild(reg, "name", name);
        tree::AddChild(reg, "addressOffset", tree::Hex(*offset->Integer()));
    } else {
        // Everything else is removed so that it comes from the base: in SVD, an element stated in
        // the deriving register overrides the inherited one.
        for (xmlNodePtr child : tree::Children(reg)) {
            const std::string tag = tree::NameOf(child);
            if (tag != "name" && tag != "addressOffset" && tag != "description") {
                tree::Remove(child);
            }
        }
        if (offset != nullptr && offset->Integer().value_or(0) != 0) {
            tree::SetChildText(reg, "addressOffset", tree::Hex(*offset->Integer()));
        }
        // An empty description keeps the present one, whereas an empty value under '_modify'
        // removes the element.
        if (description != nullptr && !description->Text().empty()) {
            tree::SetChildText(reg, "description", description->Text());
        }
    }
    tree::SetAttribute(reg, "derivedFrom", base);
    // Keeps derivations one level deep: if C derives from B and B is now made to derive from A, C
    // is changed to derive from A as well.
    for (xmlNodePtr other : tree::Children(registers, "register")) {
        if (tree::Attribute(other, "derivedFrom") == name) {
            tree::SetAttribute(other, "derivedFrom", base);
        }
    }
}

// The name must be new among all clusters under the registers element, nested ones included.
void AddCluster(xmlNodePtr peripheral, const std::string& name, const PatchNode& spec,
                const RulePlace& place) {
    const xmlNodePtr registers = RegistersOf(peripheral);
    for (xmlNodePtr cluster : tree::Descendants(registers, "cluster")) {
        if (tree::ElementName(cluster) == name) {
            Fail(place, "peripheral '" + tree::ElementName(peripheral) +
                            "' already has a cluster '" + name + "'");
        }
    }
    const xmlNodePtr cluster = tree::AddChild(registers, "cluster");
    tree::AddChild(cluster, "name", name);
    for (const auto& entry : spec.entries) {
        // Only these two keys describe the cluster itself; any other key is taken as the name of a
        // register to create in it.
        if (entry.key == "addressOffset" || entry.key == "description") {
            tree::AddChild(cluster, entry.key, entry.value.Text());
        } else {
            AddRegister(cluster, entry.key, entry.value, place.Inner(entry));
        }
    }
}

// `reg` points into the document and is not owned. `index` and `offset` are copies, so they stay
// usable after the element has been renamed or removed.
struct Collected {
    xmlNodePtr reg;
    std::string index;
    long long offset;
};

// The registers a spec matches, with the part of each name that varies, by address.
std::vector<Collected> CollectRegisters(xmlNodePtr peripheral, const std::string& pattern,
                                        bool perAlternative, const RulePlace& place) {
    std::vector<Collected> found;
    for (xmlNodePtr reg : OwnRegisters(peripheral, pattern)) {
        const std::string name = tree::ElementName(reg);
        // A cluster pattern may hold several alternatives, and the varying part has to be measured
        // against the one that matched this name. Arrays measure against the whole pattern.
        const std::string matched =
            perAlternative ? MatchingAlternative(name, pattern).value_or(pattern) : pattern;
        const WildcardSpan span = WildcardPlaces(matched);
        // `left` and `right` count the fixed characters around the varying part. For CH12_CR with
        // left 2 and right 3, `end` is 7 - 3 = 4 and the index is the two characters from place 2,
        // "12". With neither side given, both are 0 and the index is the whole name.
        const std::size_t left = span.left.value_or(0), right = span.right.value_or(0);
        // The sizes are unsigned, so a name shorter than `right` is caught here before the
        // subtraction could wrap; the index then comes out empty.
        const std::size_t end = name.size() >= right ? name.size() - right : 0;
        const auto offset = tree::Number(tree::ChildText(reg, "addressOffset"));
        if (!offset) Fail(place, "register '" + name + "' has no addressOffset");
        found.push_back({reg, left < end ? name.substr(left, end - left) : "", *offset});
    }
    // The document need not list registers by address, but the callers subtract neighbouring
    // offsets and take the first entry as the lowest. Registers at the same address keep their
    // document order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Collected& a, const Collected& b) { return a.offset < b.offset; });
    return found;
}

// Fewer than two offsets pass with any increment. With an increment of 4, offsets 0, 4, 8 pass and
// 0, 4, 12 do not.
bool EvenlySpaced(const std::vector<long long>& offsets, long long increment) {
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        if (offsets[i] - offsets[i - 1] != increment) return false;
    }
    return true;
}

// Only the bits covered by fields are compared, not the names or descriptions of the fields. An
// empty list passes without front() being reached.
bool SameLayout(const std::vector<Collected>& registers) {
    for (const auto& r : registers) {
        if (FieldMask(r.reg) != FieldMask(registers.front().reg)) return false;
    }
    return true;
}

// The result serves both as the dimIndex text, such as "1,2,3", and as the value by which
// CollectCluster compares rows. The order is by address, so equal indices in another order count
// as different.
std::string Join(const std::vector<Collected>& registers) {
    std::string text;
    for (std::size_t i = 0; i < registers.size(); ++i) {
        text += (i == 0 ? "" : ",") + registers[i].index;
    }
    return text;
}

std::vector<long long> OffsetsOf(const std::vector<Collected>& registers) {
    std::vector<long long> offsets;
    for (const auto& r : registers) offsets.push_back(r.offset);
    return offsets;
}

// Folds the matching registers into one with dim, dimIncrement and dimIndex. The register at the
// lowest address is kept and stands for them all, so its fields and other children are the ones
// that remain.
void CollectArray(xmlNodePtr peripheral, const std::string& key, const PatchNode& rules,
                  const RulePlace& place) {
    const NameSpec spec = ReadSpec(key);
    const auto registers = CollectRegisters(peripheral, spec.pattern, false, place);
    if (registers.empty()) {
        if (spec.optional) return;
        Fail(place, "no register matches '" + spec.pattern + "' in peripheral '" +
                        tree::ElementName(peripheral) + "'");
    }
    const PatchNode* fromZero = rules.Find("_start_from_zero");
    std::vector<std::string> indices;
    for (const auto& r : registers) indices.push_back(r.index);
    const std::string dimIndex =
        CollectedDimIndex(indices, fromZero != nullptr && fromZero->Boolean().value_or(false));
    // The first two registers set the step: offsets 0x10, 0x14, 0x18 give 4, which the third then
    // has to follow. A single register becomes an array of one with step 0.
    const long long increment =
        registers.size() > 1 ? registers[1].offset - registers[0].offset : 0;
    // Checked before the first removal, so a refused array leaves all its registers in place.
    if (!EvenlySpaced(OffsetsOf(registers), increment) || !SameLayout(registers)) {
        Fail(place, "the registers cannot be collected into an array in peripheral '" +
                        tree::ElementName(peripheral) +
                        "': their addresses are not evenly spaced or their fields differ");
    }
    // From here on, only registers[0].reg may be used as a node; the size of the vector still
    // gives the count for dim.
    for (std::size_t i = 1; i < registers.size(); ++i) tree::Remove(registers[i].reg);
    const xmlNodePtr reg = registers[0].reg;
    const PatchNode* name = rules.Find("name");
    const PatchNode* description = rules.Find("description");
    // Without a given name the pattern supplies it, with "%s" as the SVD placeholder that dimIndex
    // fills in, as in CH%s_CR for CH*_CR.
    const std::string newName = name != nullptr ? name->Text() : FixedName(spec.pattern, "%s");
    if (description != nullptr) {
        // The value "_original" keeps the first register's description word for word, without the
        // replacement done below.
        if (description->Text() != "_original") {
            tree::SetChildText(reg, "description", description->Text());
        }
    } else if (!dimIndex.empty() && dimIndex[0] == '0') {
        // The first register's index in the text becomes the placeholder: with index "0", "Channel
        // 0 control" turns into "Channel %s control". Every occurrence is replaced.
        if (const xmlNodePtr text = tree::Child(reg, "description")) {
            tree::SetText(text, korvane::ReplacedAll(tree::Text(text), registers[0].index, "%s"));
        }
    }
    // The new name has to be in place before the next call, because ApplyRegisterRules finds its
    // registers by the name passed to it.
    tree::SetChildText(reg, "name", newName);
    ApplyRegisterRules(peripheral, newName, rules, place);
    tree::AddChild(reg, "dim", std::to_string(registers.size()));
    tree::AddChild(reg, "dimIncrement", tree::Hex(increment));
    tree::AddChild(reg, "dimIndex", dimIndex);
}

// Turns rows of registers, one row per pattern, into one repeated cluster with a register per row.
// Take CCR1 and CCR2 at 0x08 and 0x1C, and CNDTR1 and CNDTR2 at 0x0C and 0x20: the cluster lies at
// 0x08 with dim 2, dimIncrement 0x14 and dimIndex "1,2", and holds CCR at 0x0 and CNDTR at 0x4.
// All rows are matched and checked before the tree is changed.
void CollectCluster(xmlNodePtr peripheral, const std::string& clusterName, const PatchNode& rules,
                    const RulePlace& place) {
    struct Group {
        std::string pattern;
        // Points into the caller's rules, which outlive the groups.
        const PatchEntry* entry;
        std::vector<Collected> registers;
    };
    std::vector<Group> groups;
    std::vector<std::string> patterns;
    std::size_t dim = 0;
    std::string dimIndex;
    std::vector<long long> offsets;
    long long increment = 0;
    bool fits = true;
    for (const auto& entry : rules.entries) {
        if (entry.key == "description") continue;
        patterns.push_back(entry.key);
        const NameSpec spec = ReadSpec(entry.key);
        auto registers = CollectRegisters(peripheral, spec.pattern, true, place.Inner(entry));
        if (registers.empty()) {
            if (spec.optional) continue;
            Fail(place.Inner(entry), "no register matches '" + spec.pattern + "' in peripheral '" +
                                         tree::ElementName(peripheral) + "'");
        }
        // The first row that matches anything sets the count, indices and step; each later row
        // must agree with them. Only its starting address may differ.
        if (groups.empty()) {
            dim = registers.size();
            dimIndex = Join(registers);
            offsets = OffsetsOf(registers);
            increment = dim > 1 ? offsets[1] - offsets[0] : 0;
            fits = EvenlySpaced(offsets, increment) && SameLayout(registers);
        } else {
            fits = dim == registers.size() && dimIndex == Join(registers) &&
                   EvenlySpaced(OffsetsOf(registers), increment) && SameLayout(registers);
        }
        // `registers` is moved away here, so the comparisons above have to come first.
        groups.push_back({spec.pattern, &entry, std::move(registers)});
        if (!fits) break;
    }
    if (groups.empty()) {
        Fail(place, "no register to collect into cluster '" + clusterName + "' in peripheral '" +
                        tree::ElementName(peripheral) + "'");
    }
    if (!fits) {
        Fail(place, "the registers cannot be collected into cluster '" + clusterName +
                        "' in peripheral '" + tree::ElementName(peripheral) +
                        "': their counts, indices, spacing or fields differ");
    }
    // Each row is sorted, so its front is its lowest address. The patch may name the rows in any
    // order, hence the minimum over all of them.
    long long base = groups.front().registers.front().offset;
    for (const auto& group : groups) base = std::min(base, group.registers.front().offset);
    const xmlNodePtr cluster = tree::AddChild(RegistersOf(peripheral), "cluster");
    tree::AddChild(cluster, "name", clusterName);
    std::string description;
    if (const PatchNode* given = rules.Find("description")) {
        description = given->Text();
    } else {
        // The default text lists the patterns as written in the patch, such as "Cluster CH,
        // containing CCR*, CNDTR*".
        description = "Cluster " + clusterName + ", containing ";
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            description += (i == 0 ? "" : ", ") + patterns[i];
        }
    }
    tree::AddChild(cluster, "description", description);
    tree::AddChild(cluster, "addressOffset", tree::Hex(base));
    for (const auto& group : groups) {
        for (std::size_t i = 1; i < group.registers.size(); ++i) {
            tree::Remove(group.registers[i].reg);
        }
        const xmlNodePtr reg = group.registers.front().reg;
        // This has to happen before the move, since ApplyRegisterRules passes over registers
        // inside clusters, and before the renaming, since it searches by the pattern. The row's
        // other registers are already gone, so the rules are not spent on them.
        ApplyRegisterRules(peripheral, group.pattern, group.entry->value,
                           place.Inner(*group.entry));
        tree::MoveTo(reg, cluster);
        const PatchNode* name = group.entry->value.Find("name");
        // The index now belongs to the cluster, so the default name drops the varying part: CCR*
        // becomes CCR.
        tree::SetChildText(reg, "name",
                           name != nullptr ? name->Text() : FixedName(group.pattern, ""));
        if (const PatchNode* text = group.entry->value.Find("description")) {
            tree::SetChildText(reg, "description", text->Text());
        }
        // The offset is read again because the rules just applied may have changed it. Registers
        // in a cluster are addressed relative to it, so 0x0C with base 0x08 becomes 0x4.
        const auto offset = tree::Number(tree::ChildText(reg, "addressOffset")).value_or(base);
        tree::SetChildText(reg, "addressOffset", tree::Hex(offset - base));
    }
    tree::AddChild(cluster, "dim", std::to_string(dim));
    tree::AddChild(cluster, "dimIncrement", tree::Hex(increment));
    tree::AddChild(cluster, "dimIndex", dimIndex);
}

// The steps run in a fixed order for each cluster, whatever the order in the patch: names under
// '_modify' must be those left after stripping, and registers from '_add' are neither stripped nor
// modified.
void ApplyClusterRules(xmlNodePtr peripheral, const std::string& key, const PatchNode& rules,
                       const RulePlace& place) {
    const NameSpec spec = ReadSpec(key);
    const auto clusters = Matching(peripheral, "cluster", spec.pattern);
    if (clusters.empty() && !spec.optional) {
        Fail(place, "no cluster matches '" + spec.pattern + "' in peripheral '" +
                        tree::ElementName(peripheral) + "'");
    }
    for (xmlNodePtr cluster : clusters) {
        if (const PatchNode* deletions = rules.Find("_delete")) {
            for (const PatchNode* item : ItemsOf(*deletions)) {
                for (xmlNodePtr reg : Matching(cluster, "register", item->Text())) {
                    tree::Remove(reg);
                }
            }
            // In the map form the keys are the register patterns, and their values are not read.
            if (deletions->IsMap()) {
                for (const auto& entry : deletions->entries) {
                    for (xmlNodePtr reg : Matching(cluster, "register", entry.key)) {
                        tree::Remove(reg);
                    }
                }
            }
        }
        if (const PatchNode* strips = rules.Find("_strip")) {
            for (const PatchNode* item : ItemsOf(*strips)) {
                StripRegisters(tree::Descendants(cluster, "register"), item->Text(), false);
            }
        }
        if (const PatchNode* strips = rules.Find("_strip_end")) {
            for (const PatchNode* item : ItemsOf(*strips)) {
                StripRegisters(tree::Descendants(cluster, "register"), item->Text(), true);
            }
        }
        if (const PatchNode* changes = rules.Find("_modify")) {
            for (const auto& change : changes->entries) {
                for (xmlNodePtr reg : Matching(cluster, "register", change.key)) {
                    ModifyChildren(reg, change.value, true);
                }
            }
        }
        if (const PatchNode* additions = rules.Find("_add")) {
            for (const auto& add : additions->entries) {
                AddRegister(cluster, add.key, add.value, place.Inner(add));
            }
        }
    }
}

// A derived peripheral takes its registers from its base: only its interrupts change.
void ApplyInterruptRulesOnly(xmlNodePtr peripheral, const PatchNode& rules,
                             const RulePlace& place) {
    // Only the map form can name interrupts. A plain list names registers, which a derived
    // peripheral does not have changed here.
    if (const PatchNode* deletions = rules.Find("_delete"); deletions && deletions->IsMap()) {
        if (const PatchNode* interrupts = deletions->Find("_interrupts")) {
            for (const PatchNode* item : ItemsOf(*interrupts)) {
                for (xmlNodePtr i : Matching(peripheral, "interrupt", item->Text())) {
                    tree::Remove(i);
                }
            }
        }
    }
    if (const PatchNode* changes = rules.Find("_modify")) {
        if (const PatchNode* interrupts = changes->Find("_interrupts")) {
            for (const auto& change : interrupts->entries) {
                for (xmlNodePtr i : Matching(peripheral, "interrupt", change.key)) {
                    ModifyChildren(i, change.value, true);
                }
            }
        }
    }
    // Adding comes last, so a new interrupt is not touched by the deletions and changes above, and
    // a deleted name can be used again.
    if (const PatchNode* additions = rules.Find("_add")) {
        if (const PatchNode* interrupts = additions->Find("_interrupts")) {
            // Find gives only the node, while Inner needs the entry with its key and line. The
            // search cannot miss, because Find has just found the same key.
            const RulePlace at = place.Inner(
                *std::find_if(additions->entries.begin(), additions->entries.end(),
                              [](const PatchEntry& e) { return e.key == "_interrupts"; }));
            for (const auto& add : interrupts->entries) {
                AddInterrupt(peripheral, add.key, add.value, at.Inner(add));
            }
        }
    }
}

// Most passes walk the entries instead of calling Find, since Inner takes a whole entry. A map
// cannot hold a key twice, so each command is met at most once.
void ApplyOwnRules(xmlNodePtr peripheral, const PatchNode& rules, const RulePlace& place) {
    for (const auto& entry : rules.entries) {
        if (entry.key != "_delete") continue;
        // Each call searches the tree again, so a register matched by two specs is removed by the
        // first and no longer found by the second.
        auto removeRegisters = [&](const std::string& spec) {
            for (xmlNodePtr reg : OwnRegisters(peripheral, spec)) tree::Remove(reg);
        };
        if (entry.value.IsMap()) {
            for (const auto& item : entry.value.entries) {
                if (item.key == "_registers") {
                    for (const PatchNode* r : ItemsOf(item.value)) removeRegisters(r->Text());
                } else if (item.key == "_interrupts") {
                    for (const PatchNode* i : ItemsOf(item.value)) {
                        for (xmlNodePtr e : Matching(peripheral, "interrupt", i->Text())) {
                            tree::Remove(e);
                        }
                    }
                } else {
                    removeRegisters(item.key);
                }
            }
        } else {
            for (const PatchNode* r : ItemsOf(entry.value)) removeRegisters(r->Text());
        }
    }
    // Copying follows deletion, so a copy may take the name of a deleted register, and precedes
    // stripping, so '_from' uses the unstripped name and the copy is stripped too.
    for (const auto& entry : rules.entries) {
        if (entry.key != "_copy") continue;
        for (const auto& copy : entry.value.entries) {
            CopyRegister(peripheral, copy.key, copy.value, place.Inner(entry).Inner(copy));
        }
    }
    if (const PatchNode* strips = rules.Find("_strip")) {
        // The items work one after another, each on names the previous one has already shortened.
        for (const PatchNode* item : ItemsOf(*strips)) {
            StripRegisters(OwnRegisters(peripheral, "*"), item->Text(), false);
        }
    }
    if (const PatchNode* strips = rules.Find("_strip_end")) {
        for (const PatchNode* item : ItemsOf(*strips)) {
            StripRegisters(OwnRegisters(peripheral, "*"), item->Text(), true);
        }
    }
    // Patterns from here on must match the stripped names.
    for (const auto& entry : rules.entries) {
        if (entry.key != "_modify") continue;
        for (const auto& change : entry.value.entries) {
            if (change.key == "_registers") {
                for (const auto& r : change.value.entries) {
                    for (xmlNodePtr reg : OwnRegisters(peripheral, r.key)) {
                        ModifyChildren(reg, r.value, true);
                    }
                }
            } else if (change.key == "_interrupts") {
                for (const auto& i : change.value.entries) {
                    for (xmlNodePtr e : Matching(peripheral, "interrupt", i.key)) {
                        ModifyChildren(e, i.value, true);
                    }
                }
            } else if (change.key == "_cluster") {
                for (const auto& c : change.value.entries) {
                    for (xmlNodePtr e : Matching(peripheral, "cluster", c.key)) {
                        ModifyChildren(e, c.value, true);
                    }
                }
            } else {
                for (xmlNodePtr reg : OwnRegisters(peripheral, change.key)) {
                    ModifyChildren(reg, change.value, true);
                }
            }
        }
    }
    if (const PatchNode* clears = rules.Find("_clear_fields")) {
        for (const PatchNode* item : ItemsOf(*clears)) {
            for (xmlNodePtr reg : OwnRegisters(peripheral, item->Text())) {
                // A derived register is left alone; its base is cleared only if it matches a
                // pattern itself.
                if (!tree::Attribute(reg, "derivedFrom")) ClearFieldValues(reg, "*");
            }
        }
    }
    // Added registers escape '_modify' and '_clear_fields' above but are reached by the register
    // rules below.
    for (const auto& entry : rules.entries) {
        if (entry.key != "_add") continue;
        const RulePlace at = place.Inner(entry);
        for (const auto& add : entry.value.entries) {
            if (add.key == "_registers") {
                for (const auto& r : add.value.entries) {
                    AddRegister(RegistersOf(peripheral), r.key, r.value, at.Inner(add).Inner(r));
                }
            } else if (add.key == "_interrupts") {
                for (const auto& i : add.value.entries) {
                    AddInterrupt(peripheral, i.key, i.value, at.Inner(add).Inner(i));
                }
            } else if (add.key == "_clusters") {
                for (const auto& c : add.value.entries) {
                    AddCluster(peripheral, c.key, c.value, at.Inner(add).Inner(c));
                }
            } else {
                AddRegister(RegistersOf(peripheral), add.key, add.value, at.Inner(add));
            }
        }
    }
    // Runs after copying and adding, so a base may be a register that this same patch has just
    // made.
    for (const auto& entry : rules.entries) {
        if (entry.key != "_derive") continue;
        const RulePlace at = place.Inner(entry);
        for (const auto& derive : entry.value.entries) {
            if (derive.key == "_registers") {
                for (const auto& r : derive.value.entries) {
                    DeriveRegister(peripheral, r.key, r.value, at.Inner(derive).Inner(r));
                }
            } else if (derive.key == "_clusters") {
                Fail(at.Inner(derive), "deriving clusters is not supported");
            } else {
                DeriveRegister(peripheral, derive.key, derive.value, at.Inner(derive));
            }
        }
    }
    for (const auto& entry : rules.entries) {
        // Keys with a leading underscore are commands; the rest are register patterns. They must
        // be applied before the array and cluster passes, which rename or move the registers these
        // patterns look for.
        if (entry.key.starts_with("_")) continue;
        ApplyRegisterRules(peripheral, entry.key, entry.value, place.Inner(entry));
    }
    for (const auto& entry : rules.entries) {
        if (entry.key != "_array") continue;
        for (const auto& array : entry.value.entries) {
            CollectArray(peripheral, array.key, array.value, place.Inner(entry).Inner(array));
        }
    }
    for (const auto& entry : rules.entries) {
        if (entry.key != "_cluster") continue;
        for (const auto& cluster : entry.value.entries) {
            CollectCluster(peripheral, cluster.key, cluster.value,
                           place.Inner(entry).Inner(cluster));
        }
    }
    // '_cluster' above builds new clusters from registers, while '_clusters' edits existing ones,
    // including those just built.
    for (const auto& entry : rules.entries) {
        if (entry.key != "_clusters") continue;
        // Anything but a map has no entries to walk and would be passed over silently without this
        // check.
        if (!entry.value.IsMap()) Fail(place.Inner(entry), "'_clusters' takes a map of clusters");
        for (const auto& cluster : entry.value.entries) {
            if (cluster.key.starts_with("_")) continue;
            ApplyClusterRules(peripheral, cluster.key, cluster.value,
                              place.Inner(entry).Inner(cluster));
        }
    }
}

}  // namespace

// With `emptyRemoves`, an empty text or a null deletes the child, and a child already missing is
// no error. Without it, the same value is written as empty text.
void ModifyChildren(xmlNodePtr element, const PatchNode& changes, bool emptyRemoves) {
    for (const auto& change : changes.entries) {
        const xmlNodePtr child = tree::Child(element, change.key.c_str());
        if (emptyRemoves && (change.value.IsEmptyText() || change.value.IsNull())) {
            if (child != nullptr) tree::Remove(child);
            continue;
        }
        tree::SetChildText(element, change.key, change.value.Text());
    }
}

void AddRegister(xmlNodePtr parent, const std::string& name, const PatchNode& spec,
                 const RulePlace& place) {
    const bool inCluster = tree::Is(parent, "cluster");
    // `parent` is either a cluster or a registers element. In the second case the peripheral above
    // it is the scope in which the name must be new and which the message names.
    const xmlNodePtr scope = inCluster ? parent : parent->parent;
    for (xmlNodePtr reg : tree::Descendants(scope, "register")) {
        // A register inside a cluster may share its name with one directly in the peripheral, so
        // it does not count as a clash there.
        if (!inCluster && tree::Is(reg->parent, "cluster")) continue;
        if (tree::ElementName(reg) == name) {
            Fail(place, "'" + tree::ElementName(scope) + "' already has a register '" + name + "'");
        }
    }
    const xmlNodePtr reg = tree::AddChild(parent, "register");
    tree::AddChild(reg, "name", name);
    for (const auto& entry : spec.entries) {
        if (entry.key == "fields") {
            const xmlNodePtr fields = tree::AddChild(reg, "fields");
            // Each key under "fields" is a field's name, and its value is a map whose keys become
            // the field's child elements as written.
            for (const auto& field : entry.value.entries) {
                const xmlNodePtr added = tree::AddChild(fields, "field");
                tree::AddChild(added, "name", field.key);
                for (const auto& part : field.value.entries) {
                    tree::AddChild(added, part.key, part.value.Text());
                }
            }
        } else {
            tree::AddChild(reg, entry.key, entry.value.Text());
        }
    }
}

void ApplyPeripheralRules(xmlNodePtr device, const PatchEntry& entry, const RulePlace& place) {
    const NameSpec spec = ReadSpec(entry.key);
    std::size_t count = 0;
    for (xmlNodePtr peripheral : tree::Descendants(device, "peripheral")) {
        if (!NameMatches(tree::NameView(peripheral), spec.pattern)) continue;
        // Counted before the test for a map, so an entry without rules still passes as matched and
        // does not fail below.
        ++count;
        if (!entry.value.IsMap()) continue;
        if (tree::Attribute(peripheral, "derivedFrom")) {
            ApplyInterruptRulesOnly(peripheral, entry.value, place);
        } else {
            ApplyOwnRules(peripheral, entry.value, place);
        }
    }
    // Decided after the whole walk, since one key may match several peripherals; an optional key
    // may match none.
    if (count == 0 && !spec.optional) {
        Fail(place, "no peripheral matches '" + spec.pattern + "'");
    }
}

}  // namespace tessaly::patch
