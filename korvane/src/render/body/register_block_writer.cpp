/*
 * Writes one block of register slices as group, line and field lines, wrapped in condition blocks
 * and, where registers repeat regularly, in repeat commands. RenderRegisterBlock settles the
 * column count and runs a BlockWriter, whose Write first sorts the registers into groups and works
 * out a condition for each. It then walks the groups in order: DetectRepeat looks ahead for a run
 * to fold, WriteGroup writes the heading lines, and WriteFields writes the bit-fields. The group
 * and condition lists run in parallel by index and must both be filled before those steps, which
 * look up neighbours in them. Fields have to be compiled beforehand, as nothing is compiled while
 * writing.
 */
#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "korvane/double_stream_writer.hpp"
#include "korvane/exception.hpp"
#include "korvane/module.hpp"
#include "prepare/module_fields.hpp"
#include "render/body/bracketed_name.hpp"
#include "render/body/field_line.hpp"
#include "render/body/line_descriptions.hpp"
#include "render/body/line_text.hpp"
#include "render/body/module_body_render.hpp"
#include "render/body/repeat_offsets.hpp"
#include "render/indented_writer.hpp"
#include "render/tree/condition_blocks.hpp"
#include "text/condition_terms.hpp"
#include "text/name_parts.hpp"
#include "text/number_text.hpp"

