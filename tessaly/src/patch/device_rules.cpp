/*
 * Carries out the device-level rules of a patch directly on the libxml2 tree of an SVD device.
 * ApplyDeviceRules goes through the root entries once per kind of rule, in a fixed order: delete,
 * copy, modify, clear fields, add, derive, rebase, and last the rules keyed by a peripheral. The
 * order in the patch file thus counts only within one kind, and each pass sees the tree the
 * earlier ones left. When a peripheral is renamed, derived or rebased, the helpers also repoint
 * the derivedFrom attributes that named it. Rules that cannot be met end in Fail, with the place
 * of the rule in the patch.
 */
#include <filesystem>
#include <set>

#include "patch/field_values.hpp"
#include "patch/name_match.hpp"
#include "patch/patch_rules.hpp"
#include "patch/svd_document.hpp"
#include "patch/svd_tree.hpp"

namespace tessaly::patch {

namespace {

// Keys of a "_modify" rule that mean a child of the device itself. They win over peripheral names,
// so a peripheral that is called "version", say, can be modified only through "_peripherals".
const std::set<std::string>& DeviceTexts() {
    static const std::set<std::string> texts = {"vendor",
                                                "vendorID",
                                                "name",
                                                "series",
                                                "version",
                                                "description",
                                                "licenseText",
                                                "headerSystemFilename",
                                                "headerDefinitionsPrefix",
                                                "addressUnitBits",
                                                "width",
                                                "size",
                                                "access",
                                                "protection",
                                                "resetValue",
                                                "resetMask"};
    return texts;
}

xmlNodePtr Peripherals(xmlNodePtr device, const RulePlace& place) {
    const xmlNodePtr peripherals = tree::Child(device, "peripherals");
    if (peripherals == nullptr) Fail(place, "the SVD file has no <peripherals> element");
    return peripherals;
}

// Compares the exact name, looks only at direct children and returns the first hit, or null when
// there is none. Patterns go through MatchingPeripherals instead.
xmlNodePtr Named(xmlNodePtr peripherals, const std::string& name) {
    for (xmlNodePtr p : tree::Children(peripherals, "peripheral")) {
        if (tree::ElementName(p) == name) return p;
    }
    return nullptr;
}

// Searches at any depth and returns the matches as a list of its own, so callers can remove or
// rename peripherals while they walk it. An empty list is no failure: a rule whose spec matches
// nothing simply changes nothing.
std::vector<xmlNodePtr> MatchingPeripherals(xmlNodePtr device, const std::string& spec) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr p : tree::Descendants(device, "peripheral")) {
        if (NameMatches(tree::NameView(p), spec)) out.push_back(p);
    }
    return out;
}

// The attribute is compared as a whole, so a dotted reference that merely ends in the old name
// stays as it is.
void Rederive(xmlNodePtr peripherals, const std::string& from, const std::string& to) {
    for (xmlNodePtr p : tree::Children(peripherals, "peripheral")) {
        if (tree::Attribute(p, "derivedFrom") == from) tree::SetAttribute(p, "derivedFrom", to);
    }
}

void AddAddressBlock(xmlNodePtr peripheral, const PatchNode& spec) {
    const xmlNodePtr block = tree::AddChild(peripheral, "addressBlock");
    for (const auto& part : spec.entries) tree::AddChild(block, part.key, part.value.Text());
}

void ModifyPeripheral(xmlNodePtr device, const std::string& spec, const PatchNode& changes,
                      const RulePlace& place) {
    const xmlNodePtr peripherals = Peripherals(device, place);
    for (xmlNodePtr p : MatchingPeripherals(device, spec)) {
        for (const auto& change : changes.entries) {
            if (change.key == "name") {
                // The references have to be moved while the element still has its old name, since
                // that name is read from it here. Renaming UART1 to USART1 turns each derivedFrom
                // of "UART1" among the direct children into "USART1".
                Rederive(peripherals, tree::ElementName(p), change.value.Text());
                tree::SetChildText(p, "name", change.value.Text());
                continue;
            }
            // A derived peripheral keeps its base's description but its own name.
            if (tree::Attribute(p, "derivedFrom")) continue;
            if (change.key == "addressBlock") {
                // Parts are merged into the first address block, made if absent. With an offset of
                // 0x0 and a size of 0x400, a change that gives only a size of 0x1000 replaces the
                // size and leaves the offset.
                xmlNodePtr block = tree::Child(p, "addressBlock");
                if (block == nullptr) block = tree::AddChild(p, "addressBlock");
                for (const auto& part : change.value.entries) {
                    // Taken out before the new part is added, or the block would hold two elements
                    // of the same tag.
                    if (const xmlNodePtr old = tree::Child(block, part.key.c_str())) {
                        tree::Remove(old);
                    }
                    tree::AddChild(block, part.key, part.value.Text());
                }
            } else if (change.key == "addressBlocks") {
                // Unlike "addressBlock", this replaces the whole set. The old blocks must go
                // first, because afterwards nothing would tell them from the new ones.
                for (xmlNodePtr block : tree::Children(p, "addressBlock")) tree::Remove(block);
                for (const PatchNode* block : ItemsOf(change.value)) AddAddressBlock(p, *block);
            } else {
                tree::SetChildText(p, change.key, change.value.Text());
            }
        }
    }
}

