// SPDX-License-Identifier: MIT
// lumosh on a real pseudo-terminal: TAB completion, '?' help, Ctrl-C, the
// prompts of the modes and the caret under the prompt; and notices written
// to a terminal that the test owns.
#include "tools/lumosh/lumosh_run.hpp"
#include "support/text_cat.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <cstring>

namespace {

using namespace std::chrono_literals;

// The controlling side of a pseudo-terminal.
class pty_master {
public:
    pty_master()
    {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ >= 0 && (grantpt(fd_) != 0 || unlockpt(fd_) != 0)) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~pty_master()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    pty_master(const pty_master &) = delete;
    pty_master &operator=(const pty_master &) = delete;
    int fd() const { return fd_; }
    std::string slave_path() const { return fd_ >= 0 ? ptsname(fd_) : ""; }

    void send(const std::string &keys) const { ASSERT_EQ(write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

    // Reads until `wanted` has appeared in what was read since the last
    // call, or the time is up; returns what was read.
    std::string read_until(const std::string &wanted, std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string got;
        while (got.find(wanted) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buf[4096];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int fd_ = -1;
};

bool line_editing_built_in(const lumo::test::temp_dir &dir)
{
    return lumosh::test::run_lumosh(dir, {"--version"}, "").output.find("line editing: built in") != std::string::npos;
}

// lumosh on the example tree with `args`, served by modules it starts in
// `dir`, the pseudo-terminal its controlling terminal and its standard
// streams; the process id.
pid_t start_on_terminal(const pty_master &pty, const lumo::test::temp_dir &dir, const std::vector<std::string> &args,
                        const std::vector<std::pair<std::string, std::string>> &env = {})
{
    const std::string slave = pty.slave_path();
    std::vector<std::string> all{"--serve", "--tree", lumosh::test::example_image(), "--user", "tester"};
    all.insert(all.end(), args.begin(), args.end());
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int s = open(slave.c_str(), O_RDWR); // becomes the controlling terminal
        if (s < 0)
            _exit(126);
        ioctl(s, TIOCSCTTY, 0);
        dup2(s, 0);
        dup2(s, 1);
        dup2(s, 2);
        setenv("TERM", "vt100", 1);
        setenv("LUMOSH_NOTIFY_TTYS", "lumosh-test-no-terminal", 1);
        setenv("LUMOSH_LUMOD", lumosh::test::lumod_command().c_str(), 1);
        setenv("TMPDIR", dir.path().c_str(), 1);
        for (const auto &[name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        lumo::test::exec_command_line(LUMOSH_PATH, all);
    }
    return pid;
}

// Ends the session with "exit" and waits for it; a failure when it does not end.
void end_session(pty_master &pty, pid_t pid)
{
    pty.send("exit\r");
    int wstatus = 0;
    for (int i = 0; i < 200 && waitpid(pid, &wstatus, WNOHANG) == 0; ++i)
        pty.read_until("\x01", 100ms); // keep the terminal drained
    if (!WIFEXITED(wstatus)) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        FAIL() << "lumosh did not end after exit";
    }
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

TEST(LumoshTerminal, CompletesHelpsAndAbandonsLines)
{
    lumo::test::temp_dir dir;
    if (!line_editing_built_in(dir))
        GTEST_SKIP() << "this build of lumosh has no line editing (libedit was not found for the target)";
    pty_master pty;
    ASSERT_GE(pty.fd(), 0) << "no pseudo-terminal: " << std::strerror(errno);
    const pid_t pid = start_on_terminal(pty, dir, {});
    ASSERT_GT(pid, 0);

    EXPECT_NE(pty.read_until("switch# ").find("switch# "), std::string::npos);
    pty.send("sh\t");
    EXPECT_NE(pty.read_until("ow ").find("ow "), std::string::npos) << "TAB completes show";
    pty.send("vs?");
    const std::string help = pty.read_until("switch# show vs");
    EXPECT_NE(help.find("  vsan  Show VSAN information"), std::string::npos) << help;
    pty.send("an ?");
    const std::string more = pty.read_until("switch# show vsan ");
    EXPECT_NE(more.find("  <1-4094>   VSAN number or range"), std::string::npos) << more;
    EXPECT_NE(more.find("  <cr>"), std::string::npos) << more;
    pty.send("\x03"); // Ctrl-C: the line is dropped, the shell stays
    EXPECT_NE(pty.read_until("switch# ").find("switch# "), std::string::npos);
    pty.send("show vsan permitted\r");
    const std::string served = pty.read_until("switch# ");
    EXPECT_NE(served.find("Permitted vsans: 0-4095"), std::string::npos) << served;
    EXPECT_EQ(served.find("show vsan 1"), std::string::npos) << "the abandoned line was not run: " << served;
    pty.send("show bogus\r");
    const std::string caret = pty.read_until("switch# ");
    // The caret stands under the word, past the prompt.
    EXPECT_NE(caret.find(lumo::test::cat("\n", std::string(8 + 5, ' '), "^\r\n% Invalid input detected at '^' marker.")),
              std::string::npos)
        << caret;
    pty.send("conf t\r");
    EXPECT_NE(pty.read_until("switch(config)# ").find("switch(config)# "), std::string::npos);
    pty.send("exit\r");
    EXPECT_NE(pty.read_until("switch# ").find("switch# "), std::string::npos);
    end_session(pty, pid);
}

TEST(LumoshTerminal, CtrlCStopsARunningCommand)
{
    lumo::test::temp_dir dir;
    if (!line_editing_built_in(dir))
        GTEST_SKIP() << "this build of lumosh has no line editing (libedit was not found for the target)";
    pty_master pty;
    ASSERT_GE(pty.fd(), 0) << "no pseudo-terminal: " << std::strerror(errno);
    // A module that takes a minute, past the shell's ten seconds.
    const pid_t pid = start_on_terminal(pty, dir, {}, {{"LUMOD_TEST_FAULT", "show_clock:sleep=60000"}});
    ASSERT_GT(pid, 0);
    EXPECT_NE(pty.read_until("switch# ").find("switch# "), std::string::npos);
    pty.send("show clock\r");
    pty.read_until("\x01", 500ms);
    pty.send("\x03");
    const std::string stopped = pty.read_until("switch# ", 4s);
    EXPECT_NE(stopped.find("% Interrupted\r\nswitch# "), std::string::npos) << stopped;
    pty.send("show vsan permitted\r");
    const std::string next = pty.read_until("switch# ");
    EXPECT_NE(next.find("Permitted vsans: 0-4095"), std::string::npos) << next;
    end_session(pty, pid);
}

TEST(LumoshTerminal, CtrlCCancelsAConfirmation)
{
    lumo::test::temp_dir dir;
    if (!line_editing_built_in(dir))
        GTEST_SKIP() << "this build of lumosh has no line editing (libedit was not found for the target)";
    pty_master pty;
    ASSERT_GE(pty.fd(), 0) << "no pseudo-terminal: " << std::strerror(errno);
    const pid_t pid = start_on_terminal(pty, dir, {"--config", lumosh::test::examples_dir() + "/running.cfg"});
    ASSERT_GT(pid, 0);
    EXPECT_NE(pty.read_until("switch# ").find("switch# "), std::string::npos);
    pty.send("write erase\r");
    EXPECT_NE(pty.read_until("[no] ").find("Continue? (yes/no) [no] "), std::string::npos);
    pty.send("ye\x03");
    const std::string cancelled = pty.read_until("switch# ", 5s);
    EXPECT_NE(cancelled.find("Erase cancelled\r\nswitch# "), std::string::npos) << cancelled;
    pty.send("show running-config | count\r");
    EXPECT_NE(pty.read_until("switch# ").find("31\r\n"), std::string::npos) << "the configuration stays";
    end_session(pty, pid);
}

TEST(LumoshTerminal, NoticeReachesEveryListedTerminal)
{
    lumo::test::temp_dir dir;
    pty_master pty;
    ASSERT_GE(pty.fd(), 0) << "no pseudo-terminal: " << std::strerror(errno);
    // Output processing would turn the notice's bytes into others.
    termios t{};
    const int slave_fd = open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_fd, 0);
    tcgetattr(slave_fd, &t);
    cfmakeraw(&t);
    tcsetattr(slave_fd, TCSANOW, &t);
    const std::string name = pty.slave_path().substr(std::strlen("/dev/"));
    const auto r = lumosh::test::run_lumosh(dir, {"--tree", lumosh::test::example_image(), "--user",
                                                 "tester", "-c", "send the switch restarts at noon"},
                                           "", {{"LUMOSH_NOTIFY_TTYS", name + ",lumosh-test-no-terminal"}});
    EXPECT_EQ(r.output, "Notice sent to 1 of 2 terminal sessions\n");
    EXPECT_EQ(r.status, 0);
    const std::string seen = pty.read_until("noon\r\n", 5s);
    EXPECT_EQ(seen, "\r\n*** Notice from tester: the switch restarts at noon\r\n");
    close(slave_fd);
}

} // namespace