namespace korvane {

namespace {

// A register together with the slice it came from, since the slice holds the base offset, access
// and condition that the register lacks. Both pointers are borrowed from the block and must stay
// valid until it is written.
struct Member {
    const Register* reg;
    const SubModuleContainer* slice;
};
using Group = std::vector<Member>;

// Registers of one column share a line when merged variants hold them at the same place.
using PlaceKey = std::tuple<std::optional<std::string>, std::optional<std::string>, std::uint32_t,
                            std::uint64_t, std::uint32_t, std::uint64_t, std::int32_t>;

// Slice offset and register offset are separate parts of the key, so only registers placed in the
// same way match: 0x100 plus 0x4 and 0x104 plus 0x0 reach the same address but stay in separate
// groups. The condition is left out on purpose, as members of one group may differ in it.
PlaceKey KeyOf(const Member& member) {
    return {member.reg->ShortName,
            member.reg->mLongName,
            member.reg->mSize,
            member.reg->mOffset,
            member.slice->mSize,
            member.slice->mOffset,
            static_cast<std::int32_t>(member.slice->mAccess)};
}

// Keeps the order in which registers first appear. With one column, a register whose key was seen
// before joins the earlier group, even when other registers lie between them; with any other
// column count each register forms a group of its own.
std::vector<Group> FormGroups(const std::vector<const SubModuleContainer*>& block, bool oneColumn) {
    std::vector<Group> groups;
    std::map<PlaceKey, std::size_t> byPlace;
    for (const SubModuleContainer* slice : block) {
        if (!slice->registers) continue;
        for (const Register& reg : slice->registers->Items) {
            const Member member{&reg, slice};
            if (oneColumn) {
                // The map holds an index and not a pointer, because the vector of groups may move
                // its elements as it grows. groups.size() is the index the new group gets when it
                // is pushed below.
                const auto [it, added] = byPlace.try_emplace(KeyOf(member), groups.size());
                if (!added) {
                    groups[it->second].push_back(member);
                    continue;
                }
            }
            groups.push_back(Group{member});
        }
    }
    return groups;
}

// Registers under `condition` need no "sif" of their own when they exist on every device the
// module is written for: no condition at all, or one naming every device of the module's.
// A textual containment test would wrongly hide the "sif" of a variant narrower than its
// module ("cpuis(\"A\")" inside "cpuis(\"A\")||cpuis(\"B\")").
bool CoversModuleCondition(const std::string& condition, const std::string& moduleCondition) {
    if (condition.empty()) return true;
    // Where the module is written for every device, any condition on a register narrows it, so the
    // register needs its own block.
    if (moduleCondition.empty()) return false;
    return HasEverySifTerm(condition, moduleCondition);
}

// The conditions of a group's registers, joined (not yet in canonical form).
std::string JoinedGroupConditions(const Group& group) {
    std::string joined;
    // The separator follows the last condition too, so slices under A and B give "A||B||". Callers
    // must pass the result through Canonical before comparing it.
    for (const Member& member : group) joined += member.slice->sifCondition + "||";
    return joined;
}

// Upper-case hexadecimal with at least two digits.
std::string Hex2(std::uint64_t value) { return UpperHexDigits(value, 2); }

// Gives null for a size without a postfix, such as 5 or 16; WriteGroup turns that into an
// exception before it uses the size.
const char* SizePostfix(std::uint32_t size) {
    switch (size) {
        case 1:
            return ".byte";
        case 2:
            return ".word";
        case 3:
            return ".tbyte";
        case 4:
            return ".long";
        case 8:
            return ".quad";
        default:
            return nullptr;
    }
}

// Read-write access leaves the switch, so it shares the plain "group" ending with any value that
// has no case of its own.
const char* GroupKeyword(SubModuleContainer::AccessType access) {
    switch (access) {
        case SubModuleContainer::AccessType::AccessHidden:
            return "hgroup";
        case SubModuleContainer::AccessType::AccessReadOnly:
            return "rgroup";
        case SubModuleContainer::AccessType::AccessWriteOnly:
            return "wgroup";
        case SubModuleContainer::AccessType::AccessReadWrite:
            break;
    }
    return "group";
}

std::string RegisterName(const Register& reg) { return reg.ShortName.value_or(""); }

// `message` is a complete first line and brings its own line break; `detail` finishes the sentence
// that starts with the register and module names. Absent names are shown as empty text.
[[noreturn]] void FailRegister(const std::optional<std::string>& module, const Register& reg,
                               const std::string& message, const std::string& detail) {
    throw QuarlinXMLException(message + "Register '" + RegisterName(reg) + "' of module '" +
                              module.value_or("") + "' " + detail);
}

// Address of a register: its slice's offset plus its own offset.
std::uint64_t RegisterAddress(const std::optional<std::string>& module, const Member& member) {
    const std::uint64_t slice = member.slice->mOffset;
    const std::uint64_t own = member.reg->mOffset;
    // The room left above the slice offset is compared before adding, because the unsigned sum
    // would wrap silently to a low address.
    if (own > std::numeric_limits<std::uint64_t>::max() - slice) {
        FailRegister(module, *member.reg, "Register address out of range.\n",
                     "lies beyond the 64-bit address space.");
    }
    return slice + own;
}

// A register repeat: the names and texts its lines use instead of the register's own.
struct RegisterRepeat {
    // Either 0, meaning no repeat, or at least 2; DetectRepeat never hands back 1. The other
    // members are filled only in the second case.
    std::size_t count = 0;
    std::string header;
    std::string name;
    std::optional<std::string> longName;
};

// One field line to write. `field` is the first of the equal fields found in a group; `conditions`
// collects the raw conditions of the slices that hold it, and `condition` is their canonical form,
// set once collecting is done.
struct FieldEntry {
    const Field* field;
    std::string conditions;
    std::string condition;
};

class BlockWriter {
public:
    BlockWriter(const Module& module, const QuarlinXMLCompilationSettings& settings,
                DoubleStreamWriter& wr, const std::string& mergedCondition, bool inRepeat,
                std::int32_t columns, LineDescriptions& descriptions)
        : mModule(module),
          mSettings(settings),
          mWr(wr),
          mOut(wr),
          mMergedCondition(mergedCondition),
          mInRepeat(inRepeat),
          mColumns(columns),
          mDescriptions(descriptions) {}

