/*
 * Builds the JSON text that describes a prepared model and its findings for a page. Walking the
 * subsystem tree comes first, because it numbers the instances and collects the modules they use;
 * the lists of instances, modules and findings are joined to it afterwards. The tree refers to
 * instances by number and instances refer to modules by number, so a module shared by several
 * instances is written once. Registers and fields of merged variants are folded together, with
 * device indexes kept where a part does not exist everywhere.
 */
#include "render/html/page_data.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <variant>

#include "render/html/json_text.hpp"
#include "text/condition_terms.hpp"
#include "text/number_text.hpp"

namespace korvane {
namespace {

// Device indexes; absent where the part exists wherever its parent does.
using Devices = std::optional<std::set<std::size_t>>;

std::string Hex(std::uint64_t value) { return "0x" + UpperHexDigits(value); }

const char* SliceAccessCode(SubModuleContainer::AccessType access) {
    switch (access) {
        case SubModuleContainer::AccessType::AccessReadOnly:
            return "ro";
        case SubModuleContainer::AccessType::AccessWriteOnly:
            return "wo";
        case SubModuleContainer::AccessType::AccessReadWrite:
            return "rw";
        default:
            return "h";
    }
}

// The access of a field as the debugger shows it: its register's, narrowed by its own kind.
const char* FieldAccessCode(const Field& field, SubModuleContainer::AccessType slice) {
    // Only a read-write slice lets the field's own kind count; any other slice access decides
    // alone.
    if (slice != SubModuleContainer::AccessType::AccessReadWrite) return SliceAccessCode(slice);
    // The order of the tests matters: a field that is cleared by writing one is reported as "w1c"
    // even if a later test would match too.
    if (field.mEAccess == Field::AccessType::RW_EventFld ||
        field.mEModifiedWriteValues == Field::ModifiedWriteValuesType::OneToClear) {
        return "w1c";
    }
    if (field.mERGAccess == Field::RGAccessType::Read_Only) return "ro";
    if (field.mEAccess == Field::AccessType::W_Special) return "wo";
    if (field.mEAccess == Field::AccessType::R_Hidden) return "h";
    return "rw";
}

// One register line of the page: the registers of merged variants at one place share it.
struct RegisterEntry {
    // The register and slice come from the first variant met. Both point into the model, which
    // must stay unchanged while entries are in use.
    const Register* reg = nullptr;
    const SubModuleContainer* slice = nullptr;
    std::string group;
    Devices devices;
    bool everywhere = false;
    struct FieldEntry {
        const Field* field;
        Devices devices;
        // True while each variant merged so far has the field; once false it stays false.
        bool everywhere;
    };
    std::vector<FieldEntry> fields;
};

// Holds the numbering that ties the parts of the page together. The lists are filled during Write
// and not cleared, so each writer is meant for one call.
class PageDataWriter {
public:
    explicit PageDataWriter(const PreparedModel& prepared) : mPrepared(prepared) {
        const QuarlinXML& model = prepared.Model();
        // The model's own name takes index 0 and the merged names follow, which is the order of
        // the "devices" array that the "d" indexes refer to.
        mDevices.push_back(model.mName);
        mDevices.insert(mDevices.end(), model.mMergedNames.begin(), model.mMergedNames.end());
        for (std::size_t i = 0; i < mDevices.size(); ++i) {
            // The key is the complete condition term, so a term is matched as text. If a name
            // occurs twice, emplace keeps the lower index.
            mDeviceIndex.emplace("cpuis(\"" + mDevices[i] + "\")", i);
        }
    }

