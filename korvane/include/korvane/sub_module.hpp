#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/registers.hpp"

namespace korvane {

class SubModule;
class SubModuleContainer;

/// One item of a grouping node: a nested grouping or a slice.
using SubModuleItem = std::variant<std::unique_ptr<SubModule>, std::unique_ptr<SubModuleContainer>>;

/// A grouping of slices (element `Slices` or `SubSlices`).
class KORVANE_API SubModule {
public:
    /// An unnamed grouping without items.
    SubModule() = default;
    /// Deep copy of the name and of every item, in order.
    SubModule(const SubModule& other);
    /// Deep copy of the name and of every item, in order.
    SubModule& operator=(const SubModule& other);
    /// Moves name and items.
    SubModule(SubModule&&) noexcept;
    /// Moves name and items.
    SubModule& operator=(SubModule&&) noexcept;
    ~SubModule();

    /// The stored name.
    const std::optional<std::string>& Name() const { return mName; }
    /// Stores `text` with every "," replaced by "_".
    void setName(std::optional<std::string> text);

    /// Items equal pairwise by position (groupings recursively, slices by their CompareWith);
    /// names take no part.
    bool CompareWith(const SubModule& other) const;

    /// Nested groupings and slices in document order.
    std::vector<SubModuleItem> Items;

private:
    std::optional<std::string> mName;
};

/// A slice of registers (element `Slice`).
class KORVANE_API SubModuleContainer {
public:
    /// Kind of access of the whole slice.
    enum class AccessType : std::int32_t {
        AccessHidden = 0,
        AccessReadOnly = 1,
        AccessWriteOnly = 2,
        AccessReadWrite = 3
    };

    /// A hidden slice at offset 0 with size 0 and no registers.
    SubModuleContainer() = default;
    /// Deep copy, conditions included.
    SubModuleContainer(const SubModuleContainer&) = default;
    /// Deep copy, conditions included.
    SubModuleContainer& operator=(const SubModuleContainer&) = default;
    /// Moves all members.
    SubModuleContainer(SubModuleContainer&&) noexcept = default;
    /// Moves all members.
    SubModuleContainer& operator=(SubModuleContainer&&) noexcept = default;

    /// "0x" and the offset in upper-case hexadecimal without leading zeros.
    std::string offset() const;
    /// Reads the hexadecimal text after the leading "0x"; throws QuarlinXMLException otherwise.
    void setOffset(std::string_view text);
    /// The size in bytes, decimal.
    std::string size() const;
    /// Reads `text` as a decimal 32-bit unsigned number; throws QuarlinXMLException otherwise.
    void setSize(std::string_view text);
    /// "hidden", "read-only", "write-only" or "read-write".
    std::string access() const;
    /// Selects the kind named by `text` exactly; throws "Unknown access: <text>" otherwise.
    void setAccess(std::string_view text);

    /// Equal access kinds and registers equal pair by pair in list order.
    bool CompareWith(const SubModuleContainer& other) const;

    /// Condition under which the slice exists in a merged model.
    std::string sifCondition;
    /// Number of merged inputs that hold the slice.
    std::int32_t sifElements = 0;
    std::optional<std::string> Name;
    /// Absent when the slice has no `Registers` element.
    std::optional<Registers> registers;
    std::uint64_t mOffset = 0;
    std::uint32_t mSize = 0;
    AccessType mAccess = AccessType::AccessHidden;
};

}  // namespace korvane
