#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvane/export.hpp"

namespace korvane {

class Module;
class QuarlinXML;
class SubSystem;
class SubSystemContainer;

/// One item of a subsystem: a module instance or a nested subsystem.
using SubSystemItem = std::variant<std::unique_ptr<SubSystemContainer>, std::unique_ptr<SubSystem>>;

/// A module instance of the `Top` document (element `Module`).
class KORVANE_API SubSystemContainer {
public:
    /// An instance with every text absent and no bound module.
    SubSystemContainer() = default;
    /// Copies every member; the copy refers to the same module as the original.
    SubSystemContainer(const SubSystemContainer&) = default;
    /// Copies every member; the copy refers to the same module as the original.
    SubSystemContainer& operator=(const SubSystemContainer&) = default;
    /// Moves all members.
    SubSystemContainer(SubSystemContainer&&) noexcept = default;
    /// Moves all members.
    SubSystemContainer& operator=(SubSystemContainer&&) noexcept = default;

    /// The stored short name.
    const std::optional<std::string>& ShortName() const { return mShortName; }
    /// Stores `text` with every "," replaced by "_".
    void setShortName(std::optional<std::string> text);
    /// The stored long name.
    const std::optional<std::string>& LongName() const { return mLongName; }
    /// Stores `text` with every "," replaced by "_".
    void setLongName(std::optional<std::string> text);

    /// Merges the slices of the module of `other` (an instance of `per_other`) into the module
    /// of this instance in `per_this`; true when merged, false when the two bodies cannot be
    /// joined (a missing module or differently shaped sub-slice trees) and nothing changed.
    bool UpdateFrom(const QuarlinXML& per_other, const SubSystemContainer& other,
                    QuarlinXML& per_this);

    /// Condition under which the instance exists in a merged model.
    std::string sifCondition;
    /// Number of merged inputs that hold the instance.
    std::int32_t sifElements = 0;
    /// The `id` of the `IPCore` this instance uses.
    std::optional<std::string> id;
    /// Base address, hexadecimal text as read.
    std::optional<std::string> base;
    /// A module type the caller binds this instance to, not owned; null lets the compilation
    /// find it by ShortName, LongName and id. The compilation itself binds by position in the
    /// model's `mComponents` and leaves this member as it is.
    const Module* corresponding_module = nullptr;

private:
    std::optional<std::string> mShortName;
    std::optional<std::string> mLongName;
};

/// A named subtree of the architecture (element `SubSystem`).
class KORVANE_API SubSystem {
public:
    /// An unnamed subsystem without items.
    SubSystem() = default;
    /// Deep copy of `other`, a subsystem of `per_other`, that also copies the module types its
    /// instances use into `per_this` (the instances are re-pointed at those copies).
    SubSystem(const QuarlinXML& per_other, const SubSystem& other, QuarlinXML& per_this);
    /// Moves name, conditions and items.
    SubSystem(SubSystem&&) noexcept;
    /// Moves name, conditions and items.
    SubSystem& operator=(SubSystem&&) noexcept;
    ~SubSystem();

    /// The stored name.
    const std::optional<std::string>& Name() const { return mName; }
    /// Stores `text` with every "," replaced by "_".
    void setName(std::optional<std::string> text);

    /// Instances and nested subsystems in document order.
    std::vector<SubSystemItem> Items;
    /// Condition under which the subsystem exists in a merged model.
    std::string sifCondition;
    /// Number of merged inputs that hold the subsystem.
    std::int32_t sifElements = 0;

private:
    std::optional<std::string> mName;
};

}  // namespace korvane
