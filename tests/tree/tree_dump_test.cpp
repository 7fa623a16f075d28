// SPDX-License-Identifier: MIT
// Tests of the image and parameter dumps (include/lumoboot/tree_dump.h, src/tree/).
#include "support/fd_capture.hpp"
#include "support/text_cat.hpp"
#include "support/tree_image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using lumo::test::tree_image;

namespace {

using lumo::test::printed;

// Two hex digits stand for one mask byte, so zeros(16) is the 32 digits of an empty permissions
// mask and zeros(32) the 64 digits of an empty link mask.
std::string zeros(unsigned bytes) { return std::string(2 * bytes, '0'); }

// The line of a node holding nothing but its name, with its link mask digits.
std::string name_line(const std::string &name, const std::string &links = zeros(32))
{
    // The dump puts no space between the last permissions digit and "childlist_mask:", so none may
    // be added here. Fields that are zero or empty leave no text, which is why a node with just a
    // name has nothing between its name and its masks.
    return "<NODE> NodeName:" + name + " permissions_mask:" + zeros(16) + "childlist_mask:" + links + "\n";
}

// Link mask digits of a node whose child at index 1 is a link. That is bit 1 of the first stored
// byte, 0x02, and since the dump prints the lowest bit first it comes out as 40.
const std::string child_one_is_link = "40" + zeros(31);

// Numbers are held in host order and make_param turns them into the stored form. The expected text
// is the complete output for the record, and tests that only need a record leave it empty.
struct param_case {
    uint32_t type;
    int32_t min, max, subtype;
    uint64_t intf_mask;
    const char *help;
    const char *expected;
};

// Builds a record in the big-endian layout that the dump reads. Clearing it first makes the fields
// not set here zero and keeps the help text terminated.
array_tree_param make_param(const param_case &c)
{
    array_tree_param p;
    std::memset(&p, 0, sizeof p);
    lumo_set_be32(p.type, c.type);
    // The cast keeps the two's complement bits, so -5 is stored as 0xfffffffb and must be read
    // back as signed to print as -5.
    lumo_set_be32(p.min, static_cast<uint32_t>(c.min));
    lumo_set_be32(p.max, static_cast<uint32_t>(c.max));
    lumo_set_be32(p.subtype, static_cast<uint32_t>(c.subtype));
    lumo_set_be64(p.intf_mask, c.intf_mask);
    // At most one byte less than the field is copied, so the last byte stays zero from the memset
    // even when the text is too long.
    std::strncpy(p.help, c.help, sizeof p.help - 1);
    return p;
}

// A nonzero subtype replaces the range in the text. Hex bounds print as unsigned 32-bit values, so
// -1 gives 0xffffffff, while interface masks print as signed decimals, so bit 63 gives a negative
// number. The braces hold the family mask in decimal. For codes whose two top bits are 01 it is
// the part under 0xC000: 0x4000C000 gives 49152. For the other codes it is the part under
// 0xF00000: 0x0010C000 gives 1048576 and drops its 0xC000 bits.
const param_case param_cases[] = {
    {TYPE_INT, 1, 10, 0, 0, "Number", "<Parameter TYPE_INT:1 to 10 help:Number {1048576}>"},
    {TYPE_INT, 1, 10, 5, 0, "Number", "<Parameter TYPE_INT|Subtype:5 help:Number {1048576}>"},
    {TYPE_INT, -5, -1, 0, 0, "", "<Parameter TYPE_INT:-5 to -1{1048576}>"},
    {TYPE_INT_RANGE, 0, 4094, 0, 0, "", "<Parameter TYPE_INT_RANGE:0 to 4094{1048576}>"},
    {TYPE_INT_RANGE, 0, 0, 2, 0, "", "<Parameter TYPE_INT_RANGE|Subtype:2{1048576}>"},
    {TYPE_INT_MULTI_RANGE, 1, 64, 0, 0, "", "<Parameter TYPE_INT_MULTI_RANGE:1 to 64{1048576}>"},
    {TYPE_INT_MULTI_RANGE, 1, 64, 7, 0, "", "<Parameter TYPE_INT_MULTI_RANGE|Subtype:7{1048576}>"},
    {TYPE_HEX, 0x10, -1, 0, 0, "", "<Parameter TYPE_HEX:0x10 to 0xffffffff{1048576}>"},
    {TYPE_HEX, 0, 0, -2, 0, "", "<Parameter TYPE_HEX|Subtype:-2{1048576}>"},
    {TYPE_HEX_RANGE, 0xA, 0xFF, 0, 0, "", "<Parameter TYPE_HEX_RANGE:0xa to 0xff{1048576}>"},
    {TYPE_HEX_RANGE, 0, 0, 3, 0, "", "<Parameter TYPE_HEX_RANGE|Subtype:3{1048576}>"},
    {TYPE_HEX_MULTI_RANGE, 1, 0xABC, 0, 0, "", "<Parameter TYPE_HEX_MULTI_RANGE:0x1 to 0xabc{1048576}>"},
    {TYPE_HEX_MULTI_RANGE, 0, 0, 4, 0, "", "<Parameter TYPE_HEX_MULTI_RANGE|Subtype:4{1048576}>"},
    {TYPE_VSAN_MULTI_RANGE, 1, 4093, 0, 0, "", "<Parameter TYPE_VSAN_MULTI_RANGE:1 to 4093{4194304}>"},
    {TYPE_VSAN_MULTI_RANGE, 1, 4093, 9, 0, "", "<Parameter TYPE_VSAN_MULTI_RANGE|Subtype:9{4194304}>"},
    {TYPE_STRING, 80, 0, 0, 0, "Name", "<Parameter TYPE_STRING:80 help:Name {0}>"},
    {TYPE_URI, 3, 0, 0, 0, "", "<Parameter TYPE_URI Mask:3{0}>"},
    {TYPE_INTERFACE, 0, 0, 0, 0xC0001, "", "<Parameter TYPE_INTERFACE Mask:786433{2097152}>"},
    {TYPE_INTERFACE_RANGE, 0, 0, 0, UINT64_C(1) << 63, "",
     "<Parameter TYPE_INTERFACE_RANGE Mask:-9223372036854775808{2097152}>"},
    {TYPE_LINE, 0, 0, 0, 0, "", "<Parameter TYPE_LINE{0}>"},
    {TYPE_DNS_NAME, 0, 0, 0, 0, "", "<Parameter TYPE_DNS_NAME{0}>"},
    {TYPE_USERATHOST, 0, 0, 0, 0, "", "<Parameter TYPE_USERATHOST{0}>"},
    {TYPE_IP, 0, 0, 0, 0, "", "<Parameter TYPE_IP{0}>"},
    {TYPE_IPV4, 0, 0, 0, 0, "", "<Parameter TYPE_IPV4{0}>"},
    {TYPE_IPV6, 0, 0, 0, 0, "", "<Parameter TYPE_IPV6{0}>"},
    {TYPE_INET_NAME, 0, 0, 0, 0, "", "<Parameter TYPE_INET_NAME{0}>"},
    {TYPE_MAC, 0, 0, 0, 0, "", "<Parameter TYPE_MAC{3145728}>"},
    {TYPE_WWN, 0, 0, 0, 0, "", "<Parameter TYPE_WWN{3145728}>"},
    {TYPE_LUN, 0, 0, 0, 0, "", "<Parameter TYPE_LUN{3145728}>"},
    {TYPE_VSAN, 5, 6, 0, 0, "", "<Parameter TYPE_VSAN{4194304}>"},
    {TYPE_VSAN_RANGE, 5, 6, 0, 0, "", "<Parameter TYPE_VSAN_RANGE{4194304}>"},
    {TYPE_GUID, 0, 0, 0, 0, "", "<Parameter TYPE_GUID{5242880}>"},
    {TYPE_FC_ID, 0, 0, 0, 0, "", "<Parameter TYPE_FC_ID{6291456}>"},
    // Codes without a type text.
    {TYPE_NONE, 1, 2, 0, 1, "", "<Parameter {0}>"},
    {TYPE_LEN_VAL, 1, 2, 0, 0, "", "<Parameter {0}>"},
    {TYPE_IPV4_OR_V6, 0, 0, 0, 0, "Address", "<Parameter  help:Address {0}>"},
    {TYPE_COMMUNITY, 0, 0, 0, 0, "", "<Parameter {7340032}>"},
    // Unknown codes: the family mask depends on the two top bits.
    {0x4000C000u, 0, 0, 0, 0, "", "<Parameter {49152}>"},
    {0x0010C000u, 0, 0, 0, 0, "", "<Parameter {1048576}>"},
    {0x80F00001u, 0, 0, 0, 0, "", "<Parameter {15728640}>"},
};

TEST(DisplayParam, PrintsTheTypeTextOfEveryCode)
{
    for (const param_case &c : param_cases) {
        const array_tree_param p = make_param(c);
        int rc = 0;
        // The result code is passed out through the captured reference, because printed returns
        // the text written during the call. The type code is added to the message since the table
        // rows share one assertion.
        EXPECT_EQ(printed([&] { rc = display_param(&p); }), c.expected) << "type 0x" << std::hex << c.type;
        // On success display_param returns the last character it wrote, the closing bracket, in
        // the manner of putchar.
        EXPECT_EQ(rc, '>');
    }
}

TEST(DisplayParam, HelpFillingItsFieldIsReadNoFurther)
{
    // Both bounds are filled with the bytes of "AAAA". TYPE_LINE prints no range, so a letter A
    // after the help text would mean that the read had run on into them.
    array_tree_param p = make_param({TYPE_LINE, 0x41414141, 0x41414141, 0, 0, "", ""});
    std::memset(p.help, 'h', sizeof p.help); // no terminator inside the field
    EXPECT_EQ(printed([&] { display_param(&p); }),
              "<Parameter TYPE_LINE help:" + std::string(64, 'h') + " {0}>");
}

TEST(DisplayParam, NullRecordPrintsNothing)
{
    // Starting from 0 shows that EOF really came from the call.
    int rc = 0;
    EXPECT_EQ(printed([&] { rc = display_param(nullptr); }), "");
    EXPECT_EQ(rc, EOF);
}

TEST(DisplayArrayTree, EmptyNodePrintsOnlyItsMasks)
{
    tree_image img;
    // Without a name the NodeName part is left out, but both masks are printed even when they are
    // zero.
    img.add();
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), 0, 0); }),
              "<NODE> permissions_mask:" + zeros(16) + "childlist_mask:" + zeros(32) + "\n");
}

