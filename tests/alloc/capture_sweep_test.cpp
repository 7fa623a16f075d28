// SPDX-License-Identifier: MIT
// The capture buffer when its resize (or the work area of a long text) cannot
// be had: the call answers -1 and the buffer, its text and its length stay as
// they were.
#include "alloc/sweep.hpp"

#include <lumoboot.h>

#include <cstdlib>
#include <string>

using lumo::test::AllocSweep;
using lumo::test::armed_window;
using lumo::test::sweep;

namespace {

std::string captured()
{
    const char *buf = lumo_get_buf();
    return buf ? std::string(buf, static_cast<std::size_t>(lumo_get_buf_len())) : std::string();
}

struct capture_case {
    const char *name;
    std::string before; // captured first; empty leaves the buffer unallocated
    std::string text;
    unsigned long requests;
};

TEST_F(AllocSweep, CaptureBufferAndLengthAreKeptWhenAnAppendFails)
{
    const capture_case cases[] = {
        {"first text", "", "short", 1},
        {"appended text", "earlier|", "short", 1},
        {"empty text", "earlier|", "", 1},
        // Past the stack work area: a heap area of its own, then the resize.
        {"long text", "earlier|", std::string(20000, 'w'), 2},
    };
    for (const capture_case &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned long total = sweep([&](armed_window &armed, unsigned long n) {
            lumo_reset_redir2buf();
            lumo_set_redir2buf();
            if (!c.before.empty()) {
                ASSERT_EQ(lumo_buf_printf("%s", c.before.c_str()), static_cast<int>(c.before.size()));
            }
            const char *buf = lumo_get_buf();
            const int len = lumo_get_buf_len();

            const int result = armed([&] { return lumo_buf_printf("%s", c.text.c_str()); });

            if (n == 0) {
                EXPECT_EQ(result, static_cast<int>(c.text.size()));
                EXPECT_EQ(captured(), c.before + c.text);
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(lumo_get_buf(), buf);
                EXPECT_EQ(lumo_get_buf_len(), len);
                EXPECT_EQ(captured(), c.before);
                if (buf) {
                    EXPECT_EQ(buf[len], '\0');
                }
            }
            std::free(lumo_get_buf());
            lumo_reset_redir2buf();
        });
        EXPECT_EQ(total, c.requests);
    }
}

} // namespace
