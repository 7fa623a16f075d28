// SPDX-License-Identifier: MIT
// The prompt keeps a line only as far as it can be accepted, in memory of
// its own: it asks for no allocation at all, whatever arrives.
#include "alloc/sweep.hpp"
#include "support/fd_capture.hpp"

#include <lumoboot.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

using lumo::test::AllocSweep;
using lumo::test::armed_window;
using lumo::test::sweep;

namespace {

// Standard input from a pipe holding `input`, its end already written.
class stdin_from {
public:
    explicit stdin_from(const std::string &input)
    {
        saved_ = dup(0);
        int fds[2];
        if (saved_ < 0 || pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe for standard input";
            return;
        }
        EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        close(fds[1]);
        dup2(fds[0], 0);
        close(fds[0]);
    }
    ~stdin_from()
    {
        if (saved_ >= 0) {
            dup2(saved_, 0);
            close(saved_);
        }
    }
    stdin_from(const stdin_from &) = delete;
    stdin_from &operator=(const stdin_from &) = delete;

private:
    int saved_ = -1;
};

TEST_F(AllocSweep, PromptAllocatesNothingHoweverLongTheLine)
{
    // A line far longer than any request accepts, then one that fits: memory
    // must not follow the length of what arrives.
    const std::string too_long(60000, 'a'); // with the answer, within a pipe's capacity
    user_input_request request{};
    request.prompt = "> ";
    request.default_str = "dflt";
    request.max_len = LUMO_USER_INPUT_MAX_LEN;
    request.timeout = 10;
    cmd_baby_mode_p = nullptr;

    const std::string answer(LUMO_USER_INPUT_MAX_LEN - 1, 'b');
    const unsigned long total = sweep([&](armed_window &armed, unsigned long) {
        char dest[LUMO_USER_INPUT_MAX_LEN];
        std::memset(dest, 0x55, sizeof dest);
        const stdin_from input(too_long + "\n" + answer + "\n");
        lumo::test::fd_capture captured(STDOUT_FILENO);
        const int rc = armed([&] { return lumo_user_input_get(&request, dest); });
        std::fflush(stdout);
        const std::string printed = captured.finish();

        EXPECT_EQ(rc, 0);
        EXPECT_EQ(printed, "> Input string too long\n> ");
        EXPECT_EQ(std::string(dest), answer);
    });
    EXPECT_EQ(total, 0u);
}

} // namespace