TEST(DisplayArrayTree, NodeLineShowsEveryField)
{
    tree_image img;
    auto n = img.add("show");
    // Zero and empty fields are not printed, so each field is given a nonzero value here to make
    // its label appear. The values differ, so that two swapped fields would show up in the text.
    array_tree_node &r = img[n];
    std::strcpy(r.Token, "show");
    std::strcpy(r.Help, "Show running system information");
    std::strcpy(r.SubMode_Help, "sh help");
    std::strcpy(r.SubMode_Prompt, "(sh)");
    std::strcpy(r.subtree_config_generator, "gen_show");
    std::strcpy(r.Func_ID, "show_func");
    std::strcpy(r.module_id, "mod1");
    // The two flags are 8 and 4, which gives SubMode:8, Terminal:4 and action:12. The stored bytes
    // are 00 00 00 0c, and the second action text shows them in reverse as 0x0c000000.
    lumo_set_be32(r.action, LUMO_ACTION_SUBMODE | LUMO_ACTION_TERMINAL);
    lumo_set_be32(r.token_id, static_cast<uint32_t>(-3));
    lumo_set_be32(r.command_id, 42);
    lumo_set_be16(r.internal_func_id, 7);
    lumo_set_be16(r.optional, 1);
    lumo_set_be16(r.cmi_msg_type, 9);
    lumo_set_be16(r.asciigen_priority, 5);
    lumo_set_be64(r.intf_mask, 0xC0001);
    // The highest bit of the last byte is printed last, so 0x80 becomes the final digits 01.
    r.permissions_mask[15] = 0x80;
    lumo_set_be16(r.num_params, 2);
    r.params[0] = make_param({TYPE_INT, 1, 10, 0, 0, "Number", ""});
    r.params[1] = make_param({TYPE_STRING, 80, 0, 0, 0, "Name", ""});
    // Children entries and link bits mean nothing while num_children is 0.
    lumo_set_be16(r.children[0], 0);
    // The two lowest bits print first, so 0x03 becomes c0. The mask is dumped whatever the number
    // of children is.
    r.childlist_mask[0] = 0x03;

    // Parameters follow the link mask on the same line, without separators, and the newline comes
    // after the last of them.
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), n, 0); }),
              "<NODE> NodeName:show Token:show Help:Show running system information SubMode:8 "
              "SubMode_Help:sh help SubMode_Prompt:(sh) subtree_config_generator:gen_show Terminal:4 "
              "Func_ID:show_func module_id:mod1 permissions_mask:" +
                  zeros(15) + "01" +
                  "token_id:-3 command_id:42 action:12 action:0x0c000000 internal_func_id:7 optional:1 "
                  "cmi_msg_type:9 asciigen_priority:5  Interface Mask:786433 childlist_mask:c0" +
                  zeros(31) +
                  "<Parameter TYPE_INT:1 to 10 help:Number {1048576}>"
                  "<Parameter TYPE_STRING:80 help:Name {0}>\n");
}

