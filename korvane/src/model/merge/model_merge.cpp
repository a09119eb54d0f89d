#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "model/merge/condition_marks.hpp"
#include "model/merge/merge_context.hpp"
#include "model/merge/ordered_pairing.hpp"

namespace korvane {

namespace model {

namespace {

SubSystemContainer* AsInstance(SubSystemItem& item) {
    auto* held = std::get_if<std::unique_ptr<SubSystemContainer>>(&item);
    return held ? held->get() : nullptr;
}

const SubSystemContainer* AsInstance(const SubSystemItem& item) {
    const auto* held = std::get_if<std::unique_ptr<SubSystemContainer>>(&item);
    return held ? held->get() : nullptr;
}

SubSystem* AsSubSystem(SubSystemItem& item) {
    auto* held = std::get_if<std::unique_ptr<SubSystem>>(&item);
    return held ? held->get() : nullptr;
}

const SubSystem* AsSubSystem(const SubSystemItem& item) {
    const auto* held = std::get_if<std::unique_ptr<SubSystem>>(&item);
    return held ? held->get() : nullptr;
}

std::string NameKey(const std::optional<std::string>& name) { return name ? "+" + *name : "-"; }

// Length-prefixed texts, so that no two different lists share a key and absent differs
// from empty.
std::string TextsKey(std::initializer_list<const std::optional<std::string>*> texts) {
    std::string key;
    for (const auto* text : texts) {
        if (*text) {
            key += std::to_string((*text)->size());
            key += ':';
            key += **text;
        } else {
            key += '-';
        }
    }
    return key;
}

std::string NamesKey(const SubSystemContainer& instance) {
    return TextsKey({&instance.ShortName(), &instance.LongName()});
}

std::string InstanceKey(const SubSystemContainer& instance) {
    return TextsKey({&instance.ShortName(), &instance.LongName(), &instance.base});
}

// Every subsystem and instance of a subtree that only one device has names that device, so
// the writers never see an empty condition inside a conditional tree.
void MarkSubtreeFor(SubSystem& sub, const std::string& term) {
    MarkFor(sub, term);
    for (SubSystemItem& item : sub.Items) {
        if (SubSystemContainer* instance = AsInstance(item)) {
            MarkFor(*instance, term);
        } else if (SubSystem* nested = AsSubSystem(item)) {
            MarkSubtreeFor(*nested, term);
        }
    }
}

std::unique_ptr<SubSystemContainer> CopyInstance(const SubSystemContainer& original) {
    auto copy = std::make_unique<SubSystemContainer>(original);
    // Bound again in the merged model; a link into the other model could outlive it.
    copy->corresponding_module = nullptr;
    return copy;
}

enum class Partner { kNone, kJoined, kVariant };

// Instances and nested subsystems in one list: an instance is known by its names and base, a
// subsystem by its name.
std::string ItemKey(const SubSystemItem& item) {
    if (const SubSystemContainer* instance = AsInstance(item)) return "i" + InstanceKey(*instance);
    return "s" + NameKey(AsSubSystem(item)->Name());
}

// For each element of the other device's list: the index in this device's list before which
// it goes when it is added, so that it keeps its place among the elements both devices have
// (before the next one of them that was joined; at the end when none follows).
std::vector<std::size_t> PlacesToAdd(const std::vector<std::optional<std::size_t>>& partnerOf,
                                     const std::vector<Partner>& partner, std::size_t mineSize) {
    std::vector<std::size_t> place(partner.size());
    std::size_t next = mineSize;
    for (std::size_t i = partner.size(); i-- > 0;) {
        place[i] = next;
        if (partner[i] == Partner::kJoined) next = *partnerOf[i];
    }
    return place;
}

// `mine` with each list of `added[t]` put before its element t, and `added.back()` at the end.
template <typename T>
std::vector<T> Interleave(std::vector<T>& mine, std::vector<std::vector<T>>& added) {
    std::vector<T> merged;
    for (std::size_t t = 0; t <= mine.size(); ++t) {
        for (T& element : added[t]) merged.push_back(std::move(element));
        if (t < mine.size()) merged.push_back(std::move(mine[t]));
    }
    return merged;
}

// Merges `theirs`, a subsystem of the other device, into `mine`, both present on both devices.
// Elements are paired in the order of both lists, so that each device finds its own elements
// in its own order; one that is out of that order stays apart, once for each device.
void MergeSubSystems(MergeContext& context, SubSystem& mine, const SubSystem& theirs) {
    std::vector<std::string> mineKeys, theirKeys;
    for (const SubSystemItem& item : mine.Items) mineKeys.push_back(ItemKey(item));
    for (const SubSystemItem& item : theirs.Items) theirKeys.push_back(ItemKey(item));
    const std::vector<std::optional<std::size_t>> partnerOf = PairInOrder(mineKeys, theirKeys);
    std::vector<std::optional<std::size_t>> matchOf(mine.Items.size());
    for (std::size_t i = 0; i < partnerOf.size(); ++i) {
        if (partnerOf[i]) matchOf[*partnerOf[i]] = i;
    }

    // Phase 1: this device's items, each matched with the same item of the other device.
    std::vector<Partner> partner(theirs.Items.size(), Partner::kNone);
    for (std::size_t t = 0; t < mine.Items.size(); ++t) {
        SubSystemItem& item = mine.Items[t];
        const std::optional<std::size_t> match = matchOf[t];
        if (SubSystemContainer* instance = AsInstance(item)) {
            MarkFor(*instance, context.selfTerm);
            if (!match) continue;
            const SubSystemContainer& other = *AsInstance(theirs.Items[*match]);
            const auto selfModule = context.SelfModuleOf(*instance);
            const auto otherModule = context.OtherModuleOf(other);
            if (selfModule && otherModule &&
                context.MergeModules(*selfModule, *otherModule, instance->sifCondition)) {
                AddDevice(*instance, context.otherTerm);
                partner[*match] = Partner::kJoined;
            } else {
                // The bodies differ in shape: each device keeps its own variant.
                partner[*match] = Partner::kVariant;
            }
        } else if (SubSystem* sub = AsSubSystem(item)) {
            if (!match) {
                MarkSubtreeFor(*sub, context.selfTerm);
                continue;
            }
            MarkFor(*sub, context.selfTerm);
            AddDevice(*sub, context.otherTerm);
            partner[*match] = Partner::kJoined;
            MergeSubSystems(context, *sub, *AsSubSystem(theirs.Items[*match]));
        }
    }

    // Phase 2: what only the other device has is added where that device has it.
    std::unordered_map<std::string, SubSystemContainer*> lastByNames;
    for (SubSystemItem& item : mine.Items) {
        if (SubSystemContainer* instance = AsInstance(item)) {
            lastByNames[NamesKey(*instance)] = instance;
        }
    }
    const std::vector<std::size_t> place = PlacesToAdd(partnerOf, partner, mine.Items.size());
    std::vector<std::vector<SubSystemItem>> added(mine.Items.size() + 1);
    for (std::size_t i = 0; i < theirs.Items.size(); ++i) {
        if (partner[i] == Partner::kJoined) continue;
        if (const SubSystem* sub = AsSubSystem(theirs.Items[i])) {
            auto copy = std::make_unique<SubSystem>(context.CopySubSystem(*sub));
            MarkSubtreeFor(*copy, context.otherTerm);
            added[place[i]].emplace_back(std::move(copy));
            continue;
        }
        const SubSystemContainer& other = *AsInstance(theirs.Items[i]);
        std::unique_ptr<SubSystemContainer> copy = CopyInstance(other);
        bool joined = false;
        if (partner[i] == Partner::kNone) {
            // Another instance of the same module at another base shares the module of the
            // last such instance of this device.
            const auto found = lastByNames.find(NamesKey(other));
            SubSystemContainer* last = found == lastByNames.end() ? nullptr : found->second;
            if (last) {
                const auto selfModule = context.SelfModuleOf(*last);
                const auto otherModule = context.OtherModuleOf(other);
                if (selfModule && otherModule &&
                    context.MergeModules(*selfModule, *otherModule, last->sifCondition)) {
                    copy->id = last->id;
                    joined = true;
                }
            }
        }
        if (!joined) context.BringModule(*copy, other);
        MarkFor(*copy, context.otherTerm);
        added[place[i]].emplace_back(std::move(copy));
    }
    mine.Items = Interleave(mine.Items, added);
}

// A device name goes verbatim into every condition of the output files; a quote, a bar, a
// backslash, a control or a non-ASCII character would break the condition or the line.
void CheckDeviceName(const std::string& name) {
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '|' || c == '\\' || code < 0x20 || code >= 0x7F) {
            throw QuarlinXMLException("Cannot merge device '" + name +
                                      "': a condition cannot name it (quote, bar, backslash, "
                                      "control or non-ASCII character)");
        }
    }
}

// Conditions count devices by their terms; a device merged twice would be counted twice and
// its two models would blend into one.
void CheckNotMergedYet(const QuarlinXML& self, const std::string& name) {
    bool known = self.mName == name;
    for (const std::string& merged : self.mMergedNames) known = known || merged == name;
    if (known) {
        throw QuarlinXMLException("Cannot merge device '" + name +
                                  "' twice: the merge already holds a device of that name");
    }
}

}  // namespace

}  // namespace model

