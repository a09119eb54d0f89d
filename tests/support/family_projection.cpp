/*
 * Tests a merged family model by projecting it back onto single devices. MergeFamily builds the
 * merged model; Projection hides what a device's condition term excludes and walks the rest beside
 * the device's own model, from subsystems to instances, then through the bound modules to their
 * slices. ConditionCheck looks at the condition texts themselves and needs the names of the
 * devices merged. Both collect problem texts instead of stopping, and ExpectFamilyProjects turns
 * these into test failures. It loads every device a second time, so the own model compared is not
 * one that took part in the merge.
 */
#include "support/family_projection.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace korvane::test {

namespace {

// Splits at "||" and drops empty pieces, so an empty condition gives no terms. For the last piece
// `end` is npos, and substr cuts the oversized length at the end of the text.
std::vector<std::string> Terms(const std::string& condition) {
    std::vector<std::string> terms;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = condition.find("||", start);
        const std::string piece = condition.substr(start, end - start);
        if (!piece.empty()) terms.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return terms;
}

std::string TermOf(const std::string& device) { return "cpuis(\"" + device + "\")"; }

// An empty condition means the element belongs to every device. Otherwise one whole term must
// equal `term`; the text is not searched for parts.
bool Visible(const std::string& condition, const std::string& term) {
    if (condition.empty()) return true;
    for (const std::string& piece : Terms(condition)) {
        if (piece == term) return true;
    }
    return false;
}

std::string Show(const std::optional<std::string>& text) { return text ? *text : "<absent>"; }

// The pointer set on the instance wins; without it the first module with equal short name, long
// name and id is taken. The result is not owned, and null means unbound.
const Module* Bind(const QuarlinXML& model, const SubSystemContainer& instance) {
    if (instance.corresponding_module) return instance.corresponding_module;
    for (const Module& module : model.mComponents) {
        if (module.ShortName == instance.ShortName() && module.LongName == instance.LongName() &&
            module.id == instance.id) {
            return &module;
        }
    }
    return nullptr;
}

// Keeps references to both models, so they must outlive the object. Only the merged side is
// filtered by mTerm; the device's own elements are all expected to appear.
class Projection {
public:
    Projection(const QuarlinXML& merged, const QuarlinXML& own)
        : mMerged(merged), mOwn(own), mTerm(TermOf(own.mName)) {}

    std::vector<std::string> Run() {
        std::vector<const SubSystem*> shown;
        for (const SubSystem& sub : mMerged.mSubSystems) {
            if (Visible(sub.sifCondition, mTerm)) shown.push_back(&sub);
        }
        std::vector<const SubSystem*> own;
        for (const SubSystem& sub : mOwn.mSubSystems) own.push_back(&sub);
        CompareSubSystemLists(mOwn.mName, shown, own);
        // Moves the list out, so one object serves for one run.
        return std::move(mDifferences);
    }

private:
    void Report(const std::string& path, const std::string& what) {
        mDifferences.push_back(path + ": " + what);
    }

    // Pairs the k-th element with a key on both sides; reports the ones left over, and paired
    // elements that are shown in another order than the device's own.
    template <typename T, typename KeyOf, typename Compare>
    void Pair(const std::string& path, const std::vector<const T*>& shown,
              const std::vector<const T*>& own, KeyOf keyOf, Compare compare) {
        // Own positions are grouped by key in ascending order, and `next` counts how many of a key
        // are used up. With own A, B, A and shown A, A, B, the positions paired are 0, 2, 1; the
        // step from 2 back to 1 clears `ordered`, which is reported once after the loop.
        std::map<std::string, std::vector<std::size_t>> waiting;
        for (std::size_t i = 0; i < own.size(); ++i) waiting[keyOf(*own[i])].push_back(i);
        std::map<std::string, std::size_t> next;
        std::size_t lastPaired = 0;
        bool ordered = true;
        for (const T* item : shown) {
            const std::string key = keyOf(*item);
            // operator[] adds an empty list for a key the device lacks, so the item is reported
            // here and the loop over leftovers finds nothing more for it.
            auto& list = waiting[key];
            if (next[key] < list.size()) {
                const std::size_t at = list[next[key]++];
                if (at < lastPaired) ordered = false;
                lastPaired = at;
                compare(path + "/" + key, *item, *own[at]);
            } else {
                Report(path, key + " is shown but the device has no such element");
            }
        }
        if (!ordered) Report(path, "elements are shown in another order than the device's");
        for (const auto& [key, list] : waiting) {
            // Starts after the elements already paired, so duplicates missing on the shown side
            // are reported one by one.
            for (std::size_t i = next[key]; i < list.size(); ++i) {
                Report(path, key + " of the device is not shown");
            }
        }
    }

    void CompareSubSystemLists(const std::string& path, const std::vector<const SubSystem*>& shown,
                               const std::vector<const SubSystem*>& own) {
        Pair(
            path, shown, own, [](const SubSystem& s) { return "subsystem " + Show(s.Name()); },
            [this](const std::string& p, const SubSystem& a, const SubSystem& b) {
                CompareSubSystems(p, a, b);
            });
    }

