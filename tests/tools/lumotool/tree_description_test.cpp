// SPDX-License-Identifier: MIT
// Tests of lumotool's tree-description reader (tools/lumotool/tree_description.cpp).
#include "tree_description.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>

using lumotool::build_tree;

namespace {

const array_tree_node &node(const lumotool::build_result &r, std::size_t i)
{
    return r.nodes.at(i);
}

TEST(TreeDescription, BuildsNodesChildrenLinksAndAttributes)
{
    const auto r = build_tree("# a comment\n"
                              "show help=\"Show things\" module=cli\n"
                              "  vsan name=show_vsan func=show_vsan terminal perm=0,9-10\n"
                              "    <1-4094> param=INT:1..4094 param_help=\"VSAN number\" param=TYPE_HEX:subtype=3\n"
                              "  again\n"
                              "    -> show_vsan\n"
                              "config submode prompt=\"config\" intf_mask=0x1 token_id=-2\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.nodes.size(), 6u);
    EXPECT_STREQ(node(r, 0).NodeName, "root");
    EXPECT_EQ(lumo_get_be16(node(r, 0).num_children), 2);

    const auto &show = node(r, 1);
    EXPECT_STREQ(show.Token, "show");
    EXPECT_STREQ(show.NodeName, "show");
    EXPECT_STREQ(show.Help, "Show things");
    EXPECT_STREQ(show.module_id, "cli");

    const auto &vsan = node(r, 2);
    EXPECT_STREQ(vsan.NodeName, "show_vsan");
    EXPECT_EQ(lumo_get_be32(vsan.action), LUMO_ACTION_TERMINAL);
    EXPECT_EQ(vsan.permissions_mask[0], 0x01); // bit 0, stored order
    EXPECT_EQ(vsan.permissions_mask[1], 0x06); // bits 9 and 10

    const auto &id = node(r, 3);
    EXPECT_STREQ(id.NodeName, "show_vsan_<1-4094>");
    ASSERT_EQ(lumo_get_be16(id.num_params), 2);
    EXPECT_EQ(lumo_get_be32(id.params[0].type), TYPE_INT);
    EXPECT_EQ(lumo_get_be32(id.params[0].min), 1u);
    EXPECT_EQ(lumo_get_be32(id.params[0].max), 4094u);
    EXPECT_STREQ(id.params[0].help, "VSAN number");
    EXPECT_EQ(lumo_get_be32(id.params[1].type), TYPE_HEX);
    EXPECT_EQ(lumo_get_be32(id.params[1].subtype), 3u);

    const auto &again = node(r, 4);
    ASSERT_EQ(lumo_get_be16(again.num_children), 1);
    EXPECT_EQ(lumo_get_be16(again.children[0]), 2);
    EXPECT_EQ(again.childlist_mask[0], 0x01); // child 0 is a link

    const auto &config = node(r, 5);
    EXPECT_EQ(lumo_get_be32(config.action), LUMO_ACTION_SUBMODE);
    EXPECT_STREQ(config.SubMode_Prompt, "config");
    EXPECT_EQ(lumo_get_be64(config.intf_mask), 1u);
    EXPECT_EQ(static_cast<int32_t>(lumo_get_be32(config.token_id)), -2);
}

struct bad_case {
    std::string text; // zero bytes too
    const char *error;
};

void PrintTo(const bad_case &c, std::ostream *os) { *os << c.error; }

class TreeDescriptionErrors : public ::testing::TestWithParam<bad_case> {};

TEST_P(TreeDescriptionErrors, NameTheLine)
{
    const auto r = build_tree(GetParam().text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_TRUE(r.nodes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TreeDescriptionErrors,
    ::testing::Values(
        bad_case{"a\n  b bogus\n", "line 2: unknown attribute 'bogus' (attributes are key=value, submode or terminal)"},
        bad_case{"a colour=red\n", "line 1: unknown attribute 'colour'"},
        bad_case{"a\n    b\n  c\n", "line 3: indentation matches no outer line"},
        bad_case{"a\n\tb\n", "line 2: tabs are not allowed in indentation"},
        bad_case{"a help=\"open\n", "line 1: unterminated quoted text"},
        bad_case{"a\n  -> nowhere\n", "line 2: link to unknown node 'nowhere'"},
        bad_case{"a name=x\nb name=x\n", "line 2: the name x is already used"},
        bad_case{"a param=FLOAT\n", "line 1: unknown parameter type 'FLOAT'"},
        bad_case{"a param=INT param=INT param=INT\n", "line 1: more than 2 parameters"},
        bad_case{"a param=INT:1..x\n", "line 1: bad number for the range: 'x'"},
        bad_case{"a param_help=x\n", "line 1: param_help before any param"},
        bad_case{"a perm=128\n", "line 1: bad number for perm: '128'"},
        bad_case{"a prompt=0123456789abcdef\n", "line 1: prompt is 16 characters, longer than its field's 15"},
        bad_case{"a\n  -> a b\n", "line 2: a link line is '-> NAME'"},
        // A zero byte would end the token or the name in the image, anywhere on the line.
        bad_case{std::string("sh\0ow terminal\n", 15), "line 1: contains a zero byte; descriptions are plain text"},
        bad_case{std::string("a\n# \0\n", 6), "line 2: contains a zero byte; descriptions are plain text"},
        // A line deeper than a link line used to become a child of the node above the link.
        bad_case{"a\n  -> b\n    c\nb\n", "line 3: nested under a link line; links have no children"},
        bad_case{"a\n  -> b\n\n      # note\n    -> b\nb\n", "line 5: nested under a link line; links have no children"}),
    [](const ::testing::TestParamInfo<bad_case> &info) { return "case" + std::to_string(info.index); });

// Both 64-bit masks take every bit, in decimal and 0x form alike.
TEST(TreeDescription, SixtyFourBitMasksTakeTheirWholeRange)
{
    struct mask_case {
        const char *text;
        std::uint64_t value;
    };
    const mask_case taken[] = {
        {"0", 0},
        {"0x8000000000000000", 0x8000000000000000u},
        {"0xffffffffffffffff", UINT64_MAX},
        {"18446744073709551615", UINT64_MAX},
    };
    for (const auto &c : taken) {
        const auto r = build_tree(std::string("a intf_mask=") + c.text + " param=INTERFACE:mask=" + c.text + "\n");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(lumo_get_be64(node(r, 1).intf_mask), c.value) << c.text;
        EXPECT_EQ(lumo_get_be64(node(r, 1).params[0].intf_mask), c.value) << c.text;
    }
    for (const char *text : {"0x10000000000000000", "18446744073709551616", "-1"}) {
        EXPECT_EQ(build_tree(std::string("a intf_mask=") + text + "\n").error,
                  std::string("line 1: bad number for intf_mask: '") + text + "'");
        EXPECT_EQ(build_tree(std::string("a param=INTERFACE:mask=") + text + "\n").error,
                  std::string("line 1: bad number for mask: '") + text + "'");
    }
}

TEST(TreeDescription, TooManyChildrenIsRefused)
{
    std::string text = "a\n";
    for (int i = 0; i < 192; ++i)
        text += "  k" + std::to_string(i) + "\n";
    const auto all = build_tree(text);
    ASSERT_TRUE(all.ok()) << all.error;
    EXPECT_EQ(lumo_get_be16(node(all, 1).num_children), 192);
    text += "  k192\n";
    const auto r = build_tree(text);
    EXPECT_EQ(r.error, "line 194: node a has more than 192 children");
}

// The walks end the shell past depth 30, so nesting stops there: a
// description one level deeper used to build an image that the image check
// (and `tree build`) refused, and the shell's load walk would exit on.
TEST(TreeDescription, NestingStopsAtThirtyLevelsBelowTheRoot)
{
    std::string text;
    for (int depth = 1; depth <= 30; ++depth)
        text += std::string(static_cast<std::size_t>(depth - 1), ' ') + "a\n";
    const auto deepest = build_tree(text);
    ASSERT_TRUE(deepest.ok()) << deepest.error;
    ASSERT_EQ(deepest.nodes.size(), 31u);
    lumo_image_fault fault;
    EXPECT_EQ(lumo_tree_image_check(deepest.nodes.data(), deepest.nodes.size() * sizeof(array_tree_node), 0, &fault), 0)
        << fault.message;

    // A link at the deepest level adds no owned depth.
    EXPECT_TRUE(build_tree(text + std::string(30, ' ') + "-> root\n").ok());

    const auto r = build_tree(text + std::string(30, ' ') + "a\n");
    EXPECT_EQ(r.error, "line 31: nested more than 30 levels below the root");
    EXPECT_TRUE(r.nodes.empty());
}

// Default names are never the user's fault: at any depth they fit the
// field and stay unique, and links may still use the tokens joined in full.
// Only a name the user wrote may be too long.
TEST(TreeDescription, DefaultNamesAlwaysFit)
{
    std::string text, joined;
    for (int depth = 1; depth <= 30; ++depth) {
        const std::string token = std::string("level").append(std::to_string(depth));
        text += std::string(static_cast<std::size_t>(depth - 1) * 2, ' ') + token + "\n";
        joined += (depth > 1 ? "_" : "") + token;
    }
    // A sibling at the deepest level, and a link to that level by the joined name.
    text += std::string(29 * 2, ' ') + "other\n";
    text += "back\n  -> " + joined + "\n";
    const auto r = build_tree(text);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.nodes.size(), 33u);
    std::set<std::string> names;
    for (const auto &n : r.nodes) {
        const std::string name(n.NodeName, strnlen(n.NodeName, sizeof n.NodeName));
        ASSERT_LT(name.size(), sizeof n.NodeName);
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    }
    EXPECT_STREQ(node(r, 5).NodeName, "level1_level2_level3_level4_level5");
    EXPECT_STREQ(node(r, 30).NodeName, (joined.substr(0, 60) + "~30").c_str());
    EXPECT_STREQ(node(r, 31).NodeName,
                 (joined.substr(0, joined.rfind('_') + 1).append("other").substr(0, 60) + "~31").c_str());
    const auto &back = node(r, 32);
    ASSERT_EQ(lumo_get_be16(back.num_children), 1);
    EXPECT_EQ(lumo_get_be16(back.children[0]), 30);
    lumo_image_fault fault;
    EXPECT_EQ(lumo_tree_image_check(r.nodes.data(), r.nodes.size() * sizeof(array_tree_node), 0, &fault), 0)
        << fault.message;

    const auto refused = build_tree("a name=" + std::string(64, 'n') + "\n");
    EXPECT_EQ(refused.error, "line 1: the name is 64 characters, longer than its field's 63");
}

TEST(TreeDescription, EmptyDescriptionIsTheRootAlone)
{
    const auto r = build_tree("");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.nodes.size(), 1u);
}

} // namespace
