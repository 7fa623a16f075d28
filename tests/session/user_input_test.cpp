// SPDX-License-Identifier: MIT
// Tests of reading a line from the user (include/lumoboot/input.h, src/session/user_input.cpp).
#include <lumoboot.h>

#include "session/terminal_fixture.hpp"
#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Standard input comes from a pipe (or a pseudo-terminal) that the test feeds.
class UserInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_stdin_ = dup(0);
        ASSERT_GE(saved_stdin_, 0);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(dup2(fds[0], 0), 0);
        close(fds[0]);
        writer_ = fds[1];
        cmd_baby_mode_p = nullptr;
    }
    void TearDown() override
    {
        close_writer();
        dup2(saved_stdin_, 0);
        close(saved_stdin_);
        cmd_baby_mode_p = nullptr;
    }

    void feed(const std::string &text) const
    {
        ASSERT_EQ(write(writer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void close_writer()
    {
        if (writer_ >= 0)
            close(writer_);
        writer_ = -1;
    }
    // Runs the request on a destination of marked bytes; returns what it printed.
    std::string ask(const user_input_request &req, int *rc = nullptr)
    {
        std::memset(dest_, 0x55, sizeof dest_);
        int r = -1;
        const std::string out = lumo::test::printed([&] { r = lumo_user_input_get(&req, dest_); });
        if (rc)
            *rc = r;
        return out;
    }
    static user_input_request request(int32_t max_len, const char *default_str = "dflt", int32_t timeout = 10)
    {
        user_input_request r{};
        r.prompt = "> ";
        r.default_str = default_str;
        r.max_len = max_len;
        r.timeout = timeout;
        return r;
    }
    // The destination holds exactly `bytes`, then bytes the call never touched.
    void expect_dest(const std::string &bytes) const
    {
        EXPECT_EQ(std::string(dest_, bytes.size()), bytes);
        for (size_t i = bytes.size(); i < sizeof dest_; ++i)
            ASSERT_EQ(static_cast<unsigned char>(dest_[i]), 0x55) << "byte " << i;
    }
    std::string unread_input() const
    {
        const int flags = fcntl(0, F_GETFL);
        fcntl(0, F_SETFL, flags | O_NONBLOCK);
        char buf[256];
        const ssize_t n = read(0, buf, sizeof buf);
        fcntl(0, F_SETFL, flags);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }

    int saved_stdin_ = -1;
    int writer_ = -1;
    char dest_[300];
};

TEST_F(UserInput, LineLongerThanRoomIsRefusedAndAskedAgain)
{
    // Both lines arrive in one piece: the second must not wait for the time limit.
    feed("12345678\n1234567\n");
    int rc = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ask(request(8), &rc), "> Input string too long\n> ");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(rc, 0);
    expect_dest(std::string("1234567\0", 8));
}

TEST_F(UserInput, EmptyLineGivesTheDefaultPaddedWithZeros)
{
    feed("\n");
    EXPECT_EQ(ask(request(8, "abc")), "> ");
    expect_dest(std::string("abc\0\0\0\0\0", 8));

    // A default longer than the room is cut so that the text stays terminated.
    feed("\n");
    ask(request(4, "abcdefghij"));
    expect_dest(std::string("abc\0", 4));

    // No default at all counts as an empty one.
    feed("\n");
    ask(request(3, nullptr));
    expect_dest(std::string("\0\0\0", 3));
}

TEST_F(UserInput, LengthLimitOf256)
{
    const std::string longest(255, 'x');
    feed(longest + "\n");
    int rc = -1;
    ask(request(256), &rc);
    EXPECT_EQ(rc, 0);
    expect_dest(longest + std::string(1, '\0'));

    feed("unread\n");
    user_input_request too_big = request(257);
    EXPECT_EQ(ask(too_big, &rc), "");
    EXPECT_EQ(rc, LUMO_USER_INPUT_ERR_MAX_LEN);
    EXPECT_EQ(rc, 0x40540001);
    too_big.debug = 1;
    EXPECT_EQ(ask(too_big, &rc), "Max length too high\n");
    EXPECT_EQ(rc, 0x40540001);
    expect_dest("");
    EXPECT_EQ(unread_input(), "unread\n");
}

std::vector<std::string> seen_lines;
int yes_only(const char *line)
{
    seen_lines.emplace_back(line);
    return std::strcmp(line, "yes") == 0 ? 1 : 2;
}
int anything_but_empty(const char *line)
{
    seen_lines.emplace_back(line);
    return *line ? 1 : 0;
}

TEST_F(UserInput, ValidatorMustAnswerOne)
{
    seen_lines.clear();
    feed("maybe\nyes\n");
    user_input_request req = request(8);
    req.validate = yes_only;
    EXPECT_EQ(ask(req), "> > ");
    EXPECT_EQ(seen_lines, (std::vector<std::string>{"maybe", "yes"}));
    expect_dest(std::string("yes\0\0\0\0\0", 8));

    // The validator sees the empty line before the default is applied.
    seen_lines.clear();
    feed("\nno\n");
    req.validate = anything_but_empty;
    EXPECT_EQ(ask(req), "> > ");
    EXPECT_EQ(seen_lines, (std::vector<std::string>{"", "no"}));
    expect_dest(std::string("no\0\0\0\0\0\0", 8));
}

TEST_F(UserInput, OffSwitchReturnsAtOnce)
{
    int32_t off = 0;
    cmd_baby_mode_p = &off;
    feed("typed\n");
    int rc = -1;
    EXPECT_EQ(ask(request(8), &rc), "");
    EXPECT_EQ(rc, 0);
    expect_dest("");
    EXPECT_EQ(unread_input(), "typed\n");

    int32_t on = 5;
    cmd_baby_mode_p = &on;
    feed("typed\n");
    EXPECT_EQ(ask(request(8)), "> ");
    expect_dest(std::string("typed\0\0\0", 8));
}

TEST_F(UserInput, EndOfInputEndsWithTheDefault)
{
    close_writer();
    int rc = -1;
    EXPECT_EQ(ask(request(8, "abc"), &rc), "> ");
    EXPECT_EQ(rc, 0);
    expect_dest(std::string("abc\0\0\0\0\0", 8));
}

TEST_F(UserInput, EndOfInputAfterARefusedLineEndsWithTheDefault)
{
    feed("far too long\n");
    close_writer();
    user_input_request req = request(8, "abc", 0); // no time limit: must still end
    req.validate = yes_only;
    EXPECT_EQ(ask(req), "> Input string too long\n> ");
    expect_dest(std::string("abc\0\0\0\0\0", 8));
}

TEST_F(UserInput, LastLineWithoutNewlineCounts)
{
    feed("abc");
    close_writer();
    ask(request(8));
    expect_dest(std::string("abc\0\0\0\0\0", 8));
}

TEST_F(UserInput, TimeLimitEndsWithTheDefault)
{
    int rc = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ask(request(8, "abc", 1), &rc), "> ");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_EQ(rc, 0);
    expect_dest(std::string("abc\0\0\0\0\0", 8));
}