    // Instances and nested subsystems go into separate lists, so their order relative to each
    // other is not compared. Nested subsystems go back through CompareSubSystemLists, which makes
    // the walk recursive.
    void CompareSubSystems(const std::string& path, const SubSystem& shown, const SubSystem& own) {
        std::vector<const SubSystemContainer*> shownInstances, ownInstances;
        std::vector<const SubSystem*> shownNested, ownNested;
        for (const SubSystemItem& item : shown.Items) {
            if (const auto* c = std::get_if<std::unique_ptr<SubSystemContainer>>(&item)) {
                if (Visible((*c)->sifCondition, mTerm)) shownInstances.push_back(c->get());
            } else {
                const SubSystem& s = *std::get<std::unique_ptr<SubSystem>>(item);
                if (Visible(s.sifCondition, mTerm)) shownNested.push_back(&s);
            }
        }
        for (const SubSystemItem& item : own.Items) {
            if (const auto* c = std::get_if<std::unique_ptr<SubSystemContainer>>(&item)) {
                ownInstances.push_back(c->get());
            } else {
                ownNested.push_back(std::get<std::unique_ptr<SubSystem>>(item).get());
            }
        }
        // The base is part of the key: an instance at another base counts as one element too many
        // and one missing, not as a changed one.
        Pair(
            path, shownInstances, ownInstances,
            [](const SubSystemContainer& c) {
                return "instance " + Show(c.ShortName()) + " (" + Show(c.LongName()) + ") at " +
                       Show(c.base);
            },
            [this](const std::string& p, const SubSystemContainer& a, const SubSystemContainer& b) {
                CompareInstances(p, a, b);
            });
        CompareSubSystemLists(path, shownNested, ownNested);
    }

    void CompareInstances(const std::string& path, const SubSystemContainer& shown,
                          const SubSystemContainer& own) {
        const Module* shownModule = Bind(mMerged, shown);
        const Module* ownModule = Bind(mOwn, own);
        // Two unbound instances match. With a single bound side there is nothing further to
        // compare.
        if (!shownModule || !ownModule) {
            if (shownModule != nullptr || ownModule != nullptr) {
                Report(path, shownModule ? "the device's instance is bound to no module"
                                         : "the shown instance is bound to no module");
            }
            return;
        }
        // A differing module name is reported, yet the slices are still compared. The ids are left
        // out.
        if (shownModule->ShortName != ownModule->ShortName ||
            shownModule->LongName != ownModule->LongName) {
            Report(path, "bound to module " + Show(shownModule->ShortName) + " instead of " +
                             Show(ownModule->ShortName));
        }
        if (!shownModule->SubModules || !ownModule->SubModules) {
            if (shownModule->SubModules.has_value() != ownModule->SubModules.has_value()) {
                Report(path, "one module has no Slices node");
            }
            return;
        }
        CompareGroups(path, *shownModule->SubModules, *ownModule->SubModules);
    }

    // Slices cut into runs at the nested groups: slices s1, s2, a group, then s3 give the runs
    // {s1, s2} and {s3}. The first run exists from the start, so there is one more run than
    // groups, even if some runs are empty.
    struct Layout {
        std::vector<std::vector<const SubModuleContainer*>> runs{1};
        std::vector<const SubModule*> groups;
    };

    // `filter` drops hidden slices but keeps nested groups, so hiding slices does not shift the
    // run indexes.
    Layout Split(const SubModule& group, bool filter) const {
        Layout layout;
        for (const SubModuleItem& item : group.Items) {
            if (const auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
                layout.groups.push_back(nested->get());
                layout.runs.emplace_back();
                continue;
            }
            const SubModuleContainer* slice =
                std::get<std::unique_ptr<SubModuleContainer>>(item).get();
            if (!filter || Visible(slice->sifCondition, mTerm)) layout.runs.back().push_back(slice);
        }
        return layout;
    }

    static std::string Describe(const SubModuleContainer& slice) {
        std::string text = "slice at " + slice.offset();
        if (slice.registers && !slice.registers->Items.empty()) {
            text += " (" + Show(slice.registers->Items.front().ShortName) + ")";
        }
        return text;
    }

    static bool SameSlice(const SubModuleContainer& a, const SubModuleContainer& b) {
        return a.mOffset == b.mOffset && a.mSize == b.mSize && a.Name == b.Name && a.CompareWith(b);
    }

