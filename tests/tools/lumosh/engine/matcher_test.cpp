// SPDX-License-Identifier: MIT
// Tests of lumosh's line matching against a tree (tools/lumosh/engine/matcher.cpp).
#include "tools/lumosh/tree_fixture.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace lumosh::test {
namespace {

constexpr std::string_view fixture_tree = R"(
show  help="Show information"
  version  help="Software version" func=show_version terminal
  vsan  name=show_vsan help="VSAN information" func=show_vsan terminal token_id=7
    <1-4094>  name=vsan_id param=VSAN_MULTI_RANGE:1..4094 param_help="VSAN list" terminal token_id=8
      membership  name=membership help="Members" func=show_members terminal
      -> pipe
  vrrp  help="VRRP state" terminal
  interface  help="Interfaces" terminal
    <if>  name=intf_if param=INTERFACE:mask=0x1 param_help="An FC interface" terminal token_id=9
    -> pipe
  name  help="A name"
    <word>  name=name_word param=STRING:8 param_help="Up to 8 characters" terminal
  list  help="keyword exact beats the parameter"
    <word>  name=list_word param=STRING param_help="Any word" terminal
    all  name=list_all help="Everything" terminal
  dup  help="duplicate tokens"
    same  name=same_a terminal
    same  name=same_b terminal
configure  help="Configure" submode prompt="config" func=config_mode terminal
  zone  help="Zones"
    <name>  name=zone_name param=STRING:32 submode prompt="config-zone" terminal
shutdown  help="Shut down" terminal command_id=42
pipe  help="Output modifiers"
  include  name=include help="Matching lines"
    <pattern>  name=pattern param=LINE param_help="Pattern" terminal
)";

struct case_row {
    const char *line;
    match_status status;
    std::size_t error_token; // invalid/ambiguous/incomplete only
    std::vector<std::string> path_names;
};

std::string status_name(match_status s)
{
    switch (s) {
    case match_status::empty: return "empty";
    case match_status::complete: return "complete";
    case match_status::incomplete: return "incomplete";
    case match_status::invalid: return "invalid";
    case match_status::ambiguous: return "ambiguous";
    }
    return "?";
}

TEST(Matcher, TableOfLines)
{
    const built_tree t(fixture_tree);
    const std::vector<case_row> cases = {
        {"", match_status::empty, 0, {}},
        {"   \t ", match_status::empty, 0, {}},
        {"show version", match_status::complete, 0, {"show", "show_version"}},
        {"sho ver", match_status::complete, 0, {"show", "show_version"}},
        {"SHOW VERSION", match_status::complete, 0, {"show", "show_version"}},
        {"show v", match_status::ambiguous, 1, {}},                       // version, vsan, vrrp
        {"show vs 3", match_status::complete, 0, {"show", "show_vsan", "vsan_id"}},
        {"show vsan 1-3,5,7-9 m", match_status::complete, 0, {"show", "show_vsan", "vsan_id", "membership"}},
        {"show vsan 4095", match_status::invalid, 2, {}},
        {"show vsan 0", match_status::invalid, 2, {}},
        {"show", match_status::incomplete, 1, {}},
        {"configure zone", match_status::incomplete, 2, {}},
        {"show bogus", match_status::invalid, 1, {}},
        {"bogus", match_status::invalid, 0, {}},
        {"show version extra", match_status::invalid, 2, {}},
        {"show name abcdefgh", match_status::complete, 0, {"show", "show_name", "name_word"}},
        {"show name abcdefghi", match_status::invalid, 2, {}},
        {"show list all", match_status::complete, 0, {"show", "show_list", "list_all"}},
        {"show list al", match_status::complete, 0, {"show", "show_list", "list_word"}},
        {"show list \"all\"", match_status::complete, 0, {"show", "show_list", "list_word"}},
        {"show dup same", match_status::ambiguous, 2, {}},
        {"show interface fc1/3", match_status::complete, 0, {"show", "show_interface", "intf_if"}},
        {"show interface 1/3", match_status::complete, 0, {"show", "show_interface", "intf_if"}},
        {"show interface eth1/3", match_status::invalid, 2, {}},
        {"show vsan 5 pipe include a  b c", match_status::complete, 0, {"show", "show_vsan", "vsan_id", "pipe", "include", "pattern"}},
        {"sh ver", match_status::ambiguous, 0, {}},                        // show, shutdown
        {"show \"ver", match_status::invalid, 1, {}},
    };
    for (const case_row &c : cases) {
        matched_line m;
        match_from_root(t, c.line, m);
        EXPECT_EQ(status_name(m.status()), status_name(c.status)) << "line: " << c.line;
        if (c.status == match_status::invalid || c.status == match_status::ambiguous ||
            c.status == match_status::incomplete) {
            EXPECT_EQ(m.error_token(), c.error_token) << "line: " << c.line;
        }
        if (c.status == match_status::complete) {
            std::vector<std::string> names;
            for (const match_step &s : m.path())
                names.emplace_back(t.view.name(s.node));
            EXPECT_EQ(names, c.path_names) << "line: " << c.line;
        }
    }
}