    void Write(const std::vector<const SubModuleContainer*>& block) {
        // Only a one-column layout merges registers, as the fields of merged variants then follow
        // each other in one list.
        mGroups = FormGroups(block, mColumns == 1);
        mConditions.clear();
        mConditions.reserve(mGroups.size());
        for (const Group& group : mGroups) {
            mConditions.push_back(Canonical(JoinedGroupConditions(group)));
        }

        // Registers that exist on every device of the module stand outside any block; the
        // module's own condition stands for all of them.
        ConditionBlocks blocks(mMergedCondition, TreeBlockStyle(mOut));
        std::string previousAccess;
        std::size_t g = 0;
        while (g < mGroups.size()) {
            const std::string& condition = CoversModuleCondition(mConditions[g], mMergedCondition)
                                               ? mMergedCondition
                                               : mConditions[g];
            // The members of a group agree in name, description, size, offsets and access, so the
            // first can stand for them all. Only conditions and fields are gathered from every
            // member.
            const Member& first = mGroups[g].front();
            const std::string access = first.slice->access();
            blocks.Leave(condition);
            // The blank line between different accesses is written after Leave and before Enter,
            // so that it does not become the first line of a newly entered block. The first group
            // gets none.
            if (access != previousAccess && !previousAccess.empty()) mOut.Text("\n");
            blocks.Enter(condition);
            RegisterRepeat repeat;
            // Inside an outer repeat no second one is started: the addresses written there already
            // use $2 for the outer repeat's offset.
            if (mSettings.useRepeatCommands && !mInRepeat) repeat = DetectRepeat(g);
            if (repeat.count >= 2) {
                mOut.Line(repeat.header);
                mOut.Deeper();
            }
            // The name, description and address of a repeat come from its first register, but the
            // fields from its last. For a repeat of 4 starting at group 10, WriteGroup gets 10 and
            // 13.
            const std::size_t fieldsGroup = repeat.count >= 2 ? g + repeat.count - 1 : g;
            WriteGroup(g, fieldsGroup, repeat);
            if (repeat.count >= 2) {
                mOut.Shallower();
                mOut.Line("repeat.end\n");
            }
            previousAccess = access;
            // Jumps over the registers the repeat has covered, which would otherwise be written a
            // second time.
            g += repeat.count >= 2 ? repeat.count : 1;
        }
        blocks.Finish();
    }

private:
    // Collects the longest run of groups from `g` that one repeat command can express, stopping at
    // the first that does not fit. Only the first member of each group is compared; `g` itself
    // passes through the same loop, so a run of one means there is nothing to repeat.
    RegisterRepeat DetectRepeat(std::size_t g) {
        const Member& first = mGroups[g].front();
        const Register& reg = *first.reg;
        const bool increment = reg.CanUseIncrement();
        // The increment form states a count and one step, however long the run; the other form
        // spells out an index and an offset for each member in its header, and so gets the much
        // lower limit.
        const std::size_t limit = increment ? 20000 : 16;
        const std::uint64_t start = RegisterAddress(mModule.ShortName, first);

        std::vector<std::string> indexes;
        std::vector<std::string> offsets;
        std::uint64_t step = 0;
        for (std::size_t j = g; j < mGroups.size() && offsets.size() < limit; ++j) {
            const Member& member = mGroups[j].front();
            // Conditions must agree: a repeat shows every member on every variant. So must the
            // access: the repeat writes one group keyword for every member.
            if (!reg.compareWithForRepeat(*member.reg) || mConditions[j] != mConditions[g] ||
                member.slice->access() != first.slice->access())
                break;
            const std::uint64_t address = RegisterAddress(mModule.ShortName, member);
            // Each member must sit where the repeat command places it.
            if (address < start) break;
            // Cannot wrap, as lower addresses have just ended the run.
            const std::uint64_t distance = address - start;
            if (increment) {
                if (offsets.size() == 1) step = distance;
                // The second member sets the step and each later one must lie a whole number of
                // steps away, equal to its position. With a start of 0x10 and a second register at
                // 0x14 the step is 4; a third at 0x18 has distance 8 and 8 / 4 = 2, which fits,
                // while 0x1C gives 3 and ends the run. A step of 0 is tested apart to avoid
                // dividing by it, and then accepts only the same address again.
                if (offsets.size() >= 1 &&
                    (step == 0 ? distance != 0
                               : distance % step != 0 || distance / step != offsets.size())) {
                    break;
                }
            }
            const std::string name = RegisterName(*member.reg);
            // "CH[3]" gives the index 3. A name with a bracket that does not end in an index gives
            // an empty string, which keeps `indexes` as long as `offsets`. The increment header
            // does not use these texts.
            if (name.find(']') != std::string::npos) {
                indexes.push_back(BracketedIndex(name).value_or(""));
            } else {
                indexes.push_back(TrailingNumber(name));
            }
            offsets.push_back(RepeatOffsetText(address, start));
        }

        RegisterRepeat repeat;
        if (offsets.size() < 2) return repeat;
        repeat.count = offsets.size();
        const std::string count = std::to_string(repeat.count);
        if (increment) {
            // The offset of the second member is the step, since the first one's distance is 0.
            repeat.header =
                "repeat " + count + ". (increment 0 1) (increment 0 " + offsets[1] + ")\n";
        } else {
            repeat.header = "repeat " + count + ". (strings ";
            for (const std::string& index : indexes) repeat.header += "\"" + index + "\" ";
            repeat.header += ")(list ";
            for (const std::string& offset : offsets) repeat.header += offset + " ";
            repeat.header += ")\n";
        }
        const std::string name = RegisterName(reg);
        repeat.name = NameStem(name) + (increment ? "[$1]" : "$1");
        const std::string longName = reg.mLongName.value_or("");
        repeat.longName = reg.mLongName;
        // The description follows the index only when it ends in the same number as the name;
        // otherwise the first register's text is shown unchanged for every member.
        if (TrailingNumber(longName) == TrailingNumber(name)) {
            repeat.longName = NameStem(longName) + " $1";
        }
        return repeat;
    }

