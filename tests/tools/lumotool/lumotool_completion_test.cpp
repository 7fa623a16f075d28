// SPDX-License-Identifier: MIT
// lumotool's bash completion, sourced in bash and asked as bash asks it:
// COMP_WORDS and COMP_CWORD in, COMPREPLY out.
#include "support/bash_completion.hpp"
#include "support/lumotool_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LumotoolCompletion : public lumo::test::LumotoolTest {
protected:
    // The completions offered for the last of `words`, sorted.
    std::vector<std::string> complete(const std::vector<std::string> &words) const
    {
        return lumo::test::bash_completions(dir_, LUMO_SOURCE_DIR "/tools/lumotool/lumotool.bash", "_lumotool", words);
    }
};

TEST_F(LumotoolCompletion, OffersCommandsOptionsAndFiles)
{
    write("old.cfg", "");
    write("switch.par", "");
    using words = std::vector<std::string>;
    struct completion_case {
        words line; // the last word is the one being completed
        words offered;
    };
    const completion_case cases[] = {
        {{"lumotool", ""}, {"--help", "--version", "diff", "tree", "uri", "vsans"}},
        {{"lumotool", "t"}, {"tree"}},
        {{"lumotool", "--v"}, {"--version"}},
        {{"lumotool", "tree", ""}, {"--help", "build", "check", "dot", "dump"}},
        {{"lumotool", "tree", "d"}, {"dot", "dump"}},
        {{"lumotool", "tree", "check", "-"}, {"--help", "--json", "--root"}},
        {{"lumotool", "tree", "dump", "--"}, {"--help", "--root"}},
        {{"lumotool", "tree", "build", "x.tree", "-"}, {"--help", "--output"}},
        {{"lumotool", "tree", "build", "x.tree", "--output", "=", "sw"}, {"switch.par"}},
        {{"lumotool", "tree", "check", "--root", ""}, {}},
        {{"lumotool", "tree", "dot", "--root", "=", ""}, {}},
        {{"lumotool", "diff", "--json", "=", ""}, {}},
        {{"lumotool", "tree", "check", "sw"}, {"switch.par"}},
        {{"lumotool", "diff", "--s"}, {"--store", "--strip-trailing-cr"}},
        {{"lumotool", "diff", "--col"}, {"--color", "--color="}},
        {{"lumotool", "diff", "--color", "=", ""}, {"always", "auto", "never"}},
        {{"lumotool", "diff", "--color", "=", "a"}, {"always", "auto"}},
        {{"lumotool", "diff", "old.cfg", "o"}, {"old.cfg"}},
        {{"lumotool", "uri", "-"}, {"--help", "--json"}},
        {{"lumotool", "vsans", "1-3"}, {}},
        {{"lumotool", "frobnicate", ""}, {}},
    };
    for (const completion_case &c : cases) {
        std::string name;
        for (const std::string &w : c.line)
            name += "[" + w + "]";
        EXPECT_EQ(complete(c.line), c.offered) << name;
    }
}

// File names are offered as they are: not split at blanks, not expanded as
// patterns, and not matched as patterns either.
TEST_F(LumotoolCompletion, OffersFileNamesAsTheyAre)
{
    for (const char *name : {"a b.cfg", "*", "zz[1].cfg", "zz1.cfg", "q?.cfg"})
        write(name, "");
    using words = std::vector<std::string>;
    const struct {
        words line;
        words offered;
    } cases[] = {
        {{"lumotool", "diff", "a"}, {"a b.cfg"}},
        {{"lumotool", "diff", "a b"}, {"a b.cfg"}},
        {{"lumotool", "diff", "zz["}, {"zz[1].cfg"}},
        {{"lumotool", "diff", "zz"}, {"zz1.cfg", "zz[1].cfg"}},
        {{"lumotool", "diff", "*"}, {"*"}},
        {{"lumotool", "diff", "q"}, {"q?.cfg"}},
        {{"lumotool", "tree", "build", "x.tree", "--output", "=", "a"}, {"a b.cfg"}},
        {{"lumotool", "diff", "--color", "=", "*"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(complete(c.line), c.offered) << c.line.back();
}

} // namespace
