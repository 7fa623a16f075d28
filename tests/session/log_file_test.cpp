// SPDX-License-Identifier: MIT
// Tests of the shell's log file (include/lumoboot/debug.h, src/session/log_file.cpp).
#include "session/terminal_fixture.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <lumoboot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using lumo::test::read_file;

namespace {

TEST(LogFile, AppendsMessagesUnchanged)
{
    lumo::test::temp_dir dir;
    ASSERT_TRUE(dir.ok());
    const std::string log = dir / "cli.log";

    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "first"), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "second\n"), 0);
    // The percent signs would be altered if the message were ever used as a format string.
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "100% %s%n%d"), 0);
    // Empty and null messages count as success and add nothing to the file.
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), ""), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), nullptr), 0);
    EXPECT_EQ(read_file(log), "firstsecond\n100% %s%n%d");
}

TEST(LogFile, KeepsWhatTheFileHeld)
{
    lumo::test::temp_dir dir;
    ASSERT_TRUE(dir.ok());
    const std::string log = dir / "cli.log";
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the library appends.
        std::ofstream(log) << "earlier\n";
    }
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "later"), 0);
    EXPECT_EQ(read_file(log), "earlier\nlater");
}

// A log that cannot be opened still gives 0, so the result does not tell whether anything was
// written; comparing the listings shows that no file or folder was created on the way.
TEST(LogFile, UnopenableFileIsSkippedSilently)
{
    lumo::test::temp_dir dir;
    ASSERT_TRUE(dir.ok());
    const auto before = dir.listing();
    EXPECT_EQ(lumo_log_mesg_to_file((dir / "missing/cli.log").c_str(), "x"), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(dir.path().c_str(), "x"), 0); // a folder
    EXPECT_EQ(lumo_log_mesg_to_file(nullptr, "x"), 0);
    EXPECT_EQ(dir.listing(), before);
}

TEST(LogFile, ClearRemovesTheFile)
{
    lumo::test::temp_dir dir;
    ASSERT_TRUE(dir.ok());
    const std::string log = dir / "cli.log";
    lumo_log_mesg_to_file(log.c_str(), "x");
    EXPECT_EQ(lumo_log_file_clear(log.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(log));
    // The file is already gone here, so a second clear reports -1, as a null name does.
    EXPECT_EQ(lumo_log_file_clear(log.c_str()), -1);
    EXPECT_EQ(lumo_log_file_clear(nullptr), -1);

    // Clearing an old log and logging again starts a fresh file.
    lumo_log_mesg_to_file(log.c_str(), "new");
    // Had the clear left the old file in place, this would read "xnew".
    EXPECT_EQ(read_file(log), "new");
}

} // namespace
