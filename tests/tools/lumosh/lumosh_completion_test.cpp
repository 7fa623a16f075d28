// SPDX-License-Identifier: MIT
// lumosh's bash completion, sourced in bash and asked as bash asks it.
#include "support/bash_completion.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(LumoshCompletion, OffersOptionsAndFileNamesAsTheyAre)
{
    lumo::test::temp_dir dir;
    for (const char *name : {"switch.par", "a b.cfg", "*", "zz[1].cfg", "zz1.cfg"})
        lumo::test::write_file(dir / name, "");
    ASSERT_EQ(mkdir((dir / "configs").c_str(), 0700), 0);
    using words = std::vector<std::string>;
    const struct {
        words line; // the last word is the one being completed
        words offered;
    } cases[] = {
        {{"lumosh", "--tr"}, {"--tree"}},
        {{"lumosh", "--s"}, {"--serve"}},
        {{"lumosh", "--con"}, {"--config", "--config-dir"}},
        {{"lumosh", "--tree", "sw"}, {"switch.par"}},
        {{"lumosh", "--tree", "=", "sw"}, {"switch.par"}},
        {{"lumosh", "--config", "a"}, {"a b.cfg"}},
        {{"lumosh", "--config", "zz["}, {"zz[1].cfg"}},
        {{"lumosh", "--config", "zz"}, {"zz1.cfg", "zz[1].cfg"}},
        {{"lumosh", "--config", "*"}, {"*"}},
        {{"lumosh", "--config-dir", "c"}, {"configs"}},
        {{"lumosh", "--config-dir", "s"}, {}},
        {{"lumosh", "--vsans", ""}, {}},
        {{"lumosh", "-c", "sh"}, {}},
        {{"lumosh", "--tree", "switch.par", "a"}, {"a b.cfg"}},
        {{"lumosh", "--user", "root"}, {"root"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lumo::test::bash_completions(dir.path(), LUMO_SOURCE_DIR "/tools/lumosh/lumosh.bash", "_lumosh",
                                               c.line),
                  c.offered)
            << c.line[c.line.size() - 2] << " " << c.line.back();
}

} // namespace
