#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "model/condition_marks.hpp"
#include "model/merge_context.hpp"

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

// Pairs the k-th element of one list that has a key with the k-th element of the other list
// that has the same key, so that every element has at most one partner.
class OccurrencePairing {
public:
    void Offer(const std::string& key, std::size_t index) { mWaiting[key].push_back(index); }
    std::optional<std::size_t> Take(const std::string& key) {
        auto found = mWaiting.find(key);
        if (found == mWaiting.end() || mNext[key] >= found->second.size()) return std::nullopt;
        return found->second[mNext[key]++];
    }

private:
    std::unordered_map<std::string, std::vector<std::size_t>> mWaiting;
    std::unordered_map<std::string, std::size_t> mNext;
};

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

// Merges `theirs`, a subsystem of the other device, into `mine`, both present on both devices.
void MergeSubSystems(MergeContext& context, SubSystem& mine, const SubSystem& theirs) {
    OccurrencePairing instances;
    OccurrencePairing nested;
    for (std::size_t i = 0; i < theirs.Items.size(); ++i) {
        if (const SubSystemContainer* instance = AsInstance(theirs.Items[i])) {
            instances.Offer(InstanceKey(*instance), i);
        } else if (const SubSystem* sub = AsSubSystem(theirs.Items[i])) {
            nested.Offer(NameKey(sub->Name()), i);
        }
    }

    // Phase 1: this device's items, each matched with the same item of the other device.
    std::vector<Partner> partner(theirs.Items.size(), Partner::kNone);
    for (SubSystemItem& item : mine.Items) {
        if (SubSystemContainer* instance = AsInstance(item)) {
            MarkFor(*instance, context.selfTerm);
            const std::optional<std::size_t> match = instances.Take(InstanceKey(*instance));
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
            const std::optional<std::size_t> match = nested.Take(NameKey(sub->Name()));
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

    // Phase 2: what only the other device has is added after the old items.
    std::unordered_map<std::string, SubSystemContainer*> lastByNames;
    for (SubSystemItem& item : mine.Items) {
        if (SubSystemContainer* instance = AsInstance(item)) {
            lastByNames[NamesKey(*instance)] = instance;
        }
    }
    std::vector<SubSystemItem> added;
    for (std::size_t i = 0; i < theirs.Items.size(); ++i) {
        if (partner[i] == Partner::kJoined) continue;
        if (const SubSystem* sub = AsSubSystem(theirs.Items[i])) {
            auto copy = std::make_unique<SubSystem>(context.CopySubSystem(*sub));
            MarkSubtreeFor(*copy, context.otherTerm);
            added.emplace_back(std::move(copy));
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
        added.emplace_back(std::move(copy));
    }
    for (SubSystemItem& item : added) mine.Items.emplace_back(std::move(item));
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

    model::OccurrencePairing pairing;
    for (std::size_t i = 0; i < other.mSubSystems.size(); ++i) {
        pairing.Offer(model::NameKey(other.mSubSystems[i].Name()), i);
    }
    std::vector<bool> paired(other.mSubSystems.size(), false);
    const std::size_t oldCount = mSubSystems.size();
    for (std::size_t i = 0; i < oldCount; ++i) {
        SubSystem& sub = mSubSystems[i];
        const std::optional<std::size_t> match = pairing.Take(model::NameKey(sub.Name()));
        if (!match) {
            model::MarkSubtreeFor(sub, context.selfTerm);
            continue;
        }
        model::MarkFor(sub, context.selfTerm);
        model::AddDevice(sub, context.otherTerm);
        paired[*match] = true;
        model::MergeSubSystems(context, sub, other.mSubSystems[*match]);
    }
    for (std::size_t i = 0; i < other.mSubSystems.size(); ++i) {
        if (paired[i]) continue;
        SubSystem copy = context.CopySubSystem(other.mSubSystems[i]);
        model::MarkSubtreeFor(copy, context.otherTerm);
        mSubSystems.push_back(std::move(copy));
    }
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
