// SPDX-License-Identifier: MIT
// The tools' option reading (tools/common/options.cpp): the faults as each
// tool words them, and number options held to the range of their type.
#include "common/options.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const option longopts[] = {{"root", required_argument, nullptr, 'r'},
                           {"json", no_argument, nullptr, 'j'},
                           {nullptr, 0, nullptr, 0}};

// The fault getopt_long finds first in `words` (after the program's name).
std::string first_fault(std::vector<std::string> words, lumo::tools::option_names names)
{
    words.insert(words.begin(), "tool");
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    lumo::tools::restart_options();
    for (int c; (c = getopt_long(static_cast<int>(words.size()), argv.data(), ":r:j", longopts, nullptr)) != -1;)
        if (c == '?' || c == ':')
            return lumo::tools::option_fault(c, argv.data(), longopts, names);
    return "";
}

TEST(OptionFault, BareForLumotoolQuotedForLumosh)
{
    using lumo::tools::option_names;
    const struct {
        std::vector<std::string> words;
        const char *bare, *quoted;
    } cases[] = {
        {{"--colour"}, "unknown option --colour", "unknown option '--colour'"},
        {{"-x"}, "unknown option -x", "unknown option '-x'"},
        {{"--root"}, "--root needs a value", "option '--root' needs a value"},
        {{"-r"}, "-r needs a value", "option '-r' needs a value"},
        {{"--json=1"}, "--json takes no value", "option '--json' takes no value"},
        {{"--ro", "1", "--js"}, "", ""}, // cut short while unambiguous
    };
    for (const auto &c : cases) {
        EXPECT_EQ(first_fault(c.words, option_names::bare), c.bare) << c.words[0];
        EXPECT_EQ(first_fault(c.words, option_names::quoted), c.quoted) << c.words[0];
    }
}

TEST(NumberOption, HeldToTheRangeOfItsType)
{
    std::uint16_t node = 7;
    EXPECT_TRUE(lumo::tools::number_option("0xffff", node));
    EXPECT_EQ(node, 0xffff);
    EXPECT_FALSE(lumo::tools::number_option("65536", node));
    EXPECT_FALSE(lumo::tools::number_option("-1", node));
    EXPECT_EQ(node, 0xffff) << "a refused value leaves the old one";
    std::uint32_t perms = 0;
    EXPECT_TRUE(lumo::tools::number_option("0xffffffff", perms));
    EXPECT_EQ(perms, 0xffffffffu);
    EXPECT_FALSE(lumo::tools::number_option("1x", perms));
}

} // namespace