TEST_F(UserInput, TimeLimitCoversTheWholeCall)
{
    // A refused line at 1.8 s of a 2 s limit: the second wait gets only what is
    // left, so the call ends near 2 s (a fresh limit would end it past 3.8 s).
    // The bound leaves a loaded machine 1.5 s of slack.
    std::thread late([this] {
        std::this_thread::sleep_for(1800ms);
        feed("refused!\n");
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string out = ask(request(8, "abc", 2));
    const auto took = std::chrono::steady_clock::now() - start;
    late.join();
    EXPECT_EQ(out, "> Input string too long\n> ");
    EXPECT_GE(took, 1900ms);
    EXPECT_LT(took, 3500ms);
    expect_dest(std::string("abc\0\0\0\0\0", 8));
}

TEST_F(UserInput, TimeLimitCoversALineStillArriving)
{
    feed("ab"); // the rest never comes
    ask(request(8, "abc", 1));
    expect_dest(std::string("abc\0\0\0\0\0", 8));
}

TEST_F(UserInput, DebugTrace)
{
    user_input_request req = request(8);
    req.prompt = "P:";
    req.debug = 1;
    feed("abc\n");
    EXPECT_EQ(ask(req), "P:Select returned with status 1\nInput:abc:\ngetline return value = 4\n");

    req.timeout = 1;
    EXPECT_EQ(ask(req), "P:Select returned with status 0\n");

    close_writer();
    EXPECT_EQ(ask(req), "P:Select returned with status 1\ngetline return value = -1\n");
}

TEST_F(UserInput, ReadsFromAPseudoTerminal)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(dup2(slave, 0), 0);
    close(slave);

    ASSERT_EQ(write(master, "hello\n", 6), 6);
    ask(request(8));
    expect_dest(std::string("hello\0\0\0", 8));
    close(master);
}

// Input that never stops: the call must still end once its time is up, with
// the default, having refused each whole too-long line once. The call runs in
// a child that is ended if it does not return, so a fault fails the test
// instead of hanging it.
struct endless_case {
    const char *name;
    std::string chunk;  // written again and again
    bool pause;         // a short rest between chunks, to keep the output small
    int32_t timeout;
    bool validated;     // only "yes" is accepted
};

// What the child found, as its exit status.
enum endless_verdict { endless_ok = 0, endless_bad_rc = 1, endless_bad_dest = 2, endless_bad_output = 3,
                       endless_setup = 4 };

int run_endless(const endless_case &c)
{
    std::signal(SIGPIPE, SIG_IGN);
    int in[2];
    const int out = memfd_create("prompt-output", 0);
    if (pipe(in) != 0 || out < 0 || dup2(in[0], 0) != 0 || dup2(out, 1) != 1)
        return endless_setup;
    close(in[0]);
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        while (!stop && write(in[1], c.chunk.data(), c.chunk.size()) > 0)
            if (c.pause)
                std::this_thread::sleep_for(1ms);
    });
    user_input_request req{};
    req.prompt = "> ";
    req.default_str = "dflt";
    req.max_len = 8;
    req.timeout = c.timeout;
    if (c.validated)
        req.validate = [](const char *line) { return std::strcmp(line, "yes") == 0 ? 1 : 0; };
    char dest[8];
    const int rc = lumo_user_input_get(&req, dest);
    std::fflush(stdout);
    stop = true;
    close(0); // unblocks the feeder
    feeder.join();
    close(in[1]);

    if (rc != 0)
        return endless_bad_rc;
    if (std::memcmp(dest, "dflt\0\0\0\0", 8) != 0)
        return endless_bad_dest;
    std::string printed;
    char buf[65536];
    ssize_t n;
    lseek(out, 0, SEEK_SET);
    while ((n = read(out, buf, sizeof buf)) > 0)
        printed.append(buf, static_cast<size_t>(n));
    // The prompt, then for each refused line the prompt again, after one
    // "Input string too long" when the line was too long.
    const std::string too_long = "Input string too long\n";
    std::string_view rest = printed;
    while (rest.starts_with("> ")) {
        rest.remove_prefix(2);
        if (rest.empty())
            break;
        if (rest.starts_with(too_long) == c.validated)
            return endless_bad_output;
        if (!c.validated)
            rest.remove_prefix(too_long.size());
    }
    if (!rest.empty())
        return endless_bad_output;
    return endless_ok;
}

