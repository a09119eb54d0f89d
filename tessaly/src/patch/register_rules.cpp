/*
 * Edits the fields of a peripheral's registers by the rules of a patch, and works out a register's
 * size and the bits its fields cover. ApplyRegisterRules picks the registers that a key matches
 * and runs one kind of rule after another on each, so later kinds meet the tree as earlier ones
 * left it. The helpers that take a pattern find their fields through MatchingFields, and those
 * that need bits read them through FieldPosition. All changes go straight into the libxml2 tree,
 * and removed fields are freed at once, so field lists are fetched anew for each rule. Trouble is
 * reported through Fail with the place of the rule.
 */
#include <algorithm>
#include <set>

#include "patch/field_values.hpp"
#include "patch/name_match.hpp"
#include "patch/patch_rules.hpp"
#include "patch/svd_tree.hpp"
#include "text/replace_all.hpp"

namespace tessaly::patch {

namespace {

// Starts from the first name and shortens it against each other one: MODE0 and MODE1 give "MODE".
// A single field gives its whole name, which SplitFields relies on for its default name, and names
// with nothing in common give an empty string.
std::string CommonPrefix(const std::vector<xmlNodePtr>& fields) {
    if (fields.empty()) return "";
    std::string prefix = tree::ElementName(fields.front());
    for (xmlNodePtr field : fields) {
        const std::string name = tree::ElementName(field);
        std::size_t n = 0;
        while (n < prefix.size() && n < name.size() && prefix[n] == name[n]) ++n;
        prefix.resize(n);
    }
    return prefix;
}

// Works on every field of the register, not on a matched subset; the glob says which part of the
// name goes, taken from the end when atEnd is set. A field without a displayName just has its name
// stripped.
void StripFields(xmlNodePtr reg, const std::string& glob, bool atEnd) {
    for (xmlNodePtr field : tree::Descendants(reg, "field")) {
        for (const char* tag : {"name", "displayName"}) {
            if (const xmlNodePtr text = tree::Child(field, tag)) {
                tree::SetText(text, StripName(tree::Text(text), glob, atEnd));
            }
        }
    }
}

// The matching fields are gathered before the first change, so an entry that rewrites the name
// does not stop the remaining entries from reaching the same field. A pattern that matches nothing
// passes silently here, unlike in a merge or split.
void ModifyFields(xmlNodePtr reg, const std::string& spec, const PatchNode& changes,
                  const RulePlace& place) {
    for (xmlNodePtr field : MatchingFields(reg, ReadSpec(spec).pattern)) {
        for (const auto& change : changes.entries) {
            // A write constraint is a nested element, so it cannot be written as plain child text
            // like the other keys.
            if (change.key == "_write_constraint" || change.key == "writeConstraint") {
                SetWriteConstraint(field, change.value, place.Inner(change));
            } else {
                tree::SetChildText(field, change.key, change.value.Text());
            }
        }
    }
}

// The name must be new in the register, and it is compared literally, not as a pattern. The check
// runs over the whole list before the new element is added, so the field never meets itself.
void AddField(xmlNodePtr reg, const std::string& name, const PatchNode& spec,
              const RulePlace& place) {
    xmlNodePtr fields = tree::Child(reg, "fields");
    // A register that had no fields so far gets its list here; MatchingFields finds nothing
    // without it.
    if (fields == nullptr) fields = tree::AddChild(reg, "fields");
    for (xmlNodePtr field : tree::Descendants(fields, "field")) {
        if (tree::ElementName(field) == name) {
            Fail(place,
                 "register '" + tree::ElementName(reg) + "' already has a field '" + name + "'");
        }
    }
    const xmlNodePtr field = tree::AddChild(fields, "field");
    tree::AddChild(field, "name", name);
    // Entries are appended in the order of the patch. SortIntoSchemaOrder puts them in the order
    // of the schema when the document is finished.
    for (const auto& entry : spec.entries) tree::AddChild(field, entry.key, entry.value.Text());
}

// Replaces several fields by one. With no value, the key is the pattern and the new name is the
// common prefix of the matches; with a value, the key is the new name and the value holds the
// pattern or patterns. So a bare "MODE*" over MODE0 and MODE1 makes a field MODE.
void MergeFields(xmlNodePtr reg, const std::string& key, const PatchNode* value,
                 const RulePlace& place) {
    std::vector<xmlNodePtr> fields;
    std::string name = key;
    const NameSpec spec = ReadSpec(key);
    if (value == nullptr || value->IsNull()) {
        fields = MatchingFields(reg, spec.pattern);
        // Must be taken while the fields still exist, since they are freed further down.
        name = CommonPrefix(fields);
    } else if (value->IsScalar()) {
        fields = MatchingFields(reg, value->Text());
    } else if (value->IsList()) {
        for (const PatchNode* item : ItemsOf(*value)) {
            for (xmlNodePtr field : MatchingFields(reg, item->Text())) {
                // Patterns in a list may overlap. A field taken twice would have its width counted
                // twice and would be freed twice below.
                if (std::find(fields.begin(), fields.end(), field) == fields.end()) {
                    fields.push_back(field);
                }
            }
        }
    } else {
        Fail(place, "a merge takes a field pattern or a list of them");
    }
    if (fields.empty()) {
        if (spec.optional) return;
        Fail(place, "no field to merge in register '" + tree::ElementName(reg) + "'");
    }
    // Here -1 stands for "no field seen yet"; it cannot clash with a real offset, because
    // tree::Number takes no minus sign. The result starts at the lowest offset and is as wide as
    // all the fields together: bits 4-5 and 6-7 give offset 4 and width 4.
    long long offset = -1, width = 0;
    for (xmlNodePtr field : fields) {
        long long o = 0, w = 0;
        if (!FieldPosition(field, o, w)) {
            Fail(place, "field '" + tree::ElementName(field) + "' has no bit position");
        }
        offset = offset < 0 ? o : std::min(offset, o);
        width += w;
    }
    // The description and the parent are read before the loop that frees the nodes they come from.
    // Only the first field's description survives the merge.
    const auto description = tree::ChildText(fields.front(), "description");
    const xmlNodePtr parent = fields.front()->parent;
    for (xmlNodePtr field : fields) tree::Remove(field);
    const xmlNodePtr merged = tree::AddChild(parent, "field");
    tree::AddChild(merged, "name", name);
    // A missing description stays missing instead of becoming an empty element.
    if (description) tree::AddChild(merged, "description", *description);
    tree::AddChild(merged, "bitOffset", std::to_string(offset));
    tree::AddChild(merged, "bitWidth", std::to_string(width));
}

// Replaces a field by single-bit fields. A field IN at offset 4 with width 3 and no rules of its
// own becomes IN0, IN1 and IN2 at bits 4, 5 and 6.
void SplitFields(xmlNodePtr reg, const std::string& key, const PatchNode* value,
                 const RulePlace& place) {
    const NameSpec spec = ReadSpec(key);
    const std::vector<xmlNodePtr> fields = MatchingFields(reg, spec.pattern);
    if (fields.empty()) {
        if (spec.optional) return;
        Fail(place, "no field matches '" + spec.pattern + "' in register '" +
                        tree::ElementName(reg) + "'");
    }
    // The value is null when the split was given as a plain name in a list; the defaults then
    // apply. Name and description are copied out as strings here because the field they may come
    // from is removed before they are used.
    const PatchNode* name = value != nullptr ? value->Find("name") : nullptr;
    const PatchNode* text = value != nullptr ? value->Find("description") : nullptr;
    const std::string pattern = name != nullptr ? name->Text() : CommonPrefix(fields) + "%s";
    const std::string description =
        text != nullptr ? text->Text()
                        : tree::ChildText(fields.front(), "description").value_or("");
    long long offset = 0, width = 0, first = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        long long o = 0, w = 0;
        if (!FieldPosition(fields[i], o, w)) {
            Fail(place, "field '" + tree::ElementName(fields[i]) + "' has no bit position");
        }
        if (i == 0) first = o;
        width += w;
    }
    offset = first;
    const xmlNodePtr parent = fields.front()->parent;
    tree::Remove(fields.front());
    for (long long bit = 0; bit < width; ++bit) {
        // The index counts from 0 within the split field, not from bit 0 of the register; only
        // bitOffset has the start of the field added.
        const std::string index = std::to_string(bit);
        const xmlNodePtr field = tree::AddChild(parent, "field");
        tree::AddChild(field, "name", korvane::ReplacedAll(pattern, "%s", index));
        tree::AddChild(field, "description", korvane::ReplacedAll(description, "%s", index));
        tree::AddChild(field, "bitOffset", std::to_string(offset + bit));
        tree::AddChild(field, "bitWidth", "1");
    }
}

// Turns evenly spaced fields into one field with dim, dimIndex and dimIncrement. The field with
// the lowest offset is kept and becomes the array, so its access, values and other children stand
// for the whole; the others are removed.
void CollectFieldArray(xmlNodePtr reg, const std::string& key, const PatchNode& rules,
                       const RulePlace& place) {
    const NameSpec spec = ReadSpec(key);
    const WildcardSpan span = WildcardPlaces(spec.pattern);
    // These are the lengths to cut from the start and the end of a name to leave its index. With
    // left 2 and right 2, CH12EN has 6 characters, so end is 4 and the index is "12".
    const std::size_t left = span.left.value_or(0), right = span.right.value_or(0);
    struct Item {
        xmlNodePtr field;
        std::string index;
        long long offset;
    };
    std::vector<Item> items;
    for (xmlNodePtr field : MatchingFields(reg, spec.pattern)) {
        const std::string name = tree::ElementName(field);
        long long o = 0, w = 0;
        if (!FieldPosition(field, o, w)) {
            Fail(place, "field '" + name + "' has no bit position");
        }
        // A name too short for both cuts gives an empty index; without these tests the unsigned
        // subtraction would wrap around.
        const std::size_t end = name.size() >= right ? name.size() - right : 0;
        items.push_back({field, left < end ? name.substr(left, end - left) : "", o});
    }
    if (items.empty()) {
        if (spec.optional) return;
        Fail(place, "no field matches '" + spec.pattern + "' in register '" +
                        tree::ElementName(reg) + "'");
    }
    // Order in the file says nothing about order in the register. The spacing check and the choice
    // of the kept field need the offsets rising, and the indices must be listed in that same
    // order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.offset < b.offset; });
    const PatchNode* fromZero = rules.Find("_start_from_zero");
    std::vector<std::string> indices;
    for (const Item& item : items) indices.push_back(item.index);
    const std::string dimIndex =
        CollectedDimIndex(indices, fromZero != nullptr && fromZero->Boolean().value_or(false));
    // The first gap sets the step, and every further gap must equal it: offsets 0, 4 and 8 give 4,
    // while 0, 4 and 12 fail. A single field makes an array of one with step 0.
    const long long increment = items.size() > 1 ? items[1].offset - items[0].offset : 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i].offset - items[i - 1].offset != increment) {
            Fail(place,
                 "the fields cannot be collected into an array: their bits are not "
                 "evenly spaced in register '" +
                     tree::ElementName(reg) + "'");
        }
    }
    // The spacing has been checked by now, so a rejected array leaves the fields in place.
    for (std::size_t i = 1; i < items.size(); ++i) tree::Remove(items[i].field);
    const xmlNodePtr field = items[0].field;
    // Kept because the index is cut out of the old name again below, when the description is made
    // generic.
    const std::string oldName = tree::ElementName(field);
    const PatchNode* name = rules.Find("name");
    const PatchNode* description = rules.Find("description");
    const std::string newName = name != nullptr ? name->Text() : FixedName(spec.pattern, "%s");
    if (description != nullptr) {
        // The word "_original" keeps the description of the first field as it stands, with no
        // index replaced in it.
        if (description->Text() != "_original") {
            tree::SetChildText(field, "description", description->Text());
        }
    } else if (!dimIndex.empty() && dimIndex[0] == '0') {
        // Without a given description, the index of the first field is turned into the
        // placeholder: for index 0, "Channel 0 enable" becomes "Channel %s enable". This happens
        // only when the index list starts with the character 0; otherwise the text is left alone.
        if (const xmlNodePtr text = tree::Child(field, "description")) {
            const std::size_t end = oldName.size() >= right ? oldName.size() - right : 0;
            const std::string part = left < end ? oldName.substr(left, end - left) : "";
            tree::SetText(text, korvane::ReplacedAll(tree::Text(text), part, "%s"));
        }
    }
    tree::SetChildText(field, "name", newName);
    tree::AddChild(field, "dim", std::to_string(items.size()));
    tree::AddChild(field, "dimIndex", dimIndex);
    tree::AddChild(field, "dimIncrement", tree::Hex(increment));
}