    std::string Write(const std::vector<ViewFinding>& findings) {
        const QuarlinXML& model = mPrepared.Model();
        // Built ahead of the output because it fills mInstances and mModules, which are written
        // after it.
        std::string tree;
        bool first = true;
        for (std::size_t i = 0; i < model.mSubSystems.size(); ++i) {
            if (!mPrepared.IsWritten(i)) continue;
            // A flag rather than i decides on the comma, since the subsystem at 0 may be the one
            // skipped.
            if (!first) tree += ',';
            first = false;
            AppendSubSystem(tree, model.mSubSystems[i]);
        }
        std::string out = "{\"v\":1,\"device\":";
        AppendJsonString(out, model.mName);
        out += ",\"devices\":[";
        for (std::size_t i = 0; i < mDevices.size(); ++i) {
            if (i != 0) out += ',';
            AppendJsonString(out, mDevices[i]);
        }
        out += "],\n\"tree\":[" + tree + "],\n\"inst\":[" + mInstances + "],\n\"mods\":[";
        for (std::size_t i = 0; i < mModules.size(); ++i) {
            if (i != 0) out += ",\n";
            AppendModule(out, *mModules[i]);
        }
        out += "],\n\"find\":[";
        for (std::size_t i = 0; i < findings.size(); ++i) {
            if (i != 0) out += ",\n";
            AppendFinding(out, findings[i]);
        }
        out += "]}";
        return out;
    }

private:
    // An empty condition gives no set, meaning no restriction. A condition without a known term
    // gives an empty set instead, which is written as "d":[]. With devices A and B, the term
    // cpuis("B") gives {1}.
    Devices DevicesOf(const std::string& condition) const {
        if (condition.empty()) return std::nullopt;
        std::set<std::size_t> devices;
        for (const std::string& term : explodeSifCondition(condition)) {
            const auto known = mDeviceIndex.find(term);
            if (known != mDeviceIndex.end()) devices.insert(known->second);
        }
        return devices;
    }

    // Starts with a comma, so it may only follow another member of the same object.
    static void AppendDevices(std::string& out, const Devices& devices) {
        if (!devices) return;
        out += ",\"d\":[";
        bool first = true;
        for (const std::size_t d : *devices) {
            if (!first) out += ',';
            first = false;
            out += std::to_string(d);
        }
        out += ']';
    }

    // Absent and empty texts leave the key out altogether. `key` is written unescaped and must be
    // plain text.
    static void AppendText(std::string& out, const char* key,
                           const std::optional<std::string>& text) {
        if (!text || text->empty()) return;
        out += ",\"";
        out += key;
        out += "\":";
        AppendJsonString(out, *text);
    }

    void AppendSubSystem(std::string& out, const SubSystem& sub) {
        out += "{\"n\":";
        AppendJsonString(out, sub.Name().value_or(""));
        AppendDevices(out, DevicesOf(sub.sifCondition));
        // The array mixes two kinds: a number is an index into "inst", an object is a nested
        // subsystem.
        out += ",\"c\":[";
        bool first = true;
        // Instances first, then nested subsystems: the order the debugger's tree has.
        for (const SubSystemItem& item : sub.Items) {
            const auto* instance = std::get_if<std::unique_ptr<SubSystemContainer>>(&item);
            if (instance == nullptr) continue;
            if (!first) out += ',';
            first = false;
            out += std::to_string(AddInstance(**instance));
        }
        for (const SubSystemItem& item : sub.Items) {
            const auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item);
            if (nested == nullptr) continue;
            if (!first) out += ',';
            first = false;
            AppendSubSystem(out, **nested);
        }
        out += "]}";
    }

    std::size_t AddInstance(const SubSystemContainer& instance) {
        const Module& module = mPrepared.ModuleOf(instance);
        // Modules are told apart by address. The size before the push is the index a new module
        // gets; a known one keeps its number and is not added again.
        const auto [known, added] = mModuleIndex.try_emplace(&module, mModules.size());
        if (added) mModules.push_back(&module);
        if (mInstanceCount != 0) mInstances += ",\n";
        mInstances += "{\"n\":";
        AppendJsonString(mInstances, instance.ShortName().value_or(""));
        AppendText(mInstances, "l", instance.LongName());
        mInstances += ",\"b\":";
        AppendJsonString(mInstances, instance.base.value_or("0x0"));
        mInstances += ",\"m\":" + std::to_string(known->second);
        AppendDevices(mInstances, DevicesOf(instance.sifCondition));
        mInstances += '}';
        // Entries are appended in the order they are counted, so the returned number is the
        // position in "inst".
        return mInstanceCount++;
    }

