/*
 * Edits the enumeratedValues and writeConstraint children of SVD fields in a libxml2 tree, as
 * patch rules ask. A rule's key goes through ReadSpec and MatchingFields to find the fields, and
 * mistakes in the rule are thrown through Fail with its RulePlace. A new value block is built
 * detached from the tree, compared with the blocks the field already has, and attached last. Where
 * a rule matches several fields, the later ones point to the first one's block by name, so block
 * names carry the link between them.
 */
#include "patch/field_values.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "patch/name_match.hpp"
#include "patch/patch_rules.hpp"
#include "patch/svd_tree.hpp"

namespace tessaly::patch {

namespace {

bool StartsWithDigit(const std::string& text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// How the format tells two values apart: numbers by their value, texts by their first
// character.
std::string ValueIdentity(const PatchNode& entry) {
    // The prefix keeps the kinds apart. [0x10, a] and [16, b] both give "n16" and collide, while a
    // quoted "16" has no integer value and gives "t16". An entry that is not a list, such as
    // _name, gives "c" and its first character, or "c" alone for empty text.
    if (entry.IsList() && !entry.items.empty()) {
        const PatchNode& value = entry.items.front();
        if (const auto number = value.Integer()) return "n" + std::to_string(*number);
        return "t" + value.Text();
    }
    const std::string text = entry.Text();
    return "c" + text.substr(0, 1);
}

xmlNodePtr MakeNamedValues(xmlDocPtr doc, const std::string& name, const PatchNode& values,
                           const std::string& usage, const RulePlace& place) {
    std::set<std::string> seen;
    // Entries whose key starts with "_" are counted too, so both sides of the comparison cover the
    // same entries. The check runs before the block exists, so failing here leaves nothing to
    // free.
    for (const auto& entry : values.entries) seen.insert(ValueIdentity(entry.value));
    if (seen.size() != values.entries.size()) {
        Fail(place, "named values '" + name + "': two names have the same value");
    }
    if (StartsWithDigit(name)) {
        Fail(place, "named values '" + name + "': the name must not start with a digit");
    }
    const xmlNodePtr block = xmlNewDocNode(doc, nullptr, BAD_CAST "enumeratedValues", nullptr);
    // Keeps a field's read and write blocks apart by name, which matters because derivedFrom
    // refers to a block by its name: MODE becomes MODER for "read", MODEW for "write" and stays
    // MODE for "read-write".
    const std::string suffix = usage == "read" ? "R" : usage == "write" ? "W" : "";
    tree::AddChild(block, "name", name + suffix);
    tree::AddChild(block, "usage", usage);
    for (const auto& entry : values.entries) {
        // Keys such as _name steer the rule and are not values, so they must not reach the checks
        // below, which demand a [value, description] list.
        if (entry.key.starts_with("_")) continue;
        const RulePlace at = place.Inner(entry);
        if (StartsWithDigit(entry.key)) {
            // Fail throws and the block does not belong to the document's tree yet, so it has to
            // be freed first, here and in the two checks below.
            xmlFreeNode(block);
            Fail(at, "named value '" + entry.key + "': the name must not start with a digit");
        }
        if (!entry.value.IsList() || entry.value.items.size() != 2) {
            xmlFreeNode(block);
            Fail(at, "named value '" + entry.key + "' needs [value, description]");
        }
        const PatchNode& value = entry.value.items[0];
        // Text() gives an empty string for null and for a nested list or map as well, so those
        // fail the same check as an empty description.
        const std::string description = entry.value.items[1].Text();
        if (description.empty()) {
            xmlFreeNode(block);
            Fail(at, "named value '" + entry.key + "' has an empty description");
        }
        const xmlNodePtr item = tree::AddChild(block, "enumeratedValue");
        tree::AddChild(item, "name", entry.key);
        tree::AddChild(item, "description", description);
        // -1 marks the default, which gets isDefault and no value element. Other numbers are
        // written in decimal whatever their notation in the patch, so 0x10 becomes 16.
        if (value.Integer() == -1) {
            tree::AddChild(item, "isDefault", "true");
        } else {
            tree::AddChild(item, "value", value.Text());
        }
    }
    return block;
}

// Deletes each occurrence of `from`: "CH%s_EN" without "%s" is "CH_EN". The search goes on at the
// place of the erasure. `from` must not be empty, since an empty text is found at the same place
// forever.
std::string ReplaceAll(std::string text, const std::string& from) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.erase(at, from.size());
    }
    return text;
}

// The usage of a field's existing block; a block that derives from another takes that one's.
std::string UsageOf(xmlNodePtr reg, xmlNodePtr block, const std::string& peripheral,
                    const std::string& field, const RulePlace& place) {
    // A block with children speaks for itself, and a missing usage element counts as "read-write".
    // Only a childless block is looked up through derivedFrom, by name, among the blocks directly
    // under this register's fields.
    if (!tree::Children(block).empty()) {
        return tree::ChildText(block, "usage").value_or("read-write");
    }
    const auto base = tree::Attribute(block, "derivedFrom");
    if (!base) return "read-write";
    std::vector<xmlNodePtr> found;
    if (const xmlNodePtr fields = tree::Child(reg, "fields")) {
        for (xmlNodePtr f : tree::Children(fields, "field")) {
            for (xmlNodePtr values : tree::Children(f, "enumeratedValues")) {
                if (tree::ChildText(values, "name") == *base) found.push_back(values);
            }
        }
    }
    // The name must lead to exactly one block, as two blocks of one name could have different
    // usages.
    if (found.size() != 1) {
        Fail(place, peripheral + ": field '" + field + "' derives named values '" + *base +
                        (found.empty() ? "', which are not found" : "', which are found twice"));
    }
    return tree::ChildText(found.front(), "usage").value_or("read-write");
}

}  // namespace

