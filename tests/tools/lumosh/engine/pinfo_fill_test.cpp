// SPDX-License-Identifier: MIT
// The pinfo record of a matched line: context, command text, ids, no_flag and
// one argument per parameter, checked field by field and through its dump.
#include "support/fd_capture.hpp"
#include "tools/lumosh/tree_fixture.hpp"

#include <string>

namespace lumosh::test {
namespace {

constexpr std::string_view fixture_tree = R"(
zone  help="Zones" command_id=5
  <name>  name=zone_name param=STRING:32 param_help="Zone name" token_id=11
    vsan  help="The zone's VSAN"
      <1-4094>  name=zone_vsan param=VSAN:1..4094 token_id=12 terminal submode prompt="config-zone" cmi=3
        member  help="Add a member" command_id=6
          pwwn  help="Port WWN"
            <wwn>  name=member_wwn param=WWN token_id=13 terminal func=zone_member
copy  help="Copy" func=copy_file
  <src>  name=copy_src param=URI:1 token_id=21
    <dst>  name=copy_dst param=URI:1 token_id=22 terminal
ping  help="Ping"
  <address>  name=ping_address param=IPV4_OR_V6 token_id=31 terminal
    <count>  name=ping_count param=INT:1..100 token_id=32 terminal
)";

TEST(PinfoFill, ArgumentsContextAndIds)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "no zo \"my zone\" vs 10 mem pw 20:00:00:25:b5:00:00:01", m);
    ASSERT_EQ(m.status(), match_status::complete);
    EXPECT_TRUE(m.no_flag());
    ASSERT_TRUE(m.serving_node(t.view));
    EXPECT_EQ(t.view.name(*m.serving_node(t.view)), "member_wwn");
    ASSERT_TRUE(m.submode_node(t.view));
    EXPECT_EQ(t.view.submode_prompt(*m.submode_node(t.view)), "config-zone");

    command_context ctx;
    ctx.username = "admin";
    ctx.session_id = "s-17";
    ctx.vty_id = "pts/3";
    ctx.shell_type = 2;
    ASSERT_EQ(m.fill_pinfo(t.view, ctx), 0);
    const pinfo &p = m.info();
    EXPECT_EQ(p.no_flag, 1);
    EXPECT_EQ(p.command_id, 6u);   // the deepest node with one
    EXPECT_EQ(p.cmi_msg_type, 3);
    EXPECT_EQ(p.shell_type, 2);
    EXPECT_STREQ(p.username, "admin");
    EXPECT_STREQ(p.session_id, "s-17");
    EXPECT_STREQ(p.vty_id, "pts/3");
    EXPECT_STREQ(p.ascii_cmd, "no zone \"my zone\" vsan 10 member pwwn 20:00:00:25:b5:00:00:01");
    ASSERT_EQ(p.num_args, 3);
    EXPECT_EQ(p.args[0]->type, static_cast<std::uint32_t>(TYPE_STRING));
    EXPECT_EQ(p.args[0]->token_id, 11);
    EXPECT_STREQ(static_cast<const char *>(p.args[0]->value), "my zone");
    EXPECT_EQ(p.args[1]->type, static_cast<std::uint32_t>(TYPE_VSAN));
    EXPECT_EQ(*static_cast<const std::int32_t *>(p.args[1]->value), 10);

    const std::string dump = lumo::test::printed([&] { print_pinfo(&p); });
    EXPECT_EQ(dump,
              "\n==== Param info ====\n"
              "No flag: TRUE, CMI mesg type: 3, Shell_type: 2, Submode_context: 0\n"
              "Parameter Count: 3, Command Id: 6, HUX Q: 0\n"
              "Session id: s-17, Username: admin, Debug_flag: 0, filter: 0 Prc_mode: 0\n"
              "Sup state: 0, User mode state: 0, Is_admin: 0\n"
              "Exec_filter_mode: 0, Script_mode: 0\n"
              "Vty ID: pts/3 User Perms Mask:0\n"
              "\nAscii Gen: FALSE\n"
              "Ascii command: no zone \"my zone\" vsan 10 member pwwn 20:00:00:25:b5:00:00:01 Info flags: 0x0\n"
              "\nParam Arg [0]. Token id: 11 String : my zone"
              "\nParam Arg [1]. Token id: 12 Vsan:10"
              "\nParam Arg [2]. Token id: 13 WWN : 0x20000025b5000001"
              "\n");
}

TEST(PinfoFill, AddressKindAndLatestInterfaceMask)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "ping fe80::1 5", m);
    ASSERT_EQ(m.status(), match_status::complete);
    ASSERT_EQ(m.fill_pinfo(t.view, {}), 0);
    ASSERT_EQ(m.info().num_args, 2);
    EXPECT_EQ(m.info().args[0]->type, static_cast<std::uint32_t>(TYPE_IPV4_OR_V6));
    EXPECT_EQ(m.info().args[0]->addr_type, static_cast<std::uint32_t>(TYPE_IPV6));
    EXPECT_EQ(m.info().command_id, 0u);
    std::uint64_t mask = 1;
    EXPECT_EQ(pinfo_get_latest_intf_mask(&m.info(), &mask), -1); // no interface argument
    EXPECT_EQ(mask, 0u);
}

TEST(PinfoFill, UriPasswordNeverInTheCommandText)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "copy scp://bob:hunter2@srv/a flash:b", m);
    ASSERT_EQ(m.status(), match_status::complete);
    ASSERT_EQ(m.fill_pinfo(t.view, {}), 0);
    EXPECT_STREQ(m.info().ascii_cmd, "copy scp://bob:" LUMO_URI_PASSWORD_MASK "@srv/a flash:b");
    EXPECT_STREQ(static_cast<const uri_info *>(m.info().args[0]->value)->password, "hunter2");
}

TEST(PinfoFill, IncompleteLineGivesNoRecordAndLongTextsAreCut)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "zone a vsan", m);
    ASSERT_EQ(m.status(), match_status::incomplete);
    EXPECT_EQ(m.fill_pinfo(t.view, {}), -1);
    EXPECT_EQ(m.info().num_args, 0);

    match_from_root(t, "zone a vsan 1", m);
    ASSERT_EQ(m.status(), match_status::complete);
    command_context ctx;
    const std::string user(100, 'u');
    const std::string vty = std::string(198, 'v') + "\xc3\xa9"; // a two-byte character across the end
    ctx.username = user;
    ctx.vty_id = vty;
    ASSERT_EQ(m.fill_pinfo(t.view, ctx), 0);
    EXPECT_EQ(std::string(m.info().username), std::string(LUMO_PINFO_USERNAME_SIZE - 1, 'u'));
    EXPECT_EQ(std::string(m.info().vty_id), std::string(198, 'v')); // not half a character
}

TEST(PinfoFill, MovedLineKeepsItsArguments)
{
    const built_tree t(fixture_tree);
    matched_line m;
    match_from_root(t, "ping 10.0.0.1 7", m);
    ASSERT_EQ(m.fill_pinfo(t.view, {}), 0);
    matched_line moved = std::move(m);
    ASSERT_EQ(moved.info().num_args, 2);
    EXPECT_EQ(*static_cast<const std::int32_t *>(moved.info().args[1]->value), 7);
}

} // namespace
} // namespace lumosh::test