TEST(UserInputEndless, TimeLimitEndsTheCallWhateverKeepsArriving)
{
    const endless_case cases[] = {
        {"zero bytes, no newline ever", std::string(65536, '\0'), false, 2, false},
        {"lines longer than accepted", std::string(5000, 'x') + "\n", true, 1, false},
        {"short lines the validator refuses", "maybe\n", true, 1, true},
    };
    for (const endless_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::fflush(stdout); // nothing of the test's own output in the child's
        // Ended after 20 s: far beyond any limit above, and only a hung call takes it.
        const int status = lumo::test::in_child([&] { return run_endless(c); }, 20);
        ASSERT_TRUE(WIFEXITED(status)) << "the call did not return (status " << status << ")";
        EXPECT_EQ(WEXITSTATUS(status), endless_ok);
    }
}

// Ways standard input can be connected; each must leave the bytes after the
// accepted line for whoever reads descriptor 0 next.
enum class input_kind { pipe, regular_file, socket, canonical_terminal, raw_terminal };

class UserInputFrom : public UserInput {
protected:
    // Connects `input` to descriptor 0 as `kind`; the writer side (if any)
    // stays open until the test ends.
    void connect(input_kind kind, const std::string &input)
    {
        int fds[2] = {-1, -1};
        switch (kind) {
        case input_kind::pipe:
            ASSERT_EQ(pipe(fds), 0);
            break;
        case input_kind::socket:
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
            break;
        case input_kind::regular_file: {
            const int file = memfd_create("prompt-input", 0);
            ASSERT_GE(file, 0);
            ASSERT_EQ(write(file, input.data(), input.size()), static_cast<ssize_t>(input.size()));
            ASSERT_EQ(lseek(file, 0, SEEK_SET), 0);
            ASSERT_EQ(dup2(file, 0), 0);
            close(file);
            return;
        }
        case input_kind::canonical_terminal:
        case input_kind::raw_terminal: {
            terminal_ = std::make_unique<lumo::test::pseudo_terminal>();
            ASSERT_TRUE(terminal_->ok());
            termios t{};
            ASSERT_EQ(tcgetattr(terminal_->slave_fd(), &t), 0);
            if (kind == input_kind::canonical_terminal)
                t.c_lflag |= ICANON;
            t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ASSERT_EQ(tcsetattr(terminal_->slave_fd(), TCSANOW, &t), 0);
            ASSERT_EQ(dup2(terminal_->slave_fd(), 0), 0);
            fds[1] = terminal_->master_fd();
            ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
            return;
        }
        }
        ASSERT_EQ(dup2(fds[0], 0), 0);
        close(fds[0]);
        close_writer();
        writer_ = fds[1];
        // More than a pipe holds: written while the call reads.
        feeder_ = std::thread([this, input] { feed(input); });
    }
    void TearDown() override
    {
        if (feeder_.joinable())
            feeder_.join();
        UserInput::TearDown();
        terminal_.reset();
    }