void AddPeripheral(xmlNodePtr device, const std::string& name, const PatchNode& spec,
                   const RulePlace& place) {
    const xmlNodePtr peripherals = Peripherals(device, place);
    // The name must be free at any depth, not only among the direct children that Named looks at.
    // The check runs before the tree is touched.
    for (xmlNodePtr p : tree::Descendants(peripherals, "peripheral")) {
        if (tree::ElementName(p) == name) {
            Fail(place, "the device already has a peripheral '" + name + "'");
        }
    }
    const xmlNodePtr added = tree::AddChild(peripherals, "peripheral");
    // The base belongs in an attribute, not in a child element, which is why the loop below leaves
    // this key out.
    if (const PatchNode* base = spec.Find("derivedFrom")) {
        tree::SetAttribute(added, "derivedFrom", base->Text());
    }
    tree::AddChild(added, "name", name);
    for (const auto& entry : spec.entries) {
        if (entry.key == "registers") {
            const xmlNodePtr registers = tree::AddChild(added, "registers");
            for (const auto& r : entry.value.entries) {
                // The place is narrowed to the single register, so that a failure in there can
                // point at its entry rather than at the whole peripheral.
                AddRegister(registers, r.key, r.value, place.Inner(entry).Inner(r));
            }
        } else if (entry.key == "interrupts") {
            // The key of each entry is the interrupt's name and its parts become further children:
            // USART1 with a value of 37 gives one interrupt element holding the name USART1 and
            // the value 37.
            for (const auto& i : entry.value.entries) {
                const xmlNodePtr interrupt = tree::AddChild(added, "interrupt");
                tree::AddChild(interrupt, "name", i.key);
                for (const auto& part : i.value.entries) {
                    tree::AddChild(interrupt, part.key, part.value.Text());
                }
            }
        } else if (entry.key == "addressBlock") {
            AddAddressBlock(added, entry.value);
        } else if (entry.key == "addressBlocks") {
            for (const PatchNode* block : ItemsOf(entry.value)) AddAddressBlock(added, *block);
        } else if (entry.key != "derivedFrom") {
            tree::AddChild(added, entry.key, entry.value.Text());
        }
    }
}

// Accepts a plain base name or a map with "_from" and optional overrides. An existing peripheral
// is turned into a derived one; otherwise a new one is made, which only the map form can do, as it
// alone can carry the required address.
void DerivePeripheral(xmlNodePtr device, const std::string& name, const PatchNode& spec,
                      const RulePlace& place) {
    const xmlNodePtr peripherals = Peripherals(device, place);
    std::string base;
    const PatchNode* address = nullptr;
    const PatchNode* description = nullptr;
    if (spec.IsScalar()) {
        base = spec.Text();
    } else if (spec.IsMap() && spec.Find("_from") != nullptr) {
        base = spec.Find("_from")->Text();
        address = spec.Find("baseAddress");
        description = spec.Find("description");
    } else {
        Fail(place, "a derivation names its base, or gives it in '_from'");
    }
    // A dotted name refers to a peripheral of another scope, which is not checked here.
    if (base.find('.') == std::string::npos && Named(peripherals, base) == nullptr) {
        Fail(place, "no peripheral '" + base + "' to derive from");
    }
    xmlNodePtr p = Named(peripherals, name);
    if (p == nullptr) {
        // An address of 0 is accepted here, since only a missing or unreadable number is refused.
        if (address == nullptr || !address->Integer()) {
            Fail(place, "a new derived peripheral '" + name + "' needs its baseAddress");
        }
        p = tree::AddChild(peripherals, "peripheral");
        tree::AddChild(p, "name", name);
        tree::AddChild(p, "baseAddress", tree::Hex(*address->Integer()));
    } else {
        // What stays is what tells this peripheral from its base. Registers, address blocks and
        // the rest are dropped, so that they come from the base and no longer override it.
        for (xmlNodePtr child : tree::Children(p)) {
            const std::string tag = tree::NameOf(child);
            if (tag != "name" && tag != "baseAddress" && tag != "interrupt" &&
                tag != "description") {
                tree::Remove(child);
            }
        }
        // For an existing peripheral an address that is 0 or not a number counts as not given, and
        // the present one stays.
        if (address != nullptr && address->Integer().value_or(0) != 0) {
            tree::SetChildText(p, "baseAddress", tree::Hex(*address->Integer()));
        }
        if (description != nullptr && !description->Text().empty()) {
            tree::SetChildText(p, "description", description->Text());
        }
    }
    tree::SetAttribute(p, "derivedFrom", base);
    // Peripherals that derived from this one lose the content they relied on, so they are pointed
    // at the new base: if C derives from B and B is now derived from A, C derives from A too.
    Rederive(peripherals, name, base);
}

