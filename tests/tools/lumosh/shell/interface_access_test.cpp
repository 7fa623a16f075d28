// SPDX-License-Identifier: MIT
// One decision for one interface, whichever node or type of the tree names
// it: an interface of the VSAN kind is the VSAN it names, and a plain number
// under a kind's keyword is the interface of that kind.
#include "tools/lumosh/lumosh_run.hpp"
#include "tree_description.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LumoshInterfaceAccess, OneInterfaceOneDecision)
{
    lumo::test::temp_dir dir;
    const lumotool::build_result tree = lumotool::build_tree(R"(
interface  func=show_interface
  <interface>  param=INTERFACE:mask=0xd terminal
  vsan
    <1-4094>  param=INT:1..4094 terminal
vsan  func=show_vsan
  <vsan>  param=VSAN:1..4094 terminal
)");
    ASSERT_TRUE(tree.ok()) << tree.error;
    ASSERT_TRUE(lumo::test::write_file(
        dir / "t.par", std::string_view(reinterpret_cast<const char *>(tree.nodes.data()),
                                        tree.nodes.size() * sizeof(array_tree_node))));
    const std::string refused = "% VSAN 4000 is not permitted for user tester\n";
    const std::string served = "Communication could not be established with the process\n";
    const struct {
        const char *line;
        std::string output;
    } cases[] = {
        {"vsan 4000", refused},
        {"interface vsan4000", refused},
        {"interface vsan 4000", refused},
        {"vsan 10", served},
        {"interface vsan10", served},
        {"interface vsan 10", served},
        {"interface port-channel 3", "% Interface port-channel3 is not available to user tester, who may use some "
                                     "VSANs only\n"},
    };
    for (const auto &c : cases) {
        const auto r = lumosh::test::run_lumosh(
            dir, {"--tree", dir / "t.par", "--user", "tester", "--vsans", "1-20", "-c", c.line}, "");
        EXPECT_EQ(r.output, c.output) << c.line;
    }
}

} // namespace
