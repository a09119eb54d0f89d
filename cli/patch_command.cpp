/*
 * Delivers the patched text of an SVD input to a file or a stream. RunPatch makes sure that at
 * least one patch is named, takes the text from ReadSvdInput and hands it to WriteWhole or to the
 * given stream. Failures leave as exceptions, so the only status returned is 0.
 */
#include "patch_command.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "svd_input.hpp"
#include "tessaly/svd_patch.hpp"

namespace korvane::cli {

namespace {

namespace fs = std::filesystem;

// Written beside the target and renamed over it: a failed or interrupted run leaves the
// previous file as it was, and a link at the target is replaced, not written through.
void WriteWhole(const std::string& path, const std::string& text) {
    std::error_code error;
    // symlink_status does not follow a link, so a link to a directory passes and is itself
    // replaced by the rename.
    if (fs::is_directory(fs::symlink_status(path, error))) {
        throw std::runtime_error(path + ": is a directory; -o names the patched SVD file");
    }
    const fs::path target(path);
    // Sharing the target's folder keeps the rename within one file system. For "out.svd" the
    // template is "./.out.svd.XXXXXX", whose X's mkstemp overwrites in place with the name used
    // below.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        throw std::runtime_error(path +
                                 ": cannot write the patched SVD file: " + std::strerror(errno));
    }
    // mkstemp creates the file for its owner only; the patched file gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text, so the loop resumes at the first byte not yet
        // written.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the target's name does not pass to data still waiting to reach
    // the disk.
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!complete || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // When the text is complete, the rename failed and errno is its own; otherwise the value
        // saved before close applies. Either is read before unlink can change it.
        const std::string reason = std::strerror(complete ? errno : savedErrno);
        ::unlink(temporary.c_str());
        throw std::runtime_error(path + ": cannot write the patched SVD file: " + reason);
    }
}

}  // namespace

int RunPatch(const std::string& input, const Options& options, std::ostream& out) {
    if (!tessaly::SvdPatch::IsPatchFileName(input) && options.patches.empty()) {
        throw std::runtime_error(input +
                                 ": not a patch file (.yaml or .yml); give an SVD file with "
                                 "--patch FILE");
    }
    const SvdInput svd = ReadSvdInput(input, options, true);
    const std::string& text = svd.patchedText.value();
    if (options.patchOutput) {
        WriteWhole(*options.patchOutput, text);
    } else {
        out << text;
        // Flushing brings out a write error while it can still be reported.
        out.flush();
        if (!out) throw std::runtime_error("cannot write the patched SVD file to standard output");
    }
    return 0;
}

}  // namespace korvane::cli
