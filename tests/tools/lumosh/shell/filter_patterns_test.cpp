// SPDX-License-Identifier: MIT
// The patterns the output filters take and those they refuse before the
// matcher could run without end or take all memory on them.
#include "shell/filter_patterns.hpp"

#include <gtest/gtest.h>

namespace {

TEST(FilterPatterns, KeepsWhatUsersWrite)
{
    for (const char *p : {"vsan", "^interface fc1/[0-9]+$", "^(zone|vsan) ", "[[:digit:]]{2,4}", "[]a]+", "[^]x]*",
                          "a\\+", "fc[0-9]{1,3}/[0-9]{1,3}", "((a+)+)+", "(ab|cd)*e?", "x{255}", "[[:alpha:]]{1,255}",
                          "a{,5}", "{", "a{", "a{x}", "(", "\\(", ""})
        EXPECT_EQ(lumosh::pattern_refusal(p), "") << p;
}

TEST(FilterPatterns, RefusesWhatCostsWithoutBound)
{
    struct {
        const char *pattern;
        const char *why; // part of the refusal
    } cases[] = {
        {"(.*)(.*)(.*)(.*)(.*)\\5\\4\\3\\2\\1x", "back-references"},
        {"(a)\\1", "back-references"},
        {"((a{1,100}){1,100}){1,100}", "counted repetition inside another"},
        {"((a{2})+){3}", "counted repetition inside another"},
        {"a++", "repetition of a repetition"},
        {"word+++++++++++++++++++++", "repetition of a repetition"},
        {"a*{2}", "repetition of a repetition"},
        {"a{1,32767}", "above 255"},
        {"a{300}", "above 255"},
        {"a{1,255}b{1,255}c{1,255}d{1,255}e{1,255}f{1,255}g{1,255}h{1,255}", "too large"},
        {"(((((((((((((a+)+)+)+)+)+)+)+)+)+)+)+)+)+", "too large"},
        {"[]\\1]\\1", "back-references"}, // outside the bracket it is one
    };
    for (const auto &c : cases)
        EXPECT_NE(lumosh::pattern_refusal(c.pattern).find(c.why), std::string::npos)
            << c.pattern << ": " << lumosh::pattern_refusal(c.pattern);
    EXPECT_EQ(lumosh::pattern_refusal("[\\1]"), "") << "inside a bracket a backslash is itself";
}

} // namespace
