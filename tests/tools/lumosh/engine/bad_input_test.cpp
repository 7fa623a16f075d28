// SPDX-License-Identifier: MIT
// Lines of any length and bytes: the engine answers, never crashes, never
// overruns (the sanitizer build proves the second).
#include "tools/lumosh/tree_fixture.hpp"

#include <random>
#include <string>

namespace lumosh::test {
namespace {

constexpr std::string_view fixture_tree = R"(
set  help="Set"
  name  help="A name"
    <word>  param=STRING param_help="Any word" terminal
  line  help="A line"
    <text>  param=LINE terminal
  uri  help="A URI"
    <uri>  param=URI terminal
  ifs  help="Interfaces"
    <ifs>  param=INTERFACE_RANGE terminal
  list  help="Numbers"
    <n>  param=INT_MULTI_RANGE:0..2147483647 terminal
)";

TEST(Tokenizer, QuotesEscapesAndOffsets)
{
    tokenized_line t = tokenize("  show \"a b\"c \t\"x\\\"y\\\\\" z\\");
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(t.tokens.size(), 4u);
    EXPECT_EQ(t.tokens[0].text, "show");
    EXPECT_EQ(t.tokens[0].offset, 2u);
    EXPECT_EQ(t.tokens[0].length, 4u);
    EXPECT_EQ(t.tokens[1].text, "a bc");
    EXPECT_TRUE(t.tokens[1].quoted);
    EXPECT_EQ(t.tokens[1].offset, 7u);
    EXPECT_EQ(t.tokens[1].length, 6u);
    EXPECT_EQ(t.tokens[2].text, "x\"y\\");
    EXPECT_EQ(t.tokens[3].text, "z\\");
    EXPECT_FALSE(t.tokens[3].quoted);

    t = tokenize("set name \"open ended");
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.error_offset, 9u);
    EXPECT_EQ(t.tokens.size(), 2u);

    t = tokenize("\"\"");
    ASSERT_EQ(t.tokens.size(), 1u);
    EXPECT_EQ(t.tokens[0].text, "");
    EXPECT_TRUE(t.tokens[0].quoted);
}

TEST(BadInput, HugeTokensAndLines)
{
    const built_tree t(fixture_tree);
    matched_line m;
    const std::string huge(1 << 20, 'x');
    for (const std::string &line :
         {"set name " + huge, "set line " + huge, "set uri ftp://" + huge, "set ifs fc1/" + huge,
          "set list " + huge, huge, "set name \"" + huge, std::string("set name a\0b", 12)}) {
        match_from_root(t, line, m);
        EXPECT_EQ(m.status(), match_status::invalid) << line.substr(0, 40);
        EXPECT_EQ(m.fill_pinfo(t.view, {}), -1);
    }
    // Many tokens: refused at the first one that does not fit.
    std::string many = "set list 1";
    for (int i = 0; i < 100000; ++i)
        many += " 2";
    match_from_root(t, many, m);
    EXPECT_EQ(m.status(), match_status::invalid);
    EXPECT_EQ(m.error_token(), 3u);
}

TEST(BadInput, CommandTextCutToItsField)
{
    const built_tree t(fixture_tree);
    matched_line m;
    const std::string text(text_value_size - 1, 'y');
    match_from_root(t, "set name " + text, m);
    ASSERT_EQ(m.status(), match_status::complete);
    ASSERT_EQ(m.fill_pinfo(t.view, {}), 0);
    EXPECT_EQ(std::string(m.info().ascii_cmd).size(), LUMO_PINFO_ASCII_CMD_SIZE - 1u);
    EXPECT_EQ(std::string(static_cast<const char *>(m.info().args[0]->value)), text);
}

TEST(BadInput, RandomBytes)
{
    const built_tree t(fixture_tree);
    std::mt19937 rng(1234);
    matched_line m;
    for (int round = 0; round < 2000; ++round) {
        std::string line(rng() % 200, '\0');
        for (char &c : line)
            c = static_cast<char>(rng() % 4 == 0 ? "set name \"\\ "[rng() % 11] : rng());
        match_from_root(t, line, m);
        m.fill_pinfo(t.view, {"u", "s", "v", 0});
        help(t.view, t.view.root(), line);
        complete(t.view, t.view.root(), line);
    }
}

TEST(BadInput, ViewOfAnImageWithBadChildNumbers)
{
    // The view leaves out child numbers outside the image and caps counts,
    // even for an image no check has seen.
    std::vector<array_tree_node> nodes(2);
    std::memset(nodes.data(), 0, nodes.size() * sizeof nodes[0]);
    lumo_set_be16(nodes[0].num_children, 500);
    for (auto &c : nodes[0].children)
        lumo_set_be16(c, 7);
    lumo_set_be16(nodes[0].children[0], 1);
    std::memset(nodes[1].Token, 'k', sizeof nodes[1].Token); // no terminator
    lumo_set_be32(nodes[1].action, LUMO_ACTION_TERMINAL);
    const tree_view view(nodes, 0);
    EXPECT_EQ(view.children(0).size(), 1u);
    EXPECT_EQ(view.token(1).size(), sizeof nodes[1].Token);
    matched_line m;
    match_line(view, 0, "kk", m);
    EXPECT_EQ(m.status(), match_status::complete);
    match_line(view, 9, "kk", m); // a start outside the image
    EXPECT_EQ(m.status(), match_status::invalid);
}

} // namespace
} // namespace lumosh::test
