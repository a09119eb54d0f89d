#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.hpp"

namespace korvane::test {

/// The command as the unprivileged user 65534 runs it (as root, through setpriv), for whom
/// mode-000 files are unreadable. Where the built command lies in a folder that user cannot
/// enter (a checkout in a mode-700 home), a copy of it and of its libraries is run from a folder
/// the user can reach, and removed again.
class OtherUser {
public:
    /// Opens `workDir` to every user and finds a command the other user can run there.
    explicit OtherUser(const std::filesystem::path& workDir);
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    /// Why the command cannot run as the other user here; empty when it can.
    const std::string& whyNot() const { return mWhyNot; }
    /// Shell text before the command (see RunOptions::shellPrefix).
    const std::string& shellPrefix() const { return mPrefix; }
    /// The command to run (see RunOptions::binary).
    const std::string& binary() const { return mBinary; }

private:
    std::unique_ptr<TempDir> mCopy;
    std::string mWhyNot;
    std::string mPrefix;
    std::string mBinary;
};

}  // namespace korvane::test
