#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/export.hpp"

namespace tessaly {

/// The error raised when a patch file cannot be read or applied; `Message` names the patch
/// file, the line and the rule, and what was not found.
class TESSALY_API SvdPatchException : public std::exception {
public:
    explicit SvdPatchException(std::string message) : Message(std::move(message)) {}
    /// `Message`; valid while the exception lives.
    const char* what() const noexcept override { return Message.c_str(); }

    /// The text meant for the user.
    std::string Message;
};

/// A patch file in the svdtools YAML format, read with every file it includes: rules that
/// correct a vendor's SVD file before it is converted.
class TESSALY_API SvdPatch {
public:
    /// Reads the patch file and its includes; throws SvdPatchException.
    explicit SvdPatch(const std::string& yamlPath);
    ~SvdPatch();
    SvdPatch(SvdPatch&&) noexcept;
    SvdPatch& operator=(SvdPatch&&) noexcept;

    /// The patch file's path as given.
    const std::string& path() const;
    /// The SVD file that `_svd` names, relative to the patch file; absent without `_svd`.
    std::optional<std::string> svdFile() const;

    /// True when `path` names a patch file rather than an SVD file (it ends in ".yaml" or
    /// ".yml").
    static bool IsPatchFileName(const std::string& path);

    /// Reads the SVD file, applies `patches` in order and returns the patched file as XML text
    /// (7-bit ASCII, children in the schema's order, one element per line, indented by 4 blanks
    /// per level when `indented`); throws SvdPatchException when a rule names something the
    /// file does not have, or the SVD file cannot be read.
    static std::string Apply(const std::string& svdPath,
                             const std::vector<const SvdPatch*>& patches, bool indented = true);

private:
    struct Rules;
    std::unique_ptr<Rules> m_rules;
};

}  // namespace tessaly
