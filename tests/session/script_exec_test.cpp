// SPDX-License-Identifier: MIT
// Tests of running command scripts (include/lumoboot/script.h, src/session/script_exec.cpp).
#include <lumoboot.h>
#include "support/alarm_storm.hpp"
#include "support/temp_dir.hpp"

#include "fake_exec.hpp"
#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using strings = std::vector<std::string>;

// Each test starts with its own folder and a fake armed with the default plan, a child that exits
// with 0. Tests that need another ending arm it again.
class ScriptExec : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.ok());
        arm({});
    }
    void TearDown() override
    {
        fake_exec::disarm();
    }
    // Arming again also deletes the record, so programs() then lists just what was started after
    // this call.
    void arm(const fake_exec::plan &p) const { fake_exec::arm(dir_, p); }
    std::string script(const char *name) const
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << "show version\n";
        return path;
    }

    // Must stay declared before dir_, which is initialised from it; members are built in the order
    // of declaration.
    lumo::test::temp_dir tmp_{"script_exec"};
    std::string dir_ = tmp_.path();
};

// Both paths lie under the prefixes that the fake execv catches; a path elsewhere would start a
// real program.
const char *const full_shell = "/kova/bin/lumo";
const char *const boot_shell = "/lc/kovaboot/bin/lumoboot";

// The mode picks the option (1 gives -nRc, 2 gives -nRf, 3 gives -nRr) and the shell type picks
// the program: 1 means the full shell, while the other values tried, 0, 2, 7 and -1, fall to the
// boot shell.
TEST_F(ScriptExec, ModeAndShellTypeChooseProgramAndArguments)
{
    struct {
        int mode, shell_type;
        const char *path, *name, *option;
    } const cases[] = {
        {1, 1, full_shell, "lumo", "-nRc"},     {2, 1, full_shell, "lumo", "-nRf"},
        {3, 1, full_shell, "lumo", "-nRr"},     {3, 7, boot_shell, "lumoboot", "-nRr"},
        {2, 2, boot_shell, "lumoboot", "-nRf"}, {1, 0, boot_shell, "lumoboot", "-nRc"},
        {2, -1, boot_shell, "lumoboot", "-nRf"},
    };
    // The text reaches the shell as one argument; nothing interprets it.
    const char *text = "conf t ; show 'run' | grep \"x\" $(id)\nend";
    for (const auto &c : cases) {
        arm({});
        EXPECT_EQ(lumo_system_internal(text, c.mode, c.shell_type), 0);
        const auto started = fake_exec::programs();
        // Stops the test here if nothing was recorded, because started[0] would then read past the
        // end of an empty vector.
        ASSERT_EQ(started.size(), 1u) << c.mode << "/" << c.shell_type;
        EXPECT_EQ(started[0].path, c.path);
        EXPECT_EQ(started[0].argv, (strings{c.name, c.option, text}));
    }
}

// Null text is tested before the mode: with the unknown mode 9 it still gives 1, whereas real text
// with an unknown mode gives -1.
TEST_F(ScriptExec, NullTextAndUnknownModeStartNothing)
{
    EXPECT_EQ(lumo_system_internal(nullptr, 2, 1), 1);
    EXPECT_EQ(lumo_system_internal(nullptr, 9, 1), 1);
    for (int mode : {0, 4, -1, 99})
        EXPECT_EQ(lumo_system_internal("x", mode, 1), -1) << mode;
    EXPECT_TRUE(fake_exec::programs().empty());
}