    // Writes the heading lines for group `g`, then the fields of `fieldsGroup`, which differs from
    // `g` only in a repeat. The condition can still be taken from `g`, because DetectRepeat admits
    // only groups with equal conditions.
    void WriteGroup(std::size_t g, std::size_t fieldsGroup, const RegisterRepeat& repeat) {
        const Member& first = mGroups[g].front();
        const Register& reg = *first.reg;
        const SubModuleContainer& slice = *first.slice;
        const char* postfix = SizePostfix(reg.mSize);
        if (postfix == nullptr) {
            FailRegister(mModule.ShortName, reg, "Unsupported register size.\n",
                         "has size " + std::to_string(reg.mSize) + ".");
        }
        const bool repeated = mInRepeat || repeat.count >= 2;
        // The size is 1, 2, 3, 4 or 8 here, so the subtraction cannot go below zero. A four-byte
        // register gives "++0x03".
        const std::string size = Hex2(static_cast<std::uint64_t>(reg.mSize) - 1);
        std::string address;
        if (repeated) {
            // In a repeat the slice and register offsets are added up and $2 supplies the distance
            // of the current pass. Outside one, the two parts stay visible as a sum, or the slice
            // offset stands alone when the register offset is 0.
            address = "($2+0x" + Hex2(RegisterAddress(mModule.ShortName, first)) + ")";
        } else if (reg.mOffset == 0) {
            address = "0x" + Hex2(slice.mOffset);
        } else {
            address = "(0x" + Hex2(slice.mOffset) + "+" + reg.offset() + ")";
        }
        mOut.Line(GroupKeyword(slice.mAccess) + std::string(postfix) + " " + address + "++0x" +
                  size + "\n");
        const Indent inGroup(mOut);

        const bool hidden = slice.mAccess == SubModuleContainer::AccessType::AccessHidden;
        const std::string name = repeat.count >= 2 ? repeat.name : RegisterName(reg);
        const std::optional<std::string>& longName =
            repeat.count >= 2 ? repeat.longName : reg.mLongName;
        // Register descriptions seldom repeat, so they are not kept (see mDescriptions).
        mOut.Line((hidden ? "hide" : "line") + std::string(postfix) + " 0x00 \"" + name + "," +
                  LineDescription(longName, name) + "\"\n");
        const Indent inLine(mOut);

        if (hidden) {
            mOut.Line("in\n");
            mOut.Line("newline\n");
            // A hidden register gets no field lines, even when it has fields.
            return;
        }
        WriteFields(mGroups[fieldsGroup], mConditions[g], postfix, reg.mSize);
    }