    std::thread feeder_;
    std::unique_ptr<lumo::test::pseudo_terminal> terminal_;
};

TEST_F(UserInputFrom, EveryKindOfInputLeavesTheNextLineUnread)
{
    const struct {
        const char *name;
        input_kind kind;
        size_t long_line; // a terminal's line discipline holds 4095 characters
    } cases[] = {
        {"pipe", input_kind::pipe, 1 << 20},
        {"regular file", input_kind::regular_file, 1 << 20},
        {"socket", input_kind::socket, 1 << 20},
        {"canonical terminal", input_kind::canonical_terminal, 3000},
        {"raw terminal", input_kind::raw_terminal, 3000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        connect(c.kind, std::string(c.long_line, 'x') + "\nabc\nrest\n");
        // One message for the whole long line, however many reads it takes.
        EXPECT_EQ(ask(request(8)), "> Input string too long\n> ");
        expect_dest(std::string("abc\0\0\0\0\0", 8));
        if (feeder_.joinable())
            feeder_.join();
        EXPECT_EQ(unread_input(), "rest\n");
        TearDown();
        SetUp();
    }
}

TEST(UserTimeoutValue, MinusOneMeansNoLimit)
{
    const int32_t cases[][2] = {{-1, 0}, {0, 0}, {30, 30}, {-2, -2}, {INT32_MAX, INT32_MAX}};
    for (const auto &c : cases)
        EXPECT_EQ(lumo_get_timeout_user_value(c[0]), c[1]) << c[0];
}

} // namespace
