// SPDX-License-Identifier: MIT
// Input no command was written for: lines of any length and any bytes,
// unbalanced quotes, words longer than any field. lumosh refuses them with
// its usual messages and never crashes.
#include "tools/lumosh/lumosh_run.hpp"

#include <gtest/gtest.h>

namespace {

lumosh::test::run_result run(const std::string &input)
{
    static lumo::test::temp_dir dir;
    return lumosh::test::run_lumosh(dir,
                                    {"--serve", "--tree", lumosh::test::example_image(), "--user", "tester"},
                                   input);
}

std::string every_byte_but_newline()
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\n')
            bytes.push_back(static_cast<char>(c));
    return bytes;
}

TEST(LumoshBadInput, RefusesWithoutCrashing)
{
    struct bad_line {
        const char *what;
        std::string line;
        const char *expected; // part of the output
    } cases[] = {
        {"a line of a megabyte", std::string(1 << 20, 'a'), "% Invalid input detected at '^' marker."},
        {"a keyword run on for a megabyte", "show " + std::string(1 << 20, 'v'), "% Invalid input detected"},
        {"every byte", every_byte_but_newline(), "% Invalid input detected"},
        {"every byte after a command", "show tree node " + every_byte_but_newline(), "% Invalid input detected"},
        {"a word longer than any field", "show tree node " + std::string(5000, 'n'), "% Invalid input detected"},
        {"a value longer than the command record", "send " + std::string(100000, 'x'), "% Invalid input detected"},
        {"an unbalanced quote", "show tree node \"abc", "% Invalid input detected"},
        {"a lone quote", "\"", "% Invalid input detected"},
        {"ten thousand words", [] {
             std::string s;
             for (int i = 0; i < 10000; ++i)
                 s += "show ";
             return s;
         }(), "% Invalid input detected"},
        {"zero bytes in a command", std::string("show\0vsan permitted", 19), "% Invalid input detected"},
        {"help after garbage", "\x01\x02\x7f ?", "% Invalid input detected"},
        {"a pipe with nothing after it", "show version |", "% Incomplete command"},
    };
    for (const auto &c : cases) {
        const auto r = run(c.line + "\n");
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.what << ": " << r.output.substr(0, 300);
        // Control bytes of the line are not echoed to the terminal as they are.
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << c.what;
    }
}

TEST(LumoshBadInput, LastLineWithoutNewlineStillRuns)
{
    const auto r = run("show vsan permitted");
    EXPECT_EQ(r.output, "Permitted vsans: 0-4095\n");
    EXPECT_EQ(r.status, 0);
}

} // namespace
