#include "support/other_user.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <system_error>

#include "support/korvane_process.hpp"

namespace korvane::test {
namespace {
namespace fs = std::filesystem;

const char* const kSetpriv = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// True when the other user can write into `dir` and start `binary` there.
bool Runs(const std::string& prefix, const std::string& binary, const fs::path& dir) {
    const std::string probe = prefix + " sh -c 'test -w \"$1\" && \"$2\" --version' sh " +
                              ShellQuoted(dir.string()) + " " + ShellQuoted(binary) +
                              " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// The shared libraries that `binary` loads from below `tree`, as the dynamic loader finds them.
std::vector<fs::path> LibrariesBelow(const std::string& binary, const fs::path& tree) {
    std::vector<fs::path> found;
    FILE* pipe = popen(("ldd " + ShellQuoted(binary) + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return found;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    static const std::regex line(R"(=> (/\S+) \()");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        const fs::path library = (*it)[1].str();
        if (library.string().starts_with(tree.string() + "/")) found.push_back(library);
    }
    return found;
}

}  // namespace

OtherUser::OtherUser(const fs::path& workDir) {
    if (geteuid() != 0) {
        mWhyNot = "only root can run the command as another user";
        return;
    }
    if (access("/usr/bin/setpriv", X_OK) != 0) {
        mWhyNot = "setpriv is not installed";
        return;
    }
    fs::permissions(workDir, fs::perms::all);
    mPrefix = kSetpriv;
    mBinary = KORVANE_BINARY;
    if (Runs(mPrefix, mBinary, workDir)) return;

    // The build tree is out of the user's reach: a copy in the temporary folder, with the
    // libraries beside it found through the library path.
    mCopy = std::make_unique<TempDir>();
    const fs::path copy = mCopy->path();
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const fs::path tree = fs::path(KORVANE_BINARY).parent_path().parent_path();
    std::error_code failed;
    fs::copy_file(KORVANE_BINARY, copy / "korvane", failed);
    for (const fs::path& library : LibrariesBelow(KORVANE_BINARY, tree)) {
        if (!failed) fs::copy_file(library, copy / library.filename(), failed);
    }
    mBinary = (copy / "korvane").string();
    mPrefix = "LD_LIBRARY_PATH=" + ShellQuoted(copy.string()) + " " + kSetpriv;
    if (failed || !Runs(mPrefix, mBinary, workDir)) {
        mWhyNot = "user 65534 cannot run the command from " + copy.string() + " or reach " +
                  workDir.string();
    }
}

}  // namespace korvane::test
