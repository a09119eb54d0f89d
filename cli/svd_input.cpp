/*
 * Turns one command-line input into the SVD path, optional patched text and display name that a
 * conversion reads, gathering the input's own patch and those of the options before applying them
 * in a single call.
 */
#include "svd_input.hpp"

#include <vector>

#include "tessaly/svd_patch.hpp"

namespace korvane::cli {

SvdInput ReadSvdInput(const std::string& input, const Options& options, bool indented) {
    SvdInput read{input, std::nullopt, input};
    std::vector<tessaly::SvdPatch> patches;
    if (tessaly::SvdPatch::IsPatchFileName(input)) {
        patches.emplace_back(input);
        const auto svd = patches.front().svdFile();
        if (!svd) {
            throw tessaly::SvdPatchException(
                input +
                ": the patch file names no SVD file (_svd); give the SVD file as the "
                "input and the patch with --patch");
        }
        read.svdPath = *svd;
        read.sourceName = *svd;
    }
    for (const auto& path : options.patches) patches.emplace_back(path);
    if (patches.empty()) return read;
    // The pointers are taken only once `patches` is complete, since a growing vector may move its
    // elements.
    std::vector<const tessaly::SvdPatch*> order;
    for (const auto& patch : patches) order.push_back(&patch);
    read.patchedText = tessaly::SvdPatch::Apply(read.svdPath, order, indented);
    read.sourceName = read.svdPath + " (patched)";
    return read;
}

}  // namespace korvane::cli
