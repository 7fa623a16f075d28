// Tests of the shell's log file (include/lumoboot/debug.h, src/session/log_file.cpp).
#include "session/terminal_fixture.hpp"

#include <lumoboot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFile, AppendsMessagesUnchanged)
{
    lumo_test::scratch_dir dir;
    ASSERT_TRUE(dir.ok());
    const std::string log = dir / "cli.log";

    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "first"), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "second\n"), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "100% %s%n%d"), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), ""), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), nullptr), 0);
    EXPECT_EQ(file_text(log), "firstsecond\n100% %s%n%d");
}

TEST(LogFile, KeepsWhatTheFileHeld)
{
    lumo_test::scratch_dir dir;
    ASSERT_TRUE(dir.ok());
    const std::string log = dir / "cli.log";
    {
        std::ofstream(log) << "earlier\n";
    }
    EXPECT_EQ(lumo_log_mesg_to_file(log.c_str(), "later"), 0);
    EXPECT_EQ(file_text(log), "earlier\nlater");
}

TEST(LogFile, UnopenableFileIsSkippedSilently)
{
    lumo_test::scratch_dir dir;
    ASSERT_TRUE(dir.ok());
    const auto before = dir.listing();
    EXPECT_EQ(lumo_log_mesg_to_file((dir / "missing/cli.log").c_str(), "x"), 0);
    EXPECT_EQ(lumo_log_mesg_to_file(dir.path().c_str(), "x"), 0); // a folder
    EXPECT_EQ(lumo_log_mesg_to_file(nullptr, "x"), 0);
    EXPECT_EQ(dir.listing(), before);
}

TEST(LogFile, ClearRemovesTheFile)
{
    lumo_test::scratch_dir dir;
    ASSERT_TRUE(dir.ok());
    const std::string log = dir / "cli.log";
    lumo_log_mesg_to_file(log.c_str(), "x");
    EXPECT_EQ(lumo_log_file_clear(log.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(lumo_log_file_clear(log.c_str()), -1);
    EXPECT_EQ(lumo_log_file_clear(nullptr), -1);

    // Clearing an old log and logging again starts a fresh file.
    lumo_log_mesg_to_file(log.c_str(), "new");
    EXPECT_EQ(file_text(log), "new");
}

} // namespace
