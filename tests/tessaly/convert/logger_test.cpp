/*
 * Exercises the log writer and the stored requestor text. A Logger derives its log path from a
 * target file, and create() has to come before addMessage() and close().
 */
#include "tessaly/logger.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/golden.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/requestor.hpp"

namespace tessaly {
namespace {

TEST(Logger, LogLiesBesideTheGivenFile) {
    // Backslash and slash both end the directory part; a bare file name leaves the log name
    // without one.
    EXPECT_EQ(Logger("C:\\out\\chip.per").getOutputLogFilePath(), "C:\\out\\svdlog.log");
    EXPECT_EQ(Logger("/x/y/chip.per").getOutputLogFilePath(), "/x/y/svdlog.log");
    EXPECT_EQ(Logger("chip.per").getOutputLogFilePath(), "svdlog.log");
}

TEST(Logger, WritesHeaderAndLinesReplacingAnOldLog) {
    korvane::test::TempDir dir;
    const std::string target = (dir.path() / "chip.per").string();
    {
        // The first log is closed and its Logger destroyed before the second create(), whose file
        // must hold no "stale" line.
        Logger old(target);
        old.create();
        old.addMessage("stale");
        old.close();
    }
    Logger logger(target);
    logger.create();
    logger.addMessage("done");
    logger.close();
    EXPECT_EQ(korvane::test::ReadFile(dir.path() / "svdlog.log"), "SVD Version 1.7.2\n\ndone\n");
}

TEST(Logger, FailsBeforeCreateAndOnAnUncreatablePath) {
    Logger logger("/no/such/dir/chip.per");
    // Use before create() is a logic_error, whereas the missing directory shows up as a
    // runtime_error from create() itself.
    EXPECT_THROW(logger.addMessage("x"), std::logic_error);
    EXPECT_THROW(logger.close(), std::logic_error);
    EXPECT_THROW(logger.create(), std::runtime_error);
}

TEST(Requestor, StoresTrimmedText) {
    Requestor::default_requestor("  host  ");
    EXPECT_EQ(Requestor::default_requestor(), "host");
}

}  // namespace
}  // namespace tessaly
