#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::patch {

struct PatchEntry;

/// One node of a patch file: a scalar, a list or a map, with the file and line it was read
/// from, so a rule that fails can name its place.
struct PatchNode {
    enum class Kind { Null, Scalar, List, Map };

    Kind kind = Kind::Null;
    /// A scalar's text as written (quotes taken off).
    std::string text;
    /// A quoted scalar is always a text, never a number or a truth value.
    bool quoted = false;
    std::vector<PatchNode> items;
    std::vector<PatchEntry> entries;
    std::shared_ptr<const std::string> file;
    int line = 0;

    bool IsMap() const { return kind == Kind::Map; }
    bool IsList() const { return kind == Kind::List; }
    bool IsScalar() const { return kind == Kind::Scalar; }
    bool IsNull() const { return kind == Kind::Null; }

    /// The entry named `key` of a map; null when absent or not a map.
    const PatchNode* Find(const std::string& key) const;
    PatchNode* Find(const std::string& key);
    /// The whole number a plain scalar reads as (decimal, 0x, 0o or 0, 0b, with "_" allowed).
    std::optional<std::int64_t> Integer() const;
    /// True for a plain scalar that reads as a truth value ("true", "yes", "on", ...).
    std::optional<bool> Boolean() const;
    /// The text that the node stands for in the SVD file: numbers in decimal, truth values as
    /// "true"/"false", a null as the empty text.
    std::string Text() const;
    /// True for the empty text "" (a rule's way to remove an element).
    bool IsEmptyText() const;
};

/// A key of a map with the node it names and the line of the key.
struct PatchEntry {
    std::string key;
    int line = 0;
    PatchNode value;
};

/// Reads one YAML file into nodes; a file that is not a regular file, cannot be read, or is
/// not valid YAML (also: a key given twice in one map) throws PatchFailure naming `path`.
PatchNode ReadPatchFile(const std::string& path);

/// Reads YAML text; `path` names it in messages.
PatchNode ParsePatchText(const std::string& text, const std::string& path);

}  // namespace tessaly::patch
