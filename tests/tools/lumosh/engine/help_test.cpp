// SPDX-License-Identifier: MIT
// "?" help and TAB completion lists.
#include "tools/lumosh/tree_fixture.hpp"

#include <string>
#include <vector>

namespace lumosh::test {
namespace {

constexpr std::string_view fixture_tree = R"(
show  help="Show information"
  version  help="Software version" terminal
  vsan  help="VSAN information" terminal
    <1-4094>  param=VSAN_MULTI_RANGE:1..4094 param_help="VSAN list" terminal
  vrrp  help="VRRP state" terminal
  interface  help="Interfaces"
    <slot/port>  param=INTERFACE_RANGE:mask=0x1 param_help="FC interfaces" terminal
  count  help="A count"
    <n>  param=HEX:0..0xff terminal
    <text>  param=LINE param_help="Any text" terminal
shutdown  help="Shut down" terminal
)";

std::vector<std::string> rendered(const help_result &r)
{
    std::vector<std::string> out;
    for (const help_entry &e : r.entries)
        out.push_back(e.token + " | " + e.help);
    return out;
}

TEST(Help, NextTokensPartialWordsAndCr)
{
    const built_tree t(fixture_tree);
    const node_id root = t.view.root();
    EXPECT_EQ(rendered(help(t.view, root, "")),
              (std::vector<std::string>{"no | Negate a command or set its defaults", "show | Show information",
                                        "shutdown | Shut down"}));
    EXPECT_EQ(rendered(help(t.view, root, "show ")),
              (std::vector<std::string>{"count | A count", "interface | Interfaces", "version | Software version",
                                        "vrrp | VRRP state", "vsan | VSAN information"}));
    EXPECT_EQ(rendered(help(t.view, root, "sho v")),
              (std::vector<std::string>{"version | Software version", "vrrp | VRRP state", "vsan | VSAN information"}));
    EXPECT_EQ(rendered(help(t.view, root, "show vsan ")),
              (std::vector<std::string>{"<1-4094> | VSAN list", "<cr> | "}));
    EXPECT_EQ(rendered(help(t.view, root, "show vsan 3 ")), (std::vector<std::string>{"<cr> | "}));
    EXPECT_EQ(rendered(help(t.view, root, "show int ")), (std::vector<std::string>{"<slot/port> | FC interfaces"}));
    EXPECT_EQ(rendered(help(t.view, root, "show count ")),
              (std::vector<std::string>{"<0x0-0xff> | ", "<text> | Any text"}));
    EXPECT_EQ(rendered(help(t.view, root, "show count x y z")), (std::vector<std::string>{"<cr> | "}));
    EXPECT_EQ(rendered(help(t.view, root, "no s")),
              (std::vector<std::string>{"show | Show information", "shutdown | Shut down"}));
    EXPECT_TRUE(help(t.view, root, "show zz").entries.empty());
    EXPECT_EQ(help(t.view, root, "sh v").status, match_status::ambiguous); // show, shutdown
}

TEST(Help, ErrorsBeforeThePartialWord)
{
    const built_tree t(fixture_tree);
    help_result r = help(t.view, t.view.root(), "show bogus ");
    EXPECT_EQ(r.status, match_status::invalid);
    EXPECT_EQ(r.error_token, 1u);
    r = help(t.view, t.view.root(), "show v 3");
    EXPECT_EQ(r.status, match_status::ambiguous);
    EXPECT_EQ(r.error_token, 1u);
    r = help(t.view, t.view.root(), "show \"open");
    EXPECT_EQ(r.status, match_status::invalid);
    EXPECT_EQ(r.error_token, 1u);
}

TEST(Completion, UniqueCommonPrefixAndChoices)
{
    const built_tree t(fixture_tree);
    const node_id root = t.view.root();
    completion_result c = complete(t.view, root, "sho");
    EXPECT_EQ(c.line, "show ");
    EXPECT_TRUE(c.changed);
    EXPECT_EQ(c.candidates, (std::vector<std::string>{"show"}));

    c = complete(t.view, root, "sh");
    EXPECT_EQ(c.line, "sh"); // show and shutdown agree on nothing more
    EXPECT_FALSE(c.changed);
    EXPECT_EQ(c.candidates, (std::vector<std::string>{"show", "shutdown"}));

    c = complete(t.view, root, "show v");
    EXPECT_EQ(c.candidates, (std::vector<std::string>{"version", "vrrp", "vsan"}));
    EXPECT_FALSE(c.changed);

    c = complete(t.view, root, "show  VE");
    EXPECT_EQ(c.line, "show  version ");

    c = complete(t.view, root, "show ");
    EXPECT_EQ(c.candidates, (std::vector<std::string>{"count", "interface", "version", "vrrp", "vsan"}));
    EXPECT_FALSE(c.changed);

    c = complete(t.view, root, "show vsan 1");
    EXPECT_TRUE(c.candidates.empty()); // values are not completed
    EXPECT_FALSE(c.changed);

    c = complete(t.view, root, "n");
    EXPECT_EQ(c.line, "no ");
}

} // namespace
} // namespace lumosh::test
