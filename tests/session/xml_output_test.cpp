// SPDX-License-Identifier: MIT
// Tests of XML output through the converter (include/lumoboot/script.h,
// src/session/xml_output.cpp).
#include <lumoboot.h>

#include "fake_exec.hpp"
#include "support/fd_capture.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using strings = std::vector<std::string>;

// Compared whole with the captured standard output, so one extra or missing byte fails a test.
const char *const banner = "******************************************\n"
                           "This may take time. Please be patient.\n"
                           "******************************************\n";
// The file's name has no place among these arguments: the converter gets the contents on standard
// input, which the tests check through stdin_seen.
const strings converter_argv{"/kova/bin/lumo", "-y", "/kova/etc/routing-sw/cli", "-Y", "3"};

// Each test starts with XML output selected and a plan armed that reads standard input; a test
// that needs another ending arms its own plan over it.
class PrintXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.ok());
        info_ = {};
        info_.output_format = LUMO_PINFO_OUTPUT_XML;
        fake_exec::plan p;
        p.read_stdin = true;
        fake_exec::arm(dir_, p);
    }
    void TearDown() override
    {
        fake_exec::disarm();
    }
    std::string saved(const std::string &name, const std::string &contents) const
    {
        const std::string path = dir_ + "/" + name;
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // Runs the conversion; returns what it printed on standard output.
    std::string convert(const char *file, int *rc = nullptr)
    {
        int r = -1;
        const std::string out = lumo::test::printed([&] { r = lumo_print_xml(file, &info_); });
        if (rc)
            *rc = r;
        return out;
    }

    // Must stay above dir_, whose initializer calls tmp_.path(): members are initialized in
    // declaration order.
    lumo::test::temp_dir tmp_{"print_xml"};
    std::string dir_ = tmp_.path();
    pinfo info_;
};

TEST_F(PrintXml, OtherOutputFormatsDoNothing)
{
    const std::string file = saved("out", "text\n");
    for (int format : {0, 1, 2, 4, 255}) {
        info_.output_format = static_cast<uint8_t>(format);
        EXPECT_EQ(convert(file.c_str()), "") << format;
    }
    EXPECT_EQ(lumo_print_xml(file.c_str(), nullptr), 0);
    // Checked once after all six calls, so a program started by any of them fails here.
    EXPECT_TRUE(fake_exec::programs().empty());
}

TEST_F(PrintXml, ConvertsExactlyTheNamedFile)
{
    // Names that a command interpreter would split, quote, chain or expand.
    // The decoy is what a split or globbed name would read instead; an
    // injected command would leave its file here, in the working folder.
    const auto old_cwd = std::filesystem::current_path();
    // The call gets absolute paths; the working folder matters only to a name that is misread. A
    // shell given the path ending in "/ < out" would redirect from the decoy "out" here.
    std::filesystem::current_path(dir_);
    saved("out", "decoy\n");
    const char *const names[] = {
        "out put.txt", "it's \"quoted\"", "a;touch pwned", "x|touch pwned", "$(touch pwned)`id`&", "out*", "-",
        " < out", "line\nbreak",
    };
    for (const char *name : names) {
        // The name is part of the contents, so matching standard input shows which file was read,
        // not merely that one was.
        const std::string contents = std::string("show output of ") + name + "\n";
        const std::string file = saved(name, contents);
        fake_exec::plan p;
        p.read_stdin = true;
        // Armed again for each name, since the check below expects one started program per pass,
        // not a running total.
        fake_exec::arm(dir_, p);
        int rc = -1;
        EXPECT_EQ(convert(file.c_str(), &rc), banner) << name;
        EXPECT_EQ(rc, 0);
        const auto started = fake_exec::programs();
        ASSERT_EQ(started.size(), 1u) << name;
        EXPECT_EQ(started[0].path, "/kova/bin/lumo");
        EXPECT_EQ(started[0].argv, converter_argv);
        EXPECT_EQ(fake_exec::stdin_seen(), contents) << name;
    }
    std::filesystem::current_path(old_cwd);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/pwned"));
}

TEST_F(PrintXml, ReturnsTheConvertersWaitStatus)
{
    const std::string file = saved("out", "x\n");
    fake_exec::plan p;
    p.how = fake_exec::ending::exit_code;
    p.value = 2;
    fake_exec::arm(dir_, p);
    int rc = -1;
    convert(file.c_str(), &rc);
    // rc is a raw wait status, not an exit code: on Linux an exit with 2 arrives as 512, so it has
    // to go through the macros.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);

    p.how = fake_exec::ending::cannot_start;
    fake_exec::arm(dir_, p);
    convert(file.c_str(), &rc);
    ASSERT_TRUE(WIFEXITED(rc));
    // 127 is the shell's customary code for a command that could not be run. p.value is still 2
    // from above, so the result cannot be mistaken for it.
    EXPECT_EQ(WEXITSTATUS(rc), 127);
}

TEST_F(PrintXml, UnreadableFileGivesEmptyInputAndAMessage)
{
    const std::string missing = dir_ + "/missing file";
    // Two different failures: the missing file cannot be opened, while a directory can be opened
    // for reading but its read fails.
    for (const std::string &file : {missing, dir_}) {
        fake_exec::plan p;
        p.read_stdin = true;
        fake_exec::arm(dir_, p);
        lumo::test::fd_capture captured_stderr(STDERR_FILENO);
        int rc = -1;
        EXPECT_EQ(convert(file.c_str(), &rc), banner);
        const std::string err = captured_stderr.finish();
        EXPECT_NE(err.find(file), std::string::npos) << err;
        // The failure shows only in the message: the converter still runs, on empty input, and its
        // success is what the caller gets.
        EXPECT_EQ(rc, 0);
        ASSERT_EQ(fake_exec::programs().size(), 1u);
        EXPECT_EQ(fake_exec::stdin_seen(), "");
    }
}

} // namespace