// The result is the raw status from waitpid, not an exit code, so callers must take it apart with
// the W macros. On Linux an exit with 1 arrives as 256.
TEST_F(ScriptExec, ReturnsTheWaitStatus)
{
    arm({fake_exec::ending::exit_code, 1});
    const int exited = lumo_system_internal("x", 1, 1);
    ASSERT_TRUE(WIFEXITED(exited));
    EXPECT_EQ(WEXITSTATUS(exited), 1);

    arm({fake_exec::ending::signal, SIGTERM});
    const int killed = lumo_system_internal("x", 1, 1);
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(WTERMSIG(killed), SIGTERM);

    // The fake execv returns -1 here as a failed real one would, so the 127 comes from the
    // library's own code in the child.
    arm({fake_exec::ending::cannot_start});
    const int missing = lumo_system_internal("x", 1, 1);
    ASSERT_TRUE(WIFEXITED(missing));
    EXPECT_EQ(WEXITSTATUS(missing), 127);
}

TEST_F(ScriptExec, WaitInterruptedBySignalsIsResumed)
{
    int status = 0;
    {
        lumo::test::alarm_storm storm; // waitpid fails with EINTR until it resumes
        ASSERT_TRUE(storm.armed());
        // The child sleeps for 0.3 s so that alarms arrive while the parent is waiting; the count
        // checked below proves that at least one did.
        arm({fake_exec::ending::sleep_then_exit, 5});
        status = lumo_system_internal("x", 1, 1);
        EXPECT_GT(lumo::test::alarm_storm::delivered(), 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST_F(ScriptExec, FailedWaitGivesMinusOne)
{
    // With SIGCHLD ignored the child is reaped at once and waitpid fails.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old {};
    // The old action is put back before the result is checked; left ignored, SIGCHLD would make
    // the waits of later tests fail too.
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &old), 0);
    const int rc = lumo_system_internal("x", 1, 1);
    sigaction(SIGCHLD, &old, nullptr);
    EXPECT_EQ(rc, -1);
}

// "before " has no newline and can still sit in the stdio buffer at the fork. The fake writes
// "child" straight to descriptor 1, so without a flush before the start the two would change
// places.
TEST_F(ScriptExec, BufferedOutputIsWrittenOnceAndFirst)
{
    fake_exec::plan p;
    p.say = "child\n";
    arm(p);
    EXPECT_EQ(lumo::test::printed([] {
                  std::printf("before ");
                  lumo_system_internal("x", 1, 1);
                  std::printf("after\n");
              }),
              "before child\nafter\n");
}

TEST_F(ScriptExec, ScriptFileWrappersRunTheBootShell)
{
    // The space and the semicolon would split the name if a command interpreter saw it; it must
    // arrive as one argument.
    const std::string file = script("run me; now.txt");
    for (auto run : {lumoboot_lc_execute_script_file, lumo_lc_execute_script_file}) {
        arm({});
        EXPECT_EQ(run(file.c_str()), 0);
        const auto started = fake_exec::programs();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].path, boot_shell);
        EXPECT_EQ(started[0].argv, (strings{"lumoboot", "-nRf", file}));

        // Unlike lumo_system_internal, the wrappers do not pass on the wait status: a nonzero
        // exit, a signal and a failed start all become -1.
        arm({fake_exec::ending::exit_code, 1});
        EXPECT_EQ(run(file.c_str()), -1);
        arm({fake_exec::ending::signal, SIGKILL});
        EXPECT_EQ(run(file.c_str()), -1);
        arm({fake_exec::ending::cannot_start});
        EXPECT_EQ(run(file.c_str()), -1);

        // Clears the record of the runs above, so the empty list below shows that a missing file
        // and a null name are refused before anything starts.
        arm({});
        EXPECT_EQ(run((dir_ + "/missing").c_str()), -1);
        EXPECT_EQ(run(nullptr), -1);
        EXPECT_TRUE(fake_exec::programs().empty());
    }
}

// Holds only while nothing that ran earlier in this process has left a value in these globals.
TEST(ScriptWords, ZeroAtLoad)
{
    EXPECT_EQ(g_run_script_exec, 0);
    EXPECT_EQ(sizeof g_run_script_filename, 128u);
    for (char c : g_run_script_filename)
        EXPECT_EQ(c, '\0');
}

} // namespace
