// SPDX-License-Identifier: MIT
// Input no command was written for: lines of any length and any bytes,
// unbalanced quotes, words longer than any field. lumosh refuses them with
// its usual messages and never crashes.
#include "tools/lumosh/lumosh_run.hpp"
#include "shell/shell.hpp"
#include "tree_description.hpp"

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
        // Each type lexes the whole token: a zero byte makes it invalid there.
        {"a zero byte in an address", std::string("ping 10.0.0.1\0junk", 18), "ping 10.0.0.1\\x00junk\n     ^\n"},
        {"a zero byte in a number", std::string("show vsan 1\0", 12), "show vsan 1\\x00\n          ^\n"},
        {"a zero byte in a URI", std::string("copy ftp://h/x\0y running-config", 32), "copy ftp://h/x\\x00y"},
        {"a zero byte in a text", std::string("send hi\0there", 13), "send hi\\x00there\n     ^\n"},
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

// No control character (C0 but the newline, DEL, C1 as UTF-8 encodes it)
// reaches the terminal from what the user gives: refused lines are echoed
// escaped, a bad pattern too, and a notice holding one is not sent.
bool holds_control(const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f ||
            (c == 0xc2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xe0) == 0x80))
            return true;
    }
    return false;
}

TEST(LumoshBadInput, NoControlCharacterReachesTheTerminal)
{
    lumo::test::temp_dir dir;
    const struct {
        const char *what;
        std::string user, line, expected; // part of the output
    } cases[] = {
        {"CSI in a notice", "tester", "send hi \xc2\x9b" "2J", "send hi \\xc2\\x9b2J\n     ^\n% Invalid input"},
        {"DEL in a notice", "tester", "send hi\x7f", "% Invalid input"},
        {"ESC in a notice", "tester", "send hi\x1b[2J", "% Invalid input"},
        {"CSI in a refused line", "tester", "show bogus\xc2\x9b" "2J", "show bogus\\xc2\\x9b2J\n"},
        {"CSI in a pattern", "tester", "show running-config | include \xc2\x9b(",
         "include \\xc2\\x9b(\n                              ^\n% Invalid input"},
        {"controls in the user's name", "ev\x1b]0;x\x07il\xc2\x9b", "show users", "ev\\x1b]0;x\\x07il\\xc2\\x9b"},
    };
    for (const auto &c : cases) {
        const auto r = lumosh::test::run_lumosh(dir,
                                                {"--serve", "--tree", lumosh::test::example_image(),
                                                 "--user", c.user, "--config",
                                                 lumosh::test::examples_dir() + "/running.cfg"},
                                                c.line + "\n");
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.what << ": " << r.output;
        EXPECT_FALSE(holds_control(r.output)) << c.what << ": " << r.output;
    }
}

// The image's texts (help, names, prompts) may hold such characters too,
// and an image that passes the check still does: they are shown escaped.
TEST(LumoshBadInput, ImageTextsAreShownEscaped)
{
    lumo::test::temp_dir dir;
    const lumotool::build_result tree = lumotool::build_tree(
        "show help=\"Show \x1b[2J it\" module=cli terminal\n"
        "  tree name=\"t\x1b]0;x\x07\" help=\"The \xc2\x9b tree\" func=show_tree terminal\n");
    ASSERT_TRUE(tree.ok()) << tree.error;
    ASSERT_TRUE(lumo::test::write_file(
        dir / "evil.par", std::string_view(reinterpret_cast<const char *>(tree.nodes.data()),
                                           tree.nodes.size() * sizeof(array_tree_node))));
    const struct {
        const char *line, *expected;
    } cases[] = {
        {"?", "  show  Show \\x1b[2J it\n"},
        {"show ?", "  tree  The \\xc2\\x9b tree\n"},
        {"show tree", "NodeName:t\\x1b]0;x\\x07 Token:tree Help:The \\xc2\\x9b tree"},
    };
    for (const auto &c : cases) {
        const auto r =
            lumosh::test::run_lumosh(dir, {"--serve", "--tree", dir / "evil.par", "--user", "tester"}, std::string(c.line) + "\n");
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.line << ": " << r.output;
        EXPECT_FALSE(holds_control(r.output)) << c.line << ": " << r.output;
    }
    // A sub-mode's prompt.
    lumosh::shell_state state;
    lumosh::mode_level level;
    level.prompt = "c\x1b[1m";
    state.modes.push_back(level);
    EXPECT_EQ(lumosh::prompt_of(state), "switch(c\\x1b[1m)# ");
}

TEST(LumoshBadInput, LastLineWithoutNewlineStillRuns)
{
    const auto r = run("show vsan permitted");
    EXPECT_EQ(r.output, "Permitted vsans: 0-4095\n");
    EXPECT_EQ(r.status, 0);
}

} // namespace
