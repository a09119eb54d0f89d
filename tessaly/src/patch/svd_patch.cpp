/*
 * Offers patching of SVD files to callers outside the patch code. A constructed SvdPatch holds the
 * rules of one YAML file with its includes; Apply reads an SVD file, runs the patches over that
 * one tree in the order given and returns the finished text. Inner failures leave as
 * SvdPatchException.
 */
#include "tessaly/svd_patch.hpp"

#include <filesystem>

#include "patch/patch_failure.hpp"
#include "patch/patch_includes.hpp"
#include "patch/patch_rules.hpp"
#include "patch/svd_document.hpp"

namespace tessaly {

struct SvdPatch::Rules {
    std::string path;
    patch::PatchNode root;
};

SvdPatch::SvdPatch(const std::string& yamlPath) : m_rules(std::make_unique<Rules>()) {
    m_rules->path = yamlPath;
    try {
        m_rules->root = patch::ReadPatchWithIncludes(yamlPath);
    } catch (const patch::PatchFailure& failure) {
        throw SvdPatchException(failure.what());
    }
}

// Defined here because destroying or moving the pointer needs the complete Rules type.
SvdPatch::~SvdPatch() = default;
SvdPatch::SvdPatch(SvdPatch&&) noexcept = default;
SvdPatch& SvdPatch::operator=(SvdPatch&&) noexcept = default;

const std::string& SvdPatch::path() const { return m_rules->path; }

std::optional<std::string> SvdPatch::svdFile() const {
    const patch::PatchNode* svd = m_rules->root.Find("_svd");
    if (svd == nullptr || !svd->IsScalar()) return std::nullopt;
    // Relative to the patch file: "../chip.svd" in patches/a.yaml gives "chip.svd".
    return (std::filesystem::path(m_rules->path).parent_path() / svd->Text())
        .lexically_normal()
        .string();
}

bool SvdPatch::IsPatchFileName(const std::string& path) {
    return path.ends_with(".yaml") || path.ends_with(".yml");
}

std::string SvdPatch::Apply(const std::string& svdPath, const std::vector<const SvdPatch*>& patches,
                            bool indented) {
    patch::SvdDocument document;
    try {
        document = patch::SvdDocument::Read(svdPath);
    } catch (const std::bad_alloc&) {
        // Must come before std::exception, its base, or running out of memory would be reported as
        // a bad file.
        throw;
    } catch (const std::exception& failure) {
        throw SvdPatchException(failure.what());
    }
    for (const SvdPatch* each : patches) {
        patch::PatchTarget target{document.doc(), document.root(), each->m_rules->path};
        try {
            patch::ApplyDeviceRules(each->m_rules->root, target);
        } catch (const patch::PatchFailure& failure) {
            throw SvdPatchException(failure.what() + std::string(" (in ") + svdPath + ")");
        }
    }
    return document.FinishedText(indented);
}

}  // namespace tessaly