TEST(DisplayArrayTree, MasksPrintInMemoryBitOrder)
{
    tree_image img;
    auto n = img.add("m");
    // Bytes keep their order, but the bits within each one are printed lowest first: 0x01 becomes
    // 80 and 0xF0 becomes 0f. The last link byte checks that the rule holds to the end of the
    // longer mask.
    img[n].permissions_mask[0] = 0x01;
    img[n].permissions_mask[1] = 0xF0;
    img[n].childlist_mask[31] = 0x01;
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), n, 0); }),
              "<NODE> NodeName:m permissions_mask:800f" + zeros(14) + "childlist_mask:" + zeros(31) + "80\n");
}

TEST(DisplayArrayTree, TerminalOnlyActionShowsItsStoredBytesReversed)
{
    tree_image img;
    auto n = img.add("t");
    lumo_set_be32(img[n].action, LUMO_ACTION_TERMINAL);
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), n, 0); }),
              "<NODE> NodeName:t Terminal:4 permissions_mask:" + zeros(16) +
                  "action:4 action:0x04000000 childlist_mask:" + zeros(32) + "\n");
}

// root: [a, link to t, c]; a: [t, link to root]. t is owned by a.
class DisplayArrayTreeLinks : public ::testing::Test {
protected:
    // The order of the attach calls fixes the child indexes. Both root and a get their link at
    // index 1, so child_one_is_link fits both lines.
    void SetUp() override
    {
        root = img.add("root");
        a = img.add("a");
        t = img.add("t");
        c = img.add("c");
        img.attach(root, a);
        img.attach(root, t, true);
        img.attach(root, c);
        img.attach(a, t);
        // This link points back up to the parent of a. Following it would recurse until the depth
        // limit ended the process, so the tests also show that links are named and not entered.
        img.attach(a, root, true);
    }

