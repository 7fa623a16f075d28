// SPDX-License-Identifier: MIT
// Tests of the program-runner stand-in (platform/runner/).
#include "runner.h"
#include "support/alarm_storm.hpp"
#include "support/emulator.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"
#include "support/valgrind.hpp"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class RunProgramWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.ok());
    }

    std::string file(const char *name) const { return dir_ + "/" + name; }
    static std::string contents(const std::string &path) { return lumo::test::read_file(path); }

    lumo::test::temp_dir tmp_{"runner"};
    std::string dir_ = tmp_.path();
};

TEST_F(RunProgramWait, ArgumentZeroIsThePathAndArgumentsArriveUnchanged)
{
    // cp copies its own command line, so the copy shows argv exactly.
    const std::string out = file("cmdline");
    ASSERT_EQ(run_program_wait("/bin/cp", "/proc/self/cmdline", out.c_str(), nullptr), 0);
    EXPECT_EQ(contents(out), std::string("/bin/cp\0/proc/self/cmdline\0", 27) + out + std::string(1, '\0'));

    // Blanks, quotes, separators, expansions and empty texts are plain data.
    const std::string listed = file("args");
    ASSERT_EQ(run_program_wait("/bin/sh", "-c", "printf '[%s]\\n' \"$@\" > \"$0\"", listed.c_str(), "a b",
                               "it's \"quoted\"", "x;y|z&", "$HOME `id`", "", "*", nullptr),
              0);
    EXPECT_EQ(contents(listed), "[a b]\n[it's \"quoted\"]\n[x;y|z&]\n[$HOME `id`]\n[]\n[*]\n");
}

TEST_F(RunProgramWait, ReturnsTheWaitStatus)
{
    EXPECT_EQ(run_program_wait("/bin/true", nullptr), 0);

    const int exited = run_program_wait("/bin/sh", "-c", "exit 3", nullptr);
    ASSERT_TRUE(WIFEXITED(exited));
    EXPECT_EQ(WEXITSTATUS(exited), 3);

    const int killed = run_program_wait("/bin/sh", "-c", "kill -TERM $$", nullptr);
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(WTERMSIG(killed), SIGTERM);
}

TEST_F(RunProgramWait, ProgramThatCannotStartGivesMinusOne)
{
    EXPECT_EQ(run_program_wait(nullptr, nullptr), -1);
    // posix_spawn hears of a failed start from a child that shares its memory
    // until the exec; valgrind and qemu-user run that child as a plain fork, so
    // the failure can only show as the child's exit status 127.
    if (lumo::test::under_valgrind())
        GTEST_SKIP() << "valgrind cannot run posix_spawn's shared-memory child";
    if (lumo::test::under_emulator())
        GTEST_SKIP() << "qemu-user runs the vfork child of posix_spawn as a forked process, so a failed "
                        "exec reaches the caller as exit status 127 instead of an error";
    errno = 0;
    EXPECT_EQ(run_program_wait(file("missing").c_str(), "x", nullptr), -1);
    EXPECT_EQ(errno, ENOENT);

    // The search path is not consulted for a bare name.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    EXPECT_EQ(run_program_wait("true", nullptr), -1);

    const std::string plain = file("not-executable");
    std::ofstream(plain) << "exit 0\n";
    EXPECT_EQ(run_program_wait(plain.c_str(), nullptr), -1);
}

TEST_F(RunProgramWait, WaitInterruptedBySignalsIsResumed)
{
    int status = 0;
    {
        lumo::test::alarm_storm storm; // waitpid fails with EINTR until it resumes
        ASSERT_TRUE(storm.armed());
        status = run_program_wait("/bin/sh", "-c", "sleep 0.3; exit 4", nullptr);
        EXPECT_GT(lumo::test::alarm_storm::delivered(), 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
}

} // namespace