    // Merges the fields of all members into one list without repeats, then writes each under the
    // devices it exists on. The order of steps matters: conditions must be canonical and the
    // entries sorted before the line breaks are worked out, since those depend on both.
    void WriteFields(const Group& group, const std::string& groupCondition, const char* postfix,
                     std::uint32_t registerSize) {
        std::vector<FieldEntry> entries;
        std::size_t fieldCount = 0;
        for (const Member& member : group) {
            if (member.reg->Fields) fieldCount += member.reg->Fields->Items.size();
        }
        entries.reserve(fieldCount);
        for (const Member& member : group) {
            if (!member.reg->Fields) continue;
            for (const Field& field : member.reg->Fields->Items) {
                const auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
                    return e.field->CompareWith(field);
                });
                // An equal field adds only its slice's condition, so a field present under A and
                // under B is written once for "A||B". A field repeated within one register is
                // merged in the same way.
                if (same != entries.end()) {
                    same->conditions += "||" + member.slice->sifCondition;
                } else {
                    entries.push_back(FieldEntry{&field, member.slice->sifCondition, {}});
                }
            }
        }
        for (FieldEntry& entry : entries) {
            entry.condition = Canonical(entry.conditions);
        }
        if (mSettings.sortFields) SortEntries(entries);

        // Left empty for other column counts, so it may be indexed only in the one-column branch
        // below.
        const std::vector<bool> notLast =
            mColumns == 1 ? FollowedInATerm(entries) : std::vector<bool>();

        const std::string size = postfix;
        // A field of every variant of its register, and one that the merged inputs left
        // unmarked, stands outside any block.
        ConditionBlocks blocks(groupCondition, TreeBlockStyle(mOut));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const FieldEntry& entry = entries[i];
            blocks.Enter(entry.condition.empty() ? groupCondition : entry.condition);
            if (mColumns == 1) {
                WriteFieldLine(*entry.field, mWr, size, registerSize, mDescriptions, mLine);
                if (notLast[i]) mOut.Line("newline\n");
            } else {
                // Breaks the row before a field, not after it, so no break trails the last one: 7
                // fields in 3 columns get breaks before indexes 3 and 6.
                if (i != 0 && i % static_cast<std::size_t>(mColumns) == 0) mOut.Line("newline\n");
                WriteFieldLine(*entry.field, mWr, size, registerSize, mDescriptions, mLine);
            }
        }
        blocks.Finish();
    }

    // Bubble sort on the upper bit; in descending order equal neighbours trade places too,
    // which the written order depends on.
    void SortEntries(std::vector<FieldEntry>& entries) const {
        const bool descending = mSettings.sortModeDescending;
        for (std::size_t pass = 0; pass + 1 < entries.size(); ++pass) {
            bool swapped = false;
            for (std::size_t j = 0; j + pass + 1 < entries.size(); ++j) {
                const bool greater =
                    entries[j].field->mUpperRange > entries[j + 1].field->mUpperRange;
                // Ascending order swaps only when the left upper bit is greater, so equal ones
                // keep their order. Descending order swaps whenever it is not greater, which
                // reverses equal ones: A, B, C with the same upper bit become B, C, A after the
                // first pass and C, B, A after the second. A stable library sort would give
                // another result.
                if (descending != greater) {
                    std::swap(entries[j], entries[j + 1]);
                    swapped = true;
                }
            }
            if (!swapped) break;
        }
    }

    // Per entry, whether one of its condition terms has a last field of another name: a
    // "newline" then follows it.
    static std::vector<bool> FollowedInATerm(const std::vector<FieldEntry>& entries) {
        std::vector<bool> followed(entries.size(), false);
        if (entries.empty()) return followed;
        const bool oneCondition = std::all_of(
            entries.begin(), entries.end(),
            [&](const FieldEntry& entry) { return entry.condition == entries.front().condition; });
        if (oneCondition) {
            // Every term's last field is the last entry's (a condition has at least one term).
            const std::optional<std::string>& last = entries.back().field->ShortName;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                followed[i] = entries[i].field->ShortName != last;
            }
            return followed;
        }
        std::vector<std::vector<std::string>> terms;
        terms.reserve(entries.size());
        std::unordered_map<std::string, const std::optional<std::string>*> lastField;
        for (const FieldEntry& entry : entries) {
            terms.push_back(TermsOf(entry.condition));
            // Later entries overwrite earlier ones, leaving the last field in written order. Each
            // term looked up below was entered here, so the stored pointer is never null.
            for (const std::string& term : terms.back()) lastField[term] = &entry.field->ShortName;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            followed[i] = std::any_of(terms[i].begin(), terms[i].end(), [&](const auto& t) {
                return *lastField[t] != entries[i].field->ShortName;
            });
        }
        return followed;
    }

    // The canonical form of `joined`. Neighbouring registers and fields mostly stand on the
    // same devices, so the form worked out last mostly serves again.
    const std::string& Canonical(const std::string& joined) {
        // The flag makes the first call do the work even for an empty text, which would otherwise
        // match the still empty mJoined. The returned reference changes with the next different
        // text, so callers copy it at once.
        if (!mCanonicalKnown || joined != mJoined) {
            mCanonical = sortAndRemoveDuplicatesFromSifCondition(joined);
            mJoined = joined;
            mCanonicalKnown = true;
        }
        return mCanonical;
    }

    // The terms of a condition; an empty condition is the one empty term.
    static std::vector<std::string> TermsOf(const std::string& condition) {
        std::vector<std::string> terms = explodeSifCondition(condition);
        // Gives unconditional entries a shared term, without which they would have no last field
        // and never be followed by a line break.
        if (terms.empty()) terms.emplace_back();
        return terms;
    }

    const Module& mModule;
    const QuarlinXMLCompilationSettings& mSettings;
    DoubleStreamWriter& mWr;
    // Built on the same writer as mWr, so the field lines sent to mWr and the other lines sent
    // here land in one output in the order of the calls.
    IndentedWriter mOut;
    const std::string& mMergedCondition;
    const bool mInRepeat;
    const std::int32_t mColumns;
    // Those of the field lines: a device repeats them in register after register.
    LineDescriptions& mDescriptions;
    // Buffer for WriteFieldLine, which clears it for each field but keeps its memory.
    std::string mLine;
    // mGroups and mConditions match index by index. Write fills both before its loop and leaves
    // their size alone during it, as references into them are held there.
    std::vector<Group> mGroups;
    std::vector<std::string> mConditions;
    bool mCanonicalKnown = false;
    std::string mJoined;
    std::string mCanonical;
};

}  // namespace

