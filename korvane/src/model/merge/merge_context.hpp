#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "korvane/quarlin_xml.hpp"

namespace korvane::model {

/// State of merging one device model (`other`) into another (`self`): the condition terms of
/// both devices, lookup of the module each instance binds to, and which module bodies have
/// been joined or copied so far. Modules are held by index, since `self.mComponents` grows.
class MergeContext {
public:
    MergeContext(const QuarlinXML& other, QuarlinXML& self);

    const QuarlinXML& other;
    QuarlinXML& self;
    /// Condition term of `self`'s device.
    const std::string selfTerm;
    /// Condition term of `other`'s device.
    const std::string otherTerm;

    /// The module of `self` that `instance` binds to (same ShortName, LongName and id).
    std::optional<std::size_t> SelfModuleOf(const SubSystemContainer& instance) const;
    /// The module of `other` that `instance` binds to.
    std::optional<std::size_t> OtherModuleOf(const SubSystemContainer& instance) const;

    /// Joins the body of `other`'s module `otherModule` into `self`'s module `selfModule`;
    /// slices that had no condition yet take `instanceCondition`. False, with nothing changed,
    /// when the sub-slice trees differ in shape or the module already took another body of
    /// `other` in this merge.
    bool MergeModules(std::size_t selfModule, std::size_t otherModule,
                      const std::string& instanceCondition);

    /// Gives `copy`, an instance copied from `other` (`original`), a module of its own in
    /// `self`: a copy of the module `original` binds to, under a fresh id when `self` already
    /// has a module with the same names and id. Each module of `other` is copied once.
    void BringModule(SubSystemContainer& copy, const SubSystemContainer& original);

    /// Deep copy of a subsystem of `other`, with its instances given modules in `self`.
    SubSystem CopySubSystem(const SubSystem& original);

private:
    /// Position of each module in its model's list, by ModuleKey.
    using ModulePositions = std::unordered_map<std::string, std::size_t>;

    static ModulePositions IndexModules(const QuarlinXML& model);
    std::string FreshId(const std::optional<std::string>& id);

    ModulePositions mSelfModules;
    ModulePositions mOtherModules;
    std::unordered_set<std::string> mSelfIds;
    /// Module of `self` -> module of `other` whose body it took in this merge.
    std::unordered_map<std::size_t, std::size_t> mJoined;
    /// Module of `other` -> id of its copy in `self`.
    std::unordered_map<std::size_t, std::optional<std::string>> mCopied;
};

}  // namespace korvane::model