// A keyword typed in full is that keyword, even where a longer one starts
// with it; cut shorter, it is ambiguous between the two.
TEST(Matcher, ExactKeywordBeatsALongerOneItPrefixes)
{
    const built_tree t(R"(
ip  help="IP" terminal
ipv6  help="IPv6" terminal
  route  terminal
)");
    const std::vector<case_row> cases = {
        {"ip", match_status::complete, 0, {"ip"}},
        {"IP", match_status::complete, 0, {"ip"}},
        {"ipv", match_status::complete, 0, {"ipv6"}},
        {"ipv6 route", match_status::complete, 0, {"ipv6", "ipv6_route"}},
        {"i", match_status::ambiguous, 0, {}},
        {"ip route", match_status::invalid, 1, {}},
    };
    for (const case_row &c : cases) {
        matched_line m;
        match_from_root(t, c.line, m);
        EXPECT_EQ(status_name(m.status()), status_name(c.status)) << "line: " << c.line;
        if (c.status != match_status::complete) {
            EXPECT_EQ(m.error_token(), c.error_token) << "line: " << c.line;
            continue;
        }
        std::vector<std::string> names;
        for (const match_step &s : m.path())
            names.emplace_back(t.view.name(s.node));
        EXPECT_EQ(names, c.path_names) << "line: " << c.line;
    }
}

// The view keeps all 192 children of a node, the last one too.
TEST(Matcher, ReachesTheLastOfAllChildren)
{
    std::string description = "top\n";
    for (int i = 0; i < LUMO_TREE_MAX_CHILDREN; ++i)
        description += "  k" + std::to_string(i) + " terminal\n";
    const built_tree t(description);
    for (const char *line : {"top k0", "top k191", "top k19"}) {
        matched_line m;
        match_from_root(t, line, m);
        EXPECT_EQ(status_name(m.status()), "complete") << line;
    }
}

TEST(Matcher, LeadingNo)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "no shut", m);
    EXPECT_EQ(m.status(), match_status::complete);
    EXPECT_TRUE(m.no_flag());
    EXPECT_EQ(m.command_text(), "no shutdown");
    EXPECT_EQ(m.path().front().token, 1u); // token indexes count the "no"

    match_from_root(t, "NO shutdown", m);
    EXPECT_TRUE(m.no_flag());
    match_from_root(t, "no", m);
    EXPECT_EQ(m.status(), match_status::incomplete);
    EXPECT_EQ(m.error_token(), 1u);
    match_from_root(t, "no bogus", m);
    EXPECT_EQ(m.status(), match_status::invalid);
    EXPECT_EQ(m.error_token(), 1u);
    match_from_root(t, "\"no\" shutdown", m); // a quoted word is a value, not the negation
    EXPECT_EQ(m.status(), match_status::invalid);
    EXPECT_EQ(m.error_token(), 0u);
    match_from_root(t, "show no", m); // only a leading "no" negates
    EXPECT_EQ(m.status(), match_status::invalid);

    // Where the tree has a "no" of its own, the word is that keyword.
    const built_tree own(R"(
no  help="The tree's own"
  debug  terminal
shutdown  terminal
)");
    match_from_root(own, "no debug", m);
    EXPECT_EQ(m.status(), match_status::complete);
    EXPECT_FALSE(m.no_flag());
    match_from_root(own, "no shutdown", m);
    EXPECT_EQ(m.status(), match_status::invalid);
    EXPECT_EQ(m.error_token(), 1u);
}

TEST(Matcher, StartNodeSubmodeAndServingNode)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "conf zone z1", m);
    ASSERT_EQ(m.status(), match_status::complete);
    ASSERT_TRUE(m.submode_node(t.view));
    EXPECT_EQ(t.view.name(*m.submode_node(t.view)), "zone_name");
    EXPECT_EQ(t.view.submode_prompt(*m.submode_node(t.view)), "config-zone");
    ASSERT_TRUE(m.serving_node(t.view));
    EXPECT_EQ(t.view.func_id(*m.serving_node(t.view)), "config_mode");

    // Matching from inside a mode.
    match_line(t.view, t.named("configure"), "zone z2", m);
    EXPECT_EQ(m.status(), match_status::complete);
    match_line(t.view, t.named("configure"), "show version", m);
    EXPECT_EQ(m.status(), match_status::invalid);
}