void RenderRegisterBlock(const Module& module, const QuarlinXMLCompilationSettings& settings,
                         const std::vector<const SubModuleContainer*>& block,
                         DoubleStreamWriter& wr, const std::string& merged_modules_sif_condition,
                         bool in_repeat, std::int32_t deep, LineDescriptions* descriptions) {
    // Any setting other than the automatic code is used as it is, capped so that a large unsigned
    // value does not turn negative in the signed count.
    const std::int32_t columns =
        settings.columnsCountInRow() == kAutomaticColumnsCode
            ? AutomaticColumnCount(block, deep)
            : static_cast<std::int32_t>(std::min<std::uint32_t>(
                  settings.columnsCountInRow(), std::numeric_limits<std::int32_t>::max()));
    // Serves when the caller passes no cache; it must outlive the writer, which keeps a reference,
    // and its contents are lost after this block.
    LineDescriptions own;
    BlockWriter(module, settings, wr, merged_modules_sif_condition, in_repeat, columns,
                descriptions != nullptr ? *descriptions : own)
        .Write(block);
}

void Module::CompileAndWriteBlockOfRegisterSlices(
    const QuarlinXMLCompilationSettings& settings,
    const std::vector<SubModuleContainer*>& block_of_slices, DoubleStreamWriter& wr,
    const std::string& merged_modules_sif_condition, bool in_repeat, std::int32_t deep) {
    // Has to come before rendering: WriteFieldLine takes a field without compiled values for a
    // plain mask and would write no value texts for it.
    CompileBlockFields(ShortName, block_of_slices, settings);
    RenderRegisterBlock(*this, settings, {block_of_slices.begin(), block_of_slices.end()}, wr,
                        merged_modules_sif_condition, in_repeat, deep);
}

}  // namespace korvane
