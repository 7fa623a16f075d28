// SPDX-License-Identifier: MIT
// lumosh's command line (tools/lumosh/shell/options.cpp), read with
// getopt_long: the forms of the options and the faults in lumosh's words.
#include "shell/options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

lumosh::parsed_options parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "lumosh");
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return lumosh::parse_options(static_cast<int>(words.size()), argv.data());
}

TEST(LumoshOptions, TheFormsPeopleExpect)
{
    const auto r = parse({"script.txt", "--tr=a.par", "--root", "0x10", "--vsans=1-3", "--perms", "7", "--us", "bob"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.opts.tree_path, "a.par");
    EXPECT_EQ(r.opts.root, 16);
    EXPECT_EQ(r.opts.vsans, "1-3");
    EXPECT_TRUE(r.opts.vsans_given);
    EXPECT_EQ(r.opts.perms, 7u);
    EXPECT_EQ(r.opts.user, "bob");
    EXPECT_EQ(r.opts.script, "script.txt") << "an option may follow the operand";

    const auto lines = parse({"-c", "show clock", "-cshow users", "--", "--tree"});
    EXPECT_EQ(lines.error, "give -c LINE or a SCRIPT, not both") << "after --, --tree is a SCRIPT";
    EXPECT_EQ(lines.opts.lines, (std::vector<std::string>{"show clock", "show users"}));
    EXPECT_TRUE(parse({"-"}).opts.script_given) << "- is standard input";
}

TEST(LumoshOptions, FaultsInOneLine)
{
    const struct {
        std::vector<std::string> words;
        const char *error;
    } cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"--tree"}, "option '--tree' needs a value"},
        {{"--tree="}, "--tree needs a file name"},
        {{"--root", "65536"}, "--root takes a node number from 0 to 65535, not '65536'"},
        {{"--perms=0x100000000"}, "--perms takes a number from 0 to 0xffffffff, not '0x100000000'"},
        {{"--version=1"}, "option '--version' takes no value"},
        {{"a", "b"}, "more than one SCRIPT: 'a' and 'b'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.words).error, c.error) << c.words[0];
}

} // namespace
