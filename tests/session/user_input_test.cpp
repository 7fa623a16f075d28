// Tests of reading a line from the user (include/lumoboot/input.h, src/session/user_input.cpp).
#include <lumoboot.h>

#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

TEST(UserTimeoutValue, MinusOneMeansNoLimit)
{
    const int32_t cases[][2] = {{-1, 0}, {0, 0}, {30, 30}, {-2, -2}, {INT32_MAX, INT32_MAX}};
    for (const auto &c : cases)
        EXPECT_EQ(lumo_get_timeout_user_value(c[0]), c[1]) << c[0];
}

} // namespace
