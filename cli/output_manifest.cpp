/*
 * Turns a set of relative paths into a text record and back. ManifestText puts one path on each
 * line below a header, and both ReadManifest overloads open such a record, pass the descriptor to
 * readFrom and close it themselves. A line that fails readFrom's tests is dropped without an
 * error, so a damaged record yields fewer entries.
 */
#include "output_manifest.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

namespace korvane::cli {
namespace {

// The leading "#" makes readFrom skip this line as a comment.
constexpr const char* kHeader = "# korvane: the PH files this folder's last run wrote\n";
// A record is a few lines per PH file; anything larger is not one of ours.
constexpr off_t kLargestRecord = 64 * 1024 * 1024;

std::set<std::string> readFrom(int fd) {
    std::set<std::string> entries;
    struct stat st {};
    // The non-blocking open lets a FIFO get this far; it is turned away here, before any read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestRecord) {
        return entries;
    }
    std::string text;
    char chunk[1 << 16];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() == '#') continue;
        // Only what a record of ours can hold: a path that stays inside the output folder.
        if (PlainRelative(line) != line || line.front() == '/') continue;
        // PlainRelative keeps ".." components, so "ph/../x" passes the test above and is caught
        // here, while a name such as "a..b" stays allowed.
        if (line == ".." || line.starts_with("../") || line.find("/../") != std::string::npos ||
            line.ends_with("/..")) {
            continue;
        }
        entries.insert(line);
    }
    return entries;
}

}  // namespace

std::string ManifestName(const std::string& stem) { return ".korvane.per" + stem + ".manifest"; }

std::string PlainRelative(const std::filesystem::path& relative) {
    std::string plain;
    for (const auto& part : relative) {
        const std::string text = part.string();
        // "./ph//a.ph" becomes "ph/a.ph", and the empty last component of "ph/" is dropped.
        if (text.empty() || text == "." || text == "/") continue;
        plain += (plain.empty() ? "" : "/") + text;
    }
    return plain;
}

std::set<std::string> ReadManifest(const FolderHandle& folder, const std::string& name) {
    const int fd =
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::set<std::string> entries = readFrom(fd);
    ::close(fd);
    return entries;
}

std::set<std::string> ReadManifest(const std::filesystem::path& folder, const std::string& name) {
    const int fd = ::open((folder / name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::set<std::string> entries = readFrom(fd);
    ::close(fd);
    return entries;
}

std::string ManifestText(const std::set<std::string>& entries) {
    std::string text = kHeader;
    // The set iterates in sorted order, so equal sets give identical text.
    for (const auto& entry : entries) text += entry + "\n";
    return text;
}

}  // namespace korvane::cli