    tree_image img;
    std::uint16_t root = 0, a = 0, t = 0, c = 0;
};

TEST_F(DisplayArrayTreeLinks, OwnedSubtreesInOrderAndLinksByName)
{
    // Each level adds three spaces. A link prints at the depth its child would have, and t appears
    // in full just once, under its owner a.
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), root, 0); }),
              name_line("root", child_one_is_link) +
                  "   " + name_line("a", child_one_is_link) +
                  "      " + name_line("t") +
                  "      <Link> Nodename:root\n"
                  "   <Link> Nodename:t\n"
                  "   " + name_line("c"));
}

TEST_F(DisplayArrayTreeLinks, DeeperStartIndentsEveryLine)
{
    // The starting depth is an offset: a at depth 2 gets six spaces, and its children at depth 3
    // get nine.
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), a, 2); }),
              "      " + name_line("a", child_one_is_link) +
                  "         " + name_line("t") +
                  "         <Link> Nodename:root\n");
}

TEST_F(DisplayArrayTreeLinks, NegativeDepthIndentsNothing)
{
    // The node is at depth -2 and its children at -1, and both are treated as having no indent.
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), a, -2); }),
              name_line("a", child_one_is_link) + name_line("t") + "<Link> Nodename:root\n");
}

TEST(DisplayArrayTree, NullImagePrintsNothing)
{
    EXPECT_EQ(printed([] { display_array_tree(nullptr, 0, 0); }), "");
    // Depth 99 is far past the limit, yet the call returns quietly, so the null check has to come
    // before the depth check.
    EXPECT_EQ(printed([] { display_array_tree(nullptr, 0, 99); }), "");
}