// A field's own rules: named values (possibly for reading or writing only, with a read action
// or a modified-write value) or a write constraint range.
void ApplyFieldRules(xmlNodePtr reg, const std::string& peripheral, const PatchEntry& entry,
                     const RulePlace& place) {
    // A list of two is the range; a list of another length, a scalar or a null changes nothing.
    const PatchNode& rules = entry.value;
    if (rules.IsList()) {
        if (rules.items.size() == 2) AddWriteRange(reg, peripheral, entry.key, rules, place);
        return;
    }
    if (!rules.IsMap()) return;
    // Each pair holds the key in the patch and the text for readAction. An empty text means that
    // the key only restricts the values to reading and leaves readAction as it is.
    static const std::vector<std::pair<std::string, std::string>> kRead = {
        {"_read", ""},
        {"_RM", "modify"},
        {"_RS", "set"},
        {"_RC", "clear"},
        {"_RME", "modifyExternal"}};
    static const std::vector<std::pair<std::string, std::string>> kWrite = {
        {"_write", ""},          {"_WM", "modify"},     {"_WS", "set"},
        {"_WC", "clear"},        {"_W1S", "oneToSet"},  {"_W0C", "zeroToClear"},
        {"_W1C", "oneToClear"},  {"_W0S", "zeroToSet"}, {"_W1T", "oneToToggle"},
        {"_W0T", "zeroToToggle"}};
    // The order of the table decides, not the order in the patch: with both _read and _RC given,
    // _read wins and _RC is not looked at. The result points into the static tables, so it stays
    // valid after the lambda returns.
    auto firstOf = [&](const auto& keys) -> const std::pair<std::string, std::string>* {
        for (const auto& key : keys) {
            if (rules.Find(key.first) != nullptr) return &key;
        }
        return nullptr;
    };
    const auto* read = firstOf(kRead);
    const auto* write = firstOf(kWrite);
    // With no such key, the whole map is taken as named values that hold for both directions.
    if (read == nullptr && write == nullptr) {
        AddNamedValues(reg, peripheral, entry.key, rules, "read-write", place);
        return;
    }
    const std::string pattern = ReadSpec(entry.key).pattern;
    if (read != nullptr) {
        const PatchNode& values = *rules.Find(read->first);
        // Values are optional beside an action: _RC with nothing under it still sets readAction to
        // "clear".
        if (values.IsMap() && !values.entries.empty()) {
            AddNamedValues(reg, peripheral, entry.key, values, "read", place);
        }
        if (!read->second.empty()) {
            for (xmlNodePtr field : MatchingFields(reg, pattern)) {
                tree::SetChildText(field, "readAction", read->second);
            }
        }
    }
    if (write != nullptr) {
        const PatchNode& values = *rules.Find(write->first);
        if (values.IsMap() && !values.entries.empty()) {
            AddNamedValues(reg, peripheral, entry.key, values, "write", place);
        }
        if (!write->second.empty()) {
            for (xmlNodePtr field : MatchingFields(reg, pattern)) {
                const xmlNodePtr given = tree::Child(field, "modifiedWriteValues");
                // "modify" is the default: a field that names another loses it.
                if (given != nullptr && write->second == "modify") {
                    tree::Remove(given);
                    break;
                }
                tree::SetChildText(field, "modifiedWriteValues", write->second);
            }
        }
    }
}

}  // namespace