// Swaps the roles of a base and another peripheral. With B as new base and A as old one, A's
// content moves to B, A then derives from B, and others that derived from A derive from B. Each
// keeps its own name, address and interrupts.
void RebasePeripheral(xmlNodePtr device, const std::string& newBase, const std::string& oldBase,
                      const RulePlace& place) {
    const xmlNodePtr peripherals = Peripherals(device, place);
    const xmlNodePtr from = Named(peripherals, oldBase);
    const xmlNodePtr to = Named(peripherals, newBase);
    if (from == nullptr) Fail(place, "no peripheral '" + oldBase + "' to rebase from");
    if (to == nullptr) Fail(place, "no peripheral '" + newBase + "' to rebase to");
    for (xmlNodePtr child : tree::Children(from)) {
        const std::string tag = tree::NameOf(child);
        if (tag == "name" || tag == "baseAddress" || tag == "interrupt") continue;
        tree::MoveTo(child, to);
    }
    // Has to happen before Rederive runs: the new base usually derives from the old one, and its
    // attribute would otherwise be rewritten to its own name.
    tree::RemoveAttribute(to, "derivedFrom");
    tree::SetAttribute(from, "derivedFrom", newBase);
    Rederive(peripherals, oldBase, newBase);
}

void CopyPeripheral(PatchTarget& target, const std::string& name, const PatchNode& spec,
                    const RulePlace& place) {
    const xmlNodePtr peripherals = Peripherals(target.device, place);
    const PatchNode* from = spec.Find("from");
    if (from == nullptr) Fail(place, "a peripheral copy names its source in 'from'");
    const std::string source = from->Text();
    // The last colon splits file from name, so a drive letter's colon stays in the path. A source
    // without a colon names a peripheral of this device.
    const std::size_t colon = source.rfind(':');
    const std::string sourceName = colon == std::string::npos ? source : source.substr(colon + 1);
    // Owns the other file's tree. The original found below points into it, so it has to live until
    // the copy has been made.
    SvdDocument other;
    xmlNodePtr sourcePeripherals = peripherals;
    if (colon != std::string::npos) {
        // The file is looked up from the patch's folder, not from the working directory:
        // "../svd/chip.svd:SPI1" in "patches/dev.yaml" reads "svd/chip.svd". An absolute path
        // replaces the folder altogether.
        const std::string file =
            (std::filesystem::path(target.patchPath).parent_path() / source.substr(0, colon))
                .lexically_normal()
                .string();
        try {
            other = SvdDocument::Read(file);
        } catch (const std::exception& failure) {
            // Turned into a failure of the rule, so that the message also tells which patch entry
            // asked for the file.
            Fail(place, failure.what());
        }
        sourcePeripherals = Peripherals(other.root(), place);
    }
    const xmlNodePtr original = Named(sourcePeripherals, sourceName);
    if (original == nullptr) Fail(place, "no peripheral '" + sourceName + "' to copy");
    const xmlNodePtr copy = tree::Copy(original, target.doc);
    // Looked up while the copy is still outside the tree, so the result can only be a peripheral
    // that was there before.
    xmlNodePtr replaced = Named(peripherals, name);
    // A copy within the file keeps neither the source's address nor its interrupts; a copy
    // that replaces a peripheral takes that one's.
    if (colon == std::string::npos || replaced != nullptr) {
        for (xmlNodePtr child : tree::Children(copy)) {
            const std::string tag = tree::NameOf(child);
            if (tag == "interrupt" || tag == "baseAddress") tree::Remove(child);
        }
    }
    tree::SetChildText(copy, "name", name);
    if (replaced != nullptr) {
        // The children have to be moved over before their parent is removed, or they would go with
        // it.
        for (xmlNodePtr child : tree::Children(replaced)) {
            const std::string tag = tree::NameOf(child);
            if (tag == "interrupt" || tag == "baseAddress") tree::MoveTo(child, copy);
        }
        tree::Remove(replaced);
    }
    // From here on the tree owns the copy. It is appended as the last peripheral, so a replacement
    // does not take the position of the one it replaced.
    xmlAddChild(peripherals, copy);
}