// The default death-test style (fork only): the "threadsafe" style runs the
// test program again through execv, which the cross suite under qemu-user
// cannot do.
using DisplayArrayTreeDeathTest = ::testing::Test;

// The message goes to standard output; the death statement points it at
// stderr so the whole text can be matched.
void dump_to_stderr(const array_tree_node *image, int node, int depth)
{
    // Text still buffered must leave through the old descriptor first, or it would end up on
    // stderr and spoil the match. The redirect happens in the forked child, so the parent keeps
    // its own standard output.
    std::fflush(stdout);
    ::dup2(2, 1);
    display_array_tree(image, node, depth);
}

TEST(DisplayArrayTreeDeathTest, TooDeepKeepsEarlierOutputAndEnds)
{
    tree_image img;
    auto root = img.chain(2);
    // Depth 30 is the last one allowed, so c0 prints with 3 * 30 = 90 spaces and its child at
    // depth 31 triggers the error. The anchors make the pattern cover the complete output,
    // including the line written before the end.
    const std::string expected = "^" + std::string(90, ' ') + name_line("c0") +
                                 "Error: Cycle in parse tree or exceeded maximum depth\n$";
    EXPECT_EXIT(dump_to_stderr(img.data(), root, 30), ::testing::ExitedWithCode(255), expected);
}

TEST(DisplayArrayTreeDeathTest, OwnedCycleEndsTheProcess)
{
    tree_image img;
    auto n = img.add("self");
    // The node becomes its own owned child, so unlike a link it is entered again and again until
    // the depth limit stops it.
    img.attach(n, n);
    // The pattern has no anchor at its start, so the repeated lines before the matched part need
    // not be spelled out.
    EXPECT_EXIT(dump_to_stderr(img.data(), n, 0), ::testing::ExitedWithCode(255),
                "NodeName:self .*\nError: Cycle in parse tree or exceeded maximum depth\n$");
}

TEST(DisplayArrayTree, ChainOfThirtyOneNodesPrintsEveryLevel)
{
    tree_image img;
    auto root = img.chain(31);
    std::string expected;
    // Depths 0 to 30 make 31 levels, the most the dump accepts. The last node, c30, is indented by
    // 90 spaces.
    for (int d = 0; d <= 30; ++d)
        expected += std::string(3 * d, ' ') + name_line(lumo::test::cat("c", std::to_string(d)));
    EXPECT_EQ(printed([&] { display_array_tree(img.data(), root, 0); }), expected);
}

} // namespace