// Takes a bare pattern; callers that hold a key from the patch pass it through ReadSpec first,
// which separates the optional mark. The result is a list of its own, so callers may remove fields
// while walking it, but its pointers to removed fields are dead afterwards.
std::vector<xmlNodePtr> MatchingFields(xmlNodePtr reg, const std::string& spec) {
    std::vector<xmlNodePtr> out;
    const xmlNodePtr fields = tree::Child(reg, "fields");
    if (fields == nullptr) return out;
    for (xmlNodePtr field : tree::Descendants(fields, "field")) {
        if (NameMatches(tree::NameView(field), spec)) out.push_back(field);
    }
    return out;
}

// Lets a rule be written as one scalar or as a list. The pointers refer into the node, which must
// outlive the result; for a scalar the one item is the node itself. A null node gives an empty
// list.
std::vector<const PatchNode*> ItemsOf(const PatchNode& node) {
    std::vector<const PatchNode*> items;
    if (node.IsList()) {
        for (const auto& item : node.items) items.push_back(&item);
    } else if (node.IsMap()) {
        // A map given where a list is expected counts by its keys, as a list of them would.
        for (const auto& entry : node.entries) items.push_back(&entry.value);
    } else if (node.IsScalar()) {
        items.push_back(&node);
    }
    return items;
}

