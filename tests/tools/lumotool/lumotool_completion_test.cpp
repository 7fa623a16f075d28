// SPDX-License-Identifier: MIT
// lumotool's bash completion, sourced in bash and asked as bash asks it:
// COMP_WORDS and COMP_CWORD in, COMPREPLY out.
#include "support/lumotool_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class LumotoolCompletion : public lumo::test::LumotoolTest {
protected:
    // The completions offered for the last of `words`, sorted.
    std::vector<std::string> complete(const std::vector<std::string> &words) const
    {
        std::string cmd = "cd '" + dir_ + "' && bash --norc --noprofile -c '"
                          "source \"$1\" && COMP_CWORD=$2 && shift 2 && COMP_WORDS=(\"$@\") && "
                          "COMP_LINE=\"$*\" && COMP_POINT=${#COMP_LINE} && _lumotool && "
                          "printf \"%s\\n\" \"${COMPREPLY[@]}\"' bash '" LUMO_SOURCE_DIR
                          "/tools/lumotool/lumotool.bash' " +
                          std::to_string(words.size() - 1);
        for (const std::string &w : words)
            cmd += " '" + w + "'";
        cmd += " > .completions";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<std::string> out;
        for (const std::string &line : lines(lumo::test::read_file(path(".completions"))))
            if (!line.empty())
                out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::vector<std::string> lines(const std::string &text)
    {
        std::vector<std::string> out;
        std::size_t at = 0;
        for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            out.push_back(text.substr(at, nl - at));
        return out;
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

} // namespace