    void CompareGroups(const std::string& path, const SubModule& shown, const SubModule& own) {
        const std::string here = path + "/group " + Show(own.Name());
        if (shown.Name() != own.Name()) {
            Report(here, "shown group is named " + Show(shown.Name()));
            return;
        }
        const Layout a = Split(shown, true);
        const Layout b = Split(own, false);
        // Equal group counts give equal run counts, which the indexing of b.runs and b.groups
        // below relies on.
        if (a.groups.size() != b.groups.size()) {
            Report(here, "shows " + std::to_string(a.groups.size()) +
                             " sub-slice nodes, the device has " + std::to_string(b.groups.size()));
            return;
        }
        for (std::size_t run = 0; run < a.runs.size(); ++run) {
            // Marks device slices already matched, so a slice shown twice needs two equal ones on
            // the device.
            std::vector<bool> used(b.runs[run].size(), false);
            for (const SubModuleContainer* slice : a.runs[run]) {
                bool found = false;
                for (std::size_t i = 0; i < b.runs[run].size() && !found; ++i) {
                    if (!used[i] && SameSlice(*slice, *b.runs[run][i])) found = used[i] = true;
                }
                if (!found) Report(here, Describe(*slice) + " is shown but not the device's");
            }
            for (std::size_t i = 0; i < used.size(); ++i) {
                if (!used[i]) Report(here, Describe(*b.runs[run][i]) + " of the device is lost");
            }
        }
        for (std::size_t g = 0; g < a.groups.size(); ++g) {
            CompareGroups(here, *a.groups[g], *b.groups[g]);
        }
    }

    const QuarlinXML& mMerged;
    const QuarlinXML& mOwn;
    const std::string mTerm;
    std::vector<std::string> mDifferences;
};

class ConditionCheck {
public:
    explicit ConditionCheck(const std::vector<std::string>& devices) {
        for (const std::string& device : devices) mKnown.insert(TermOf(device));
        // A model of one device needs no conditions, so missing ones count as problems only from
        // two devices up.
        mMerged = devices.size() > 1;
    }

    // `elements` must equal the number of distinct terms: for A||B||A it is 2, and for an empty
    // condition 0. `required` is set for subsystems and instances, while a slice may go without a
    // condition.
    void Check(const std::string& what, const std::string& condition, std::int32_t elements,
               bool required) {
        if (condition.empty()) {
            if (required && mMerged) problems.push_back(what + " has no condition");
            if (elements != 0) problems.push_back(what + " counts devices without condition");
            return;
        }
        std::set<std::string> distinct;
        for (const std::string& term : Terms(condition)) {
            if (!mKnown.count(term)) problems.push_back(what + " names no device: " + term);
            distinct.insert(term);
        }
        if (static_cast<std::size_t>(elements) != distinct.size()) {
            problems.push_back(what + " counts " + std::to_string(elements) + " devices in " +
                               condition);
        }
    }

    void Walk(const SubSystem& sub, const std::string& path) {
        const std::string here = path + "/" + Show(sub.Name());
        Check("subsystem " + here, sub.sifCondition, sub.sifElements, true);
        for (const SubSystemItem& item : sub.Items) {
            if (const auto* c = std::get_if<std::unique_ptr<SubSystemContainer>>(&item)) {
                Check("instance " + here + "/" + Show((*c)->ShortName()), (*c)->sifCondition,
                      (*c)->sifElements, true);
            } else {
                Walk(*std::get<std::unique_ptr<SubSystem>>(item), here);
            }
        }
    }

    // Slices are checked at each depth, but the nested groups themselves get no check.
    void Walk(const SubModule& group, const std::string& path) {
        for (const SubModuleItem& item : group.Items) {
            if (const auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
                Walk(**nested, path + "/" + Show((*nested)->Name()));
            } else {
                const SubModuleContainer& s = *std::get<std::unique_ptr<SubModuleContainer>>(item);
                Check("slice " + path + "@" + s.offset(), s.sifCondition, s.sifElements, false);
            }
        }
    }

    std::vector<std::string> problems;

private:
    std::set<std::string> mKnown;
    bool mMerged = false;
};

}  // namespace

// Device 0 is loaded whatever `count` is, so a count of 0 still needs a loader that can serve it.
QuarlinXML MergeFamily(const DeviceLoader& load, std::size_t count) {
    QuarlinXML merged = load(0);
    for (std::size_t i = 1; i < count; ++i) {
        QuarlinXML other = load(i);
        merged.UpdateFrom(other);
    }
    return merged;
}

std::vector<std::string> ProjectionDifferences(const QuarlinXML& merged, const QuarlinXML& own) {
    return Projection(merged, own).Run();
}

std::vector<std::string> ConditionProblems(const QuarlinXML& merged,
                                           const std::vector<std::string>& devices) {
    ConditionCheck check(devices);
    for (const SubSystem& sub : merged.mSubSystems) check.Walk(sub, "");
    // Modules are walked from the model's own list, since the walk over subsystems stops at the
    // instances and does not follow them to their modules.
    for (const Module& module : merged.mComponents) {
        if (module.SubModules) check.Walk(*module.SubModules, "module " + Show(module.id));
    }
    return check.problems;
}

void ExpectFamilyProjects(const DeviceLoader& load, std::size_t count) {
    const QuarlinXML merged = MergeFamily(load, count);
    std::vector<std::string> devices;
    for (std::size_t i = 0; i < count; ++i) {
        const QuarlinXML own = load(i);
        // The names gathered here become the known terms for ConditionProblems, so that check has
        // to wait until the loop is done.
        devices.push_back(own.mName);
        for (const std::string& difference : ProjectionDifferences(merged, own)) {
            ADD_FAILURE() << difference;
        }
    }
    for (const std::string& problem : ConditionProblems(merged, devices)) ADD_FAILURE() << problem;
}

}  // namespace korvane::test