// A key without the optional mark must match at least one register, or the rule fails. The order
// of the steps is part of the meaning: deletions, strips and clears come first, then _modify,
// _add, _merge, _split, the rules of single fields and last _array.
void ApplyRegisterRules(xmlNodePtr peripheral, const std::string& key, const PatchNode& rules,
                        const RulePlace& place) {
    const NameSpec spec = ReadSpec(key);
    const std::string peripheralName = tree::ElementName(peripheral);
    std::size_t count = 0;
    for (xmlNodePtr reg : tree::Descendants(peripheral, "register")) {
        // Registers directly inside a cluster are not reached by the rules of a peripheral, and do
        // not count as a match.
        if (tree::Is(reg->parent, "cluster")) continue;
        if (!NameMatches(tree::NameView(reg), spec.pattern)) continue;
        // Counted before the tests below, so a derived register, which is left unchanged, still
        // keeps the key from failing as unmatched.
        ++count;
        if (tree::Attribute(reg, "derivedFrom")) continue;
        if (!rules.IsMap()) continue;
        if (const PatchNode* deletions = rules.Find("_delete")) {
            if (deletions->IsMap()) {
                for (const auto& entry : deletions->entries) {
                    // Matches are looked up afresh for each entry, so two patterns that cover the
                    // same field do not free it twice.
                    for (xmlNodePtr field : MatchingFields(reg, entry.key)) tree::Remove(field);
                }
            } else {
                for (const PatchNode* item : ItemsOf(*deletions)) {
                    for (xmlNodePtr field : MatchingFields(reg, item->Text())) tree::Remove(field);
                }
            }
        }
        // Names are shortened before the steps below, so patterns in _modify, _merge or a field
        // rule must use the stripped names.
        if (const PatchNode* strips = rules.Find("_strip")) {
            for (const PatchNode* item : ItemsOf(*strips)) StripFields(reg, item->Text(), false);
        }
        if (const PatchNode* strips = rules.Find("_strip_end")) {
            for (const PatchNode* item : ItemsOf(*strips)) StripFields(reg, item->Text(), true);
        }
        if (const PatchNode* clears = rules.Find("_clear")) {
            for (const PatchNode* item : ItemsOf(*clears)) ClearFieldValues(reg, item->Text());
        }
        // Each kind has its own pass over the entries, so the order of kinds in the patch does not
        // matter; within one kind the entries run as written.
        for (const auto& entry : rules.entries) {
            const RulePlace at = place.Inner(entry);
            if (entry.key == "_modify") {
                for (const auto& change : entry.value.entries) {
                    ModifyFields(reg, change.key, change.value, at.Inner(change));
                }
            }
        }
        for (const auto& entry : rules.entries) {
            if (entry.key != "_add") continue;
            const RulePlace at = place.Inner(entry);
            for (const auto& add : entry.value.entries) {
                AddField(reg, add.key, add.value, at.Inner(add));
            }
        }
        for (const auto& entry : rules.entries) {
            if (entry.key != "_merge") continue;
            const RulePlace at = place.Inner(entry);
            if (entry.value.IsMap()) {
                for (const auto& merge : entry.value.entries) {
                    MergeFields(reg, merge.key, &merge.value, at.Inner(merge));
                }
            } else {
                // An item of a plain list has no value, which is passed on as null, so the item
                // itself serves as the field pattern.
                for (const PatchNode* item : ItemsOf(entry.value)) {
                    MergeFields(reg, item->Text(), nullptr, at.At(*item));
                }
            }
        }
        for (const auto& entry : rules.entries) {
            if (entry.key != "_split") continue;
            const RulePlace at = place.Inner(entry);
            if (entry.value.IsMap()) {
                for (const auto& split : entry.value.entries) {
                    SplitFields(reg, split.key, &split.value, at.Inner(split));
                }
            } else {
                for (const PatchNode* item : ItemsOf(entry.value)) {
                    SplitFields(reg, item->Text(), nullptr, at.At(*item));
                }
            }
        }
        for (const auto& entry : rules.entries) {
            // A leading underscore marks a command; any other key is a pattern for fields.
            if (entry.key.starts_with("_")) continue;
            ApplyFieldRules(reg, peripheralName, entry, place.Inner(entry));
        }
        // Comes last because it removes all but one of the collected fields. A rule for a single
        // member could no longer find it, and values given to the first member above end up in the
        // array.
        for (const auto& entry : rules.entries) {
            if (entry.key != "_array") continue;
            const RulePlace at = place.Inner(entry);
            for (const auto& array : entry.value.entries) {
                CollectFieldArray(reg, array.key, array.value, at.Inner(array));
            }
        }
    }
    if (count == 0 && !spec.optional) {
        Fail(place,
             "no register matches '" + spec.pattern + "' in peripheral '" + peripheralName + "'");
    }
}