    // Appends the registers of this level and those below in item order. Nested names are joined
    // with dots, so "B" inside "A" gives the group "A.B", and an unnamed level adds nothing.
    void CollectRegisters(const SubModule& slices, const std::string& group,
                          std::vector<RegisterEntry>& entries) const {
        using Key = std::tuple<std::string, std::optional<std::string>, std::optional<std::string>,
                               std::uint64_t, std::uint32_t, int>;
        // Local to one call, so variants merge only among the slices of one sub-module, not
        // between two siblings of the same name. It stores indexes because `entries` may move its
        // elements as it grows.
        std::map<Key, std::size_t> byPlace;
        for (const SubModuleItem& item : slices.Items) {
            if (const auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
                const std::string name = (*nested)->Name().value_or("");
                CollectRegisters(**nested,
                                 group.empty()  ? name
                                 : name.empty() ? group
                                                : group + "." + name,
                                 entries);
                continue;
            }
            const SubModuleContainer& slice = *std::get<std::unique_ptr<SubModuleContainer>>(item);
            if (!slice.registers) continue;
            const Devices sliceDevices = DevicesOf(slice.sifCondition);
            for (const Register& reg : slice.registers->Items) {
                // Registers share a line only if names, address, size and slice access all agree.
                // The address is the sum of both offsets, so 0x100 + 0x4 and 0x104 + 0x0 meet.
                const Key key{group,         reg.ShortName,
                              reg.mLongName, slice.mOffset + reg.mOffset,
                              reg.mSize,     static_cast<int>(slice.mAccess)};
                const auto [at, added] = byPlace.try_emplace(key, entries.size());
                if (added) {
                    RegisterEntry entry;
                    entry.reg = &reg;
                    entry.slice = &slice;
                    entry.group = group;
                    entry.devices = sliceDevices;
                    entries.push_back(std::move(entry));
                    AddFields(entries.back(), reg, sliceDevices, true);
                    continue;
                }
                RegisterEntry& entry = entries[at->second];
                // A variant without a condition exists on all devices, so it lifts the restriction
                // for good; later sets are then ignored. Otherwise the sets are united: {0} and
                // {1} become {0, 1}.
                if (!sliceDevices) {
                    entry.devices.reset();
                } else if (entry.devices) {
                    entry.devices->insert(sliceDevices->begin(), sliceDevices->end());
                }
                AddFields(entry, reg, sliceDevices, false);
            }
        }
    }

    // A field that one variant lacks exists only on the devices of the variants that have it.
    static void AddFields(RegisterEntry& entry, const Register& reg, const Devices& devices,
                          bool firstVariant) {
        // Covers just the fields known before this variant. Whatever is still unmarked at the end
        // is missing from it.
        std::vector<bool> seen(entry.fields.size(), false);
        if (reg.Fields) {
            for (const Field& field : reg.Fields->Items) {
                const auto same =
                    std::find_if(entry.fields.begin(), entry.fields.end(),
                                 [&](const auto& e) { return e.field->CompareWith(field); });
                if (same != entry.fields.end()) {
                    // As in the debugger's files, a field given twice is one line.
                    const auto at = static_cast<std::size_t>(same - entry.fields.begin());
                    // A match may also be a field that this same variant added a moment ago, which
                    // lies beyond the end of `seen`.
                    if (at < seen.size()) seen[at] = true;
                    if (!devices) {
                        same->devices.reset();
                    } else if (same->devices) {
                        same->devices->insert(devices->begin(), devices->end());
                    }
                    continue;
                }
                // A field first met in a later variant was missing from the earlier ones, so it
                // starts with `everywhere` false and keeps its devices. If the first variant is on
                // {0} and the second on {1}, a field found only in the second gets {1}.
                entry.fields.push_back({&field, devices, firstVariant});
            }
        }
        // Runs even if the variant has no field list, in which case all earlier fields lose the
        // mark.
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (!seen[i]) entry.fields[i].everywhere = false;
        }
    }