TEST(Matcher, AtMostAsManyParametersAsAPinfoHolds)
{
    // A link back to the keyword makes a line as long as one likes.
    const built_tree t(R"(
add  name=add
  <n>  param=INT:0..9 terminal
    -> add
)");
    std::string line;
    for (std::size_t i = 0; i < max_line_args; ++i)
        line += "add 1 ";
    matched_line m;
    match_from_root(t, line, m);
    ASSERT_EQ(m.status(), match_status::complete);
    ASSERT_EQ(m.fill_pinfo(t.view, {}), 0);
    EXPECT_EQ(m.info().num_args, max_line_args);
    match_from_root(t, line + "add 1", m);
    EXPECT_EQ(m.status(), match_status::invalid);
    EXPECT_EQ(m.error_token(), 2 * max_line_args + 1);
}

TEST(Matcher, LineParameterTakesTheRestAsTyped)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "show vsan 5 pipe include  a  \"b c\"  show  ", m);
    ASSERT_EQ(m.status(), match_status::complete);
    EXPECT_STREQ(m.value(1).text, "a  \"b c\"  show");
    match_from_root(t, "show vsan 5 pipe include \"a  b\"", m);
    ASSERT_EQ(m.status(), match_status::complete);
    EXPECT_STREQ(m.value(1).text, "a  b");
    EXPECT_EQ(m.command_text(), "show vsan 5 pipe include a  b");
}

// Wherever the tree takes an interface, it is taken joined and apart with
// the same value: a kind keyword with a number or port below it takes the
// joined word, and an interface parameter takes the kind and its number as
// two words.
TEST(Matcher, InterfacesJoinedAndApartGiveTheSameValue)
{
    const built_tree t(R"(
show
  interface
    fc
      <slot/port>  param=INTERFACE_RANGE:mask=0x1 terminal
    port-channel
      <1-256>  param=INT:1..256 terminal
  flogi
    <interface>  param=INTERFACE:mask=0xd terminal
  member
    <word>  param=STRING terminal
)");
    const struct {
        const char *joined, *apart, *text; // the two forms and their command text
    } cases[] = {
        {"show interface fc1/1", "show interface fc 1/1", "show interface fc 1/1"},
        {"show interface FC1/1-4", "show interface fc 1/1-4", "show interface fc 1/1-4"},
        {"show interface port-channel3", "show interface port-channel 3", "show interface port-channel 3"},
        {"show flogi port-channel3", "show flogi port-channel 3", "show flogi port-channel3"},
        {"show flogi fc1/2", "show flogi fc 1/2", "show flogi fc1/2"},
        {"show flogi vsan4000", "show flogi vsan 4000", "show flogi vsan4000"},
    };
    for (const auto &c : cases) {
        matched_line joined, apart;
        match_from_root(t, c.joined, joined);
        match_from_root(t, c.apart, apart);
        ASSERT_EQ(joined.status(), match_status::complete) << c.joined;
        ASSERT_EQ(apart.status(), match_status::complete) << c.apart;
        EXPECT_EQ(joined.command_text(), c.text) << c.joined;
        EXPECT_EQ(apart.command_text(), c.text) << c.apart;
        ASSERT_EQ(joined.value_count(), 1u);
        ASSERT_EQ(apart.value_count(), 1u);
        EXPECT_EQ(std::memcmp(&joined.value(0), &apart.value(0), sizeof(value_record)), 0) << c.joined;
    }
    // Only a kind's name joins, and a value word stays one word.
    matched_line m;
    match_from_root(t, "show flogi fcx 1/1", m);
    EXPECT_EQ(m.status(), match_status::invalid);
    match_from_root(t, "show interface port-channel3x", m);
    EXPECT_EQ(m.status(), match_status::invalid);
    match_from_root(t, "show member fc 1/1", m);
    EXPECT_EQ(m.status(), match_status::invalid) << "a text takes one word";
    match_from_root(t, "show flogi \"fc\" 1/1", m);
    EXPECT_EQ(m.status(), match_status::invalid) << "a quoted word is a value of its own";
}

} // namespace
} // namespace lumosh::test