// Climbs from the register through its parents and takes the nearest size that is a number: none
// on the register and 16 on the peripheral gives 16. Only direct children are looked at, so the
// size inside an addressBlock is not mistaken for it. The climb ends at the document node, and 32
// is the default.
int RegisterSize(xmlNodePtr reg) {
    for (xmlNodePtr at = reg; at != nullptr && at->type == XML_ELEMENT_NODE; at = at->parent) {
        if (const auto size = tree::Number(tree::ChildText(at, "size"))) {
            return static_cast<int>(*size);
        }
    }
    return 32;
}

// Sets a bit for each place that a field covers: offset 4 and width 3 give 7 << 4, which is 0x70.
// Fields without a readable position are left out, and a register without fields gives 0.
unsigned long long FieldMask(xmlNodePtr reg) {
    unsigned long long mask = 0;
    const xmlNodePtr fields = tree::Child(reg, "fields");
    if (fields == nullptr) return mask;
    for (xmlNodePtr field : tree::Descendants(fields, "field")) {
        long long offset = 0, width = 0;
        if (!FieldPosition(field, offset, width)) continue;
        // Shifting a 64-bit value by 64 or more is undefined, so such offsets are dropped here and
        // a width of 64 or more takes the all-ones value below. Bits pushed past bit 63 fall off.
        if (width <= 0 || offset < 0 || offset >= 64) continue;
        const unsigned long long bits = width >= 64 ? ~0ULL : ((1ULL << width) - 1);
        mask |= bits << offset;
    }
    return mask;
}