    void AppendModule(std::string& out, const Module& module) const {
        std::vector<RegisterEntry> entries;
        // A module without sub-modules still gets its object, with an empty "r", so the numbers of
        // the modules after it stay right.
        if (module.SubModules) CollectRegisters(*module.SubModules, "", entries);
        out += "{\"n\":";
        AppendJsonString(out, module.ShortName.value_or(""));
        out += ",\"r\":[";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i != 0) out += ",\n";
            AppendRegister(out, entries[i]);
        }
        out += "]}";
    }

    void AppendRegister(std::string& out, const RegisterEntry& entry) const {
        const Register& reg = *entry.reg;
        out += "{\"n\":";
        AppendJsonString(out, reg.ShortName.value_or(""));
        if (!entry.group.empty()) {
            out += ",\"g\":";
            AppendJsonString(out, entry.group);
        }
        // Taking these from the first variant is enough, as address, size and access are part of
        // the merge key.
        out += ",\"o\":\"" + Hex(entry.slice->mOffset + reg.mOffset) +
               "\",\"s\":" + std::to_string(reg.mSize) + ",\"a\":\"" +
               SliceAccessCode(entry.slice->mAccess) + "\"";
        AppendText(out, "l", reg.mLongName);
        AppendDevices(out, entry.devices);
        out += ",\"f\":[";
        for (std::size_t i = 0; i < entry.fields.size(); ++i) {
            if (i != 0) out += ',';
            const auto& f = entry.fields[i];
            // A field in every variant exists wherever its register does.
            AppendField(out, *f.field, entry.slice->mAccess, f.everywhere ? Devices() : f.devices);
        }
        out += "]}";
    }

    static void AppendField(std::string& out, const Field& field,
                            SubModuleContainer::AccessType sliceAccess, const Devices& devices) {
        out += "{\"n\":";
        AppendJsonString(out, field.ShortName.value_or(""));
        AppendText(out, "l", field.mLongName);
        out += ",\"h\":" + std::to_string(field.mUpperRange) +
               ",\"b\":" + std::to_string(field.mLowerRange) + ",\"a\":\"" +
               FieldAccessCode(field, sliceAccess) + "\"";
        // The named values; a slot the debugger fills with "?" has no name. A wide field whose
        // values were read out of its description keeps them only as compiled texts.
        std::vector<std::pair<std::uint64_t, std::string_view>> values;
        // Collects first and writes later, so that "v" is left out when nothing remains. The views
        // refer to texts in the model and copy nothing.
        if (field.Values) {
            for (const FieldValuesEntry& value : field.Values->Items) {
                if (value.mDescription && *value.mDescription != "?") {
                    values.emplace_back(value.mValue, *value.mDescription);
                }
            }
        } else if (field.mValuesCompiled && field.mUpperRange - field.mLowerRange + 1 > 6) {
            for (std::size_t i = 0; i < field.mValuesCompiled->size(); ++i) {
                // The position in the list is the value that the text names.
                values.emplace_back(i, (*field.mValuesCompiled)[i]);
            }
        }
        if (!values.empty()) {
            out += ",\"v\":[";
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (i != 0) out += ',';
                out += '[' + std::to_string(values[i].first) + ',';
                AppendJsonString(out, values[i].second);
                out += ']';
            }
            out += ']';
        }
        AppendDevices(out, devices);
        out += '}';
    }

    static void AppendFinding(std::string& out, const ViewFinding& finding) {
        out += "{\"s\":";
        AppendJsonString(out, finding.severity);
        out += ",\"r\":";
        AppendJsonString(out, finding.rule);
        out += ",\"m\":";
        AppendJsonString(out, finding.message);
        out += ",\"file\":";
        AppendJsonString(out, finding.file);
        out += ",\"ln\":" + std::to_string(finding.line) +
               ",\"col\":" + std::to_string(finding.column) +
               ",\"k\":" + std::to_string(finding.count) + ",\"p\":[";
        // The path becomes an array of strings, one for each step, and stays [] if there is none.
        for (std::size_t i = 0; i < finding.path.size(); ++i) {
            if (i != 0) out += ',';
            AppendJsonString(out, finding.path[i]);
        }
        out += "]}";
    }

    // Held by reference, so the prepared model must outlive the writer and the pointers kept in
    // mModules.
    const PreparedModel& mPrepared;
    std::vector<std::string> mDevices;
    std::map<std::string, std::size_t> mDeviceIndex;
    std::unordered_map<const Module*, std::size_t> mModuleIndex;
    std::vector<const Module*> mModules;
    std::string mInstances;
    std::size_t mInstanceCount = 0;
};

}  // namespace

// A new writer for each call starts the numbering at 0, and it ends once the text is returned.
std::string PageDataJson(const PreparedModel& prepared, const std::vector<ViewFinding>& findings) {
    return PageDataWriter(prepared).Write(findings);
}

}  // namespace korvane