void AddNamedValues(xmlNodePtr reg, const std::string& peripheral, const std::string& key,
                    const PatchNode& given, const std::string& usage, const RulePlace& place) {
    const PatchNode* values = &given;
    bool replace = false;
    // Under _replace_enum the values stand one level deeper, so `values` moves to the nested map,
    // and blocks in the way are removed instead of being an error.
    if (const PatchNode* replacing = given.Find("_replace_enum")) {
        values = replacing;
        replace = true;
    }
    const NameSpec spec = ReadSpec(key);
    std::vector<xmlNodePtr> fields = MatchingFields(reg, spec.pattern);
    // The field that sorts first receives the full block, so the order decides which name the
    // others derive from. Fields at the same offset keep the order MatchingFields gave them.
    std::stable_sort(fields.begin(), fields.end(), [](xmlNodePtr a, xmlNodePtr b) {
        long long ao = 0, aw = 0, bo = 0, bw = 0;
        FieldPosition(a, ao, aw);
        FieldPosition(b, bo, bw);
        return ao < bo;
    });
    std::optional<std::string> derived;
    if (const PatchNode* base = values->Find("_derivedFrom")) derived = base->Text();
    for (xmlNodePtr field : fields) {
        // Set from the start when the rule has _derivedFrom; otherwise the first pass of the loop
        // builds a block and sets it, so the later fields land here and get a reference only.
        if (derived) {
            const xmlNodePtr block = tree::AddChild(field, "enumeratedValues");
            tree::SetAttribute(block, "derivedFrom", *derived);
            continue;
        }
        const PatchNode* ownName = values->Find("_name");
        const std::string fieldName = tree::ElementName(field);
        const std::string name = ownName != nullptr ? ownName->Text() : fieldName;
        const xmlNodePtr block =
            MakeNamedValues(field->doc, ReplaceAll(name, "%s"), *values, usage, place);
        for (xmlNodePtr existing : tree::Descendants(field, "enumeratedValues")) {
            const std::string existingUsage = UsageOf(reg, existing, peripheral, name, place);
            // Only a block of the same usage or a "read-write" one is in the way. A "write" block
            // stays when "read" values are added, so a field can hold both.
            if (existingUsage != usage && existingUsage != "read-write") continue;
            if (!replace) {
                xmlFreeNode(block);
                Fail(place, peripheral + ": field '" + fieldName +
                                "' already has named values for " + existingUsage +
                                " (use _replace_enum to replace them)");
            }
            tree::Remove(existing);
        }
        // From here the tree owns the block. Its name is read back from the block because it may
        // carry the R or W suffix, which derivedFrom has to include.
        xmlAddChild(field, block);
        derived = tree::ChildText(block, "name");
    }
    if (!derived && !spec.optional) {
        Fail(place, "no field matches '" + spec.pattern + "' in register '" + peripheral + ":" +
                        tree::ElementName(reg) + "'");
    }
}

// `range` must be a list of at least two items, as both are read by index without a check. The
// bounds are written through Text(), so [0, 0xFF] gives minimum 0 and maximum 255.
void AddWriteRange(xmlNodePtr reg, const std::string& peripheral, const std::string& key,
                   const PatchNode& range, const RulePlace& place) {
    const NameSpec spec = ReadSpec(key);
    const std::vector<xmlNodePtr> fields = MatchingFields(reg, spec.pattern);
    for (xmlNodePtr field : fields) {
        const xmlNodePtr constraint = tree::AddChild(field, "writeConstraint");
        const xmlNodePtr limits = tree::AddChild(constraint, "range");
        tree::AddChild(limits, "minimum", range.items[0].Text());
        tree::AddChild(limits, "maximum", range.items[1].Text());
    }
    // A key marked "?~" may match nothing.
    if (fields.empty() && !spec.optional) {
        Fail(place, "no field matches '" + spec.pattern + "' in register '" + peripheral + ":" +
                        tree::ElementName(reg) + "'");
    }
}

void SetWriteConstraint(xmlNodePtr field, const PatchNode& value, const RulePlace& place) {
    // An existing element is reused and emptied first, so no part of the old constraint survives
    // beside the new one. The loop below relies on Remove unlinking the child, because it takes
    // the first child each time.
    xmlNodePtr constraint = tree::Child(field, "writeConstraint");
    if (constraint == nullptr) constraint = tree::AddChild(field, "writeConstraint");
    while (constraint->children != nullptr) tree::Remove(constraint->children);
    if (value.IsScalar() && value.Text() == "none") {
        tree::Remove(constraint);
    } else if (value.IsScalar() && value.Text() == "enum") {
        tree::AddChild(constraint, "useEnumeratedValues", "true");
    } else if (value.IsList() && value.items.size() == 2) {
        const xmlNodePtr limits = tree::AddChild(constraint, "range");
        tree::AddChild(limits, "minimum", value.items[0].Text());
        tree::AddChild(limits, "maximum", value.items[1].Text());
    } else {
        Fail(place, "a write constraint is \"none\", \"enum\" or [minimum, maximum]");
    }
}

void ClearFieldValues(xmlNodePtr reg, const std::string& spec) {
    // The optional mark is dropped without being looked at, as a spec that matches no field is no
    // error here.
    for (xmlNodePtr field : MatchingFields(reg, ReadSpec(spec).pattern)) {
        // A field that derives from another as a whole is left as it is.
        if (tree::Attribute(field, "derivedFrom")) continue;
        for (xmlNodePtr block : tree::Children(field, "enumeratedValues")) tree::Remove(block);
        for (xmlNodePtr block : tree::Children(field, "writeConstraint")) tree::Remove(block);
    }
}

}  // namespace tessaly::patch