// Reads the three SVD ways to place a field, in this order: bitOffset with bitWidth, bitRange,
// then lsb with msb. On false, the outputs are left untouched.
bool FieldPosition(xmlNodePtr field, long long& offset, long long& width) {
    if (const auto bitOffset = tree::Number(tree::ChildText(field, "bitOffset"))) {
        offset = *bitOffset;
        // A missing or unreadable bitWidth counts as a single bit.
        width = tree::Number(tree::ChildText(field, "bitWidth")).value_or(1);
        return true;
    }
    if (const auto range = tree::ChildText(field, "bitRange")) {
        const std::size_t colon = range->find(':');
        // The shortest valid text is of the form "[7:4]", 5 characters. There the colon is at 2,
        // so the parts are "7" and "4", giving offset 4 and width 4. A malformed bitRange ends the
        // search; lsb and msb are not tried after it.
        if (range->size() < 5 || colon == std::string::npos) return false;
        const auto msb = tree::Number(range->substr(1, colon - 1));
        const auto lsb = tree::Number(range->substr(colon + 1, range->size() - colon - 2));
        if (!msb || !lsb) return false;
        offset = *lsb;
        width = *msb - *lsb + 1;
        return true;
    }
    const auto lsb = tree::Number(tree::ChildText(field, "lsb"));
    const auto msb = tree::Number(tree::ChildText(field, "msb"));
    if (!lsb || !msb) return false;
    offset = *lsb;
    // Both ends belong to the field, hence the added 1.
    width = *msb - *lsb + 1;
    return true;
}

}  // namespace tessaly::patch