void QuarlinXML::UpdateFrom(QuarlinXML& other) {
    if (&other == this) return;
    model::CheckDeviceName(mName);
    model::CheckDeviceName(other.mName);
    model::CheckNotMergedYet(*this, other.mName);
    mMergedNames.push_back(other.mName);
    model::MergeContext context(other, *this);

    std::vector<std::string> mineKeys, theirKeys;
    for (const SubSystem& sub : mSubSystems) mineKeys.push_back(model::NameKey(sub.Name()));
    for (const SubSystem& sub : other.mSubSystems) theirKeys.push_back(model::NameKey(sub.Name()));
    const std::vector<std::optional<std::size_t>> partnerOf =
        model::PairInOrder(mineKeys, theirKeys);
    std::vector<std::optional<std::size_t>> matchOf(mSubSystems.size());
    std::vector<model::Partner> partner(other.mSubSystems.size(), model::Partner::kNone);
    for (std::size_t i = 0; i < partnerOf.size(); ++i) {
        if (!partnerOf[i]) continue;
        matchOf[*partnerOf[i]] = i;
        partner[i] = model::Partner::kJoined;
    }
    for (std::size_t t = 0; t < mSubSystems.size(); ++t) {
        SubSystem& sub = mSubSystems[t];
        if (!matchOf[t]) {
            model::MarkSubtreeFor(sub, context.selfTerm);
            continue;
        }
        model::MarkFor(sub, context.selfTerm);
        model::AddDevice(sub, context.otherTerm);
        model::MergeSubSystems(context, sub, other.mSubSystems[*matchOf[t]]);
    }
    const std::vector<std::size_t> place =
        model::PlacesToAdd(partnerOf, partner, mSubSystems.size());
    std::vector<std::vector<SubSystem>> added(mSubSystems.size() + 1);
    for (std::size_t i = 0; i < other.mSubSystems.size(); ++i) {
        if (partner[i] == model::Partner::kJoined) continue;
        SubSystem copy = context.CopySubSystem(other.mSubSystems[i]);
        model::MarkSubtreeFor(copy, context.otherTerm);
        added[place[i]].push_back(std::move(copy));
    }
    mSubSystems = model::Interleave(mSubSystems, added);
}

SubSystem::SubSystem(const QuarlinXML& per_other, const SubSystem& other, QuarlinXML& per_this)
    : SubSystem([&] {
          model::MergeContext context(per_other, per_this);
          return context.CopySubSystem(other);
      }()) {}

bool SubSystemContainer::UpdateFrom(const QuarlinXML& per_other, const SubSystemContainer& other,
                                    QuarlinXML& per_this) {
    model::MergeContext context(per_other, per_this);
    const auto selfModule = context.SelfModuleOf(*this);
    const auto otherModule = context.OtherModuleOf(other);
    return selfModule && otherModule &&
           context.MergeModules(*selfModule, *otherModule, sifCondition);
}

}  // namespace korvane