void ModifyCpu(xmlNodePtr device, const PatchNode& changes) {
    xmlNodePtr cpu = tree::Child(device, "cpu");
    // A device without a cpu element gets one, even when the list of changes is empty.
    if (cpu == nullptr) cpu = tree::AddChild(device, "cpu");
    for (const auto& change : changes.entries) {
        tree::SetChildText(cpu, change.key, change.value.Text());
    }
}

}  // namespace

void ApplyDeviceRules(const PatchNode& root, PatchTarget& target) {
    const xmlNodePtr device = target.device;
    for (const auto& entry : root.entries) {
        if (entry.key != "_delete") continue;
        const RulePlace place = PlaceOf(entry);
        std::vector<std::string> specs;
        // In a map only the keys count as specs and the values are not read; other forms give one
        // spec per item.
        if (entry.value.IsMap()) {
            for (const auto& item : entry.value.entries) specs.push_back(item.key);
        } else {
            for (const PatchNode* item : ItemsOf(entry.value)) specs.push_back(item->Text());
        }
        for (const auto& spec : specs) {
            // The search is repeated for each spec on the tree as it now stands, so with "UART*"
            // and "UART1" the second finds nothing left and removes nothing twice.
            for (xmlNodePtr p : MatchingPeripherals(device, spec)) tree::Remove(p);
        }
    }
    // Copies come after the deletions, so a deleted peripheral can no longer serve as a source
    // within the file, and before the modifications, which can therefore adjust a fresh copy.
    for (const auto& entry : root.entries) {
        if (entry.key != "_copy") continue;
        for (const auto& copy : entry.value.entries) {
            CopyPeripheral(target, copy.key, copy.value, PlaceOf(entry).Inner(copy));
        }
    }
    for (const auto& entry : root.entries) {
        if (entry.key != "_modify") continue;
        const RulePlace place = PlaceOf(entry);
        for (const auto& change : entry.value.entries) {
            if (change.key == "cpu") {
                ModifyCpu(device, change.value);
            } else if (change.key == "_peripherals") {
                for (const auto& p : change.value.entries) {
                    ModifyPeripheral(device, p.key, p.value, place.Inner(change).Inner(p));
                }
            } else if (DeviceTexts().count(change.key) != 0) {
                tree::SetChildText(device, change.key, change.value.Text());
            } else {
                // Any key not claimed above is taken as a peripheral spec, so a misspelt device
                // text ends up here and usually matches nothing.
                ModifyPeripheral(device, change.key, change.value, place.Inner(change));
            }
        }
    }
    for (const auto& entry : root.entries) {
        if (entry.key != "_clear_fields") continue;
        for (const PatchNode* item : ItemsOf(entry.value)) {
            for (xmlNodePtr p : MatchingPeripherals(device, item->Text())) {
                // Derived peripherals and registers are passed over, so values are cleared only
                // where they are not taken from a base; the base itself must match a spec to be
                // cleared.
                if (tree::Attribute(p, "derivedFrom")) continue;
                for (xmlNodePtr reg : tree::Descendants(p, "register")) {
                    if (!tree::Attribute(reg, "derivedFrom")) ClearFieldValues(reg, "*");
                }
            }
        }
    }
    for (const auto& entry : root.entries) {
        if (entry.key != "_add") continue;
        // Added peripherals come too late for "_modify" and "_clear_fields" of the same patch, but
        // the derivations, the rebasing and the keyed rules below do find them.
        for (const auto& add : entry.value.entries) {
            AddPeripheral(device, add.key, add.value, PlaceOf(entry).Inner(add));
        }
    }
    for (const auto& entry : root.entries) {
        if (entry.key != "_derive") continue;
        for (const auto& derive : entry.value.entries) {
            DerivePeripheral(device, derive.key, derive.value, PlaceOf(entry).Inner(derive));
        }
    }
    for (const auto& entry : root.entries) {
        if (entry.key != "_rebase") continue;
        for (const auto& rebase : entry.value.entries) {
            // The key is the new base and the value the old one, the reverse of how a derivation
            // would read.
            RebasePeripheral(device, rebase.key, rebase.value.Text(), PlaceOf(entry).Inner(rebase));
        }
    }
    for (const auto& entry : root.entries) {
        // Keys with a leading underscore are never peripheral specs; those that no pass above
        // handles are skipped without a failure.
        if (entry.key.starts_with("_")) continue;
        ApplyPeripheralRules(device, entry, PlaceOf(entry));
    }
}

}  // namespace tessaly::patch
