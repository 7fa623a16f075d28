// SPDX-License-Identifier: MIT
// Tests of the filters after '|' (tools/lumosh/shell/output_filters.cpp): a pattern
// sees each line without its line end, and the line is passed on with it.
#include "shell/output_filters.hpp"
#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumosh::test {
namespace {

std::string filtered(filter_kind kind, const std::string &pattern, const std::string &output)
{
    std::string fault;
    const std::string shown = lumo::test::printed([&] { fault = print_filtered({kind, pattern}, output, nullptr); });
    EXPECT_EQ(fault, "");
    return shown;
}

TEST(OutputFilters, APatternSeesTheLineWithoutItsEnd)
{
    const std::string output = "interface fc1/3\ninterface fc1/30\n\nlast fc1/3";
    const struct {
        filter_kind kind;
        const char *pattern;
        const char *kept;
    } cases[] = {
        {filter_kind::include, "fc1/3$", "interface fc1/3\nlast fc1/3"},
        {filter_kind::include, "^$", "\n"},
        {filter_kind::exclude, "^$", "interface fc1/3\ninterface fc1/30\nlast fc1/3"},
        {filter_kind::exclude, "3$", "interface fc1/30\n\n"},
        {filter_kind::begin, "0$", "interface fc1/30\n\nlast fc1/3"},
        {filter_kind::include, "\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(filtered(c.kind, c.pattern, output), c.kept);
    }
}

TEST(OutputFilters, CountCountsALastLineWithoutItsEnd)
{
    EXPECT_EQ(filtered(filter_kind::count, "", ""), "0\n");
    EXPECT_EQ(filtered(filter_kind::count, "", "a\nb\n"), "2\n");
    EXPECT_EQ(filtered(filter_kind::count, "", "a\nb"), "2\n");
    EXPECT_EQ(filtered(filter_kind::count, "", "\n\n"), "2\n");
}

} // namespace
} // namespace lumosh::test
