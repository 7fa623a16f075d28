// SPDX-License-Identifier: MIT
// Tests of the parameter-info dumps (include/lumoboot/pinfo.h, src/pinfo/pinfo_dump.cpp).
#include "support/fd_capture.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using lumo::test::printed;

// Checks the exact text that print_pinfo_arg writes for one argument and print_pinfo for a whole
// record. Argument tests go through arg_text, which builds a pinfo_arg on the stack, points it at
// the caller's value and returns the captured output. Record tests share a fixture that fills a
// pinfo, then change fields or insert arguments and compare the dump or search it for parts. The
// expected strings repeat the sample values, so the two must change together.
std::string arg_text(uint32_t type, void *value, int32_t token_id = 5, uint64_t mask = 0,
                     uint32_t addr_type = 0)
{
    pinfo_arg arg{};
    arg.token_id = token_id;
    arg.type = type;
    arg.intf_mask = mask;
    arg.value = value;
    arg.addr_type = addr_type;
    return printed([&] { print_pinfo_arg(&arg); });
}

// One value record of every kind, shared by the table below.
struct Values {
    char text[16] = "show vsan";
    char name[16] = "srv.example";
    uri_info uri{};
    len_val short_value{};
    len_val long_value{};
    unsigned char ip[4] = {10, 0, 0, 1};
    struct inet_addr v4 {};
    struct inet_addr v6 {};
    int32_t integer = -42;
    uint32_t hex = 0xbeef;
    integer_range range{1, 10};
    integer_multi_range multi{};
    hex_range hrange{0x10, 0x1f};
    hex_multi_range hmulti{};
    intf ifindex{0x02010003u};
    intf_range iranges{};
    unsigned char mac[6] = {0x00, 0x0d, 0xec, 0x01, 0x02, 0xff};
    unsigned char wwn[8] = {0x20, 0x00, 0x00, 0x0d, 0xec, 0x01, 0x02, 0x03};
    unsigned char fcid[4] = {0x01, 0x02, 0x03, 0x04};
    guid g{0x12345678u, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    community comm{100, 200};

    Values()
    {
        uri.type = 3;
        std::strcpy(uri.scheme, "ftp");
        std::strcpy(uri.user, "bob");
        // The expected URI text has neither this password nor the vrf set below.
        std::strcpy(uri.password, "s3cret");
        std::strcpy(uri.server, "srv1");
        uri.port = 21;
        std::strcpy(uri.path, "/images/a.bin");
        std::strcpy(uri.vrf, "management");
        // Both records hold val 7: with len 4 the dump prints that number, with len 12 it prints
        // str instead.
        short_value.val = 7;
        short_value.len = 4;
        long_value.val = 7;
        long_value.len = 12;
        std::strcpy(long_value.str, "twelve bytes");
        v4.family = 1;
        v4.addr[0] = 192;
        v4.addr[1] = 168;
        v4.addr[3] = 1;
        v6.family = 2;
        v6.addr[0] = 0x20;
        v6.addr[1] = 0x01;
        v6.addr[2] = 0x0d;
        v6.addr[3] = 0xb8;
        v6.addr[15] = 1;
        multi.count = 2;
        multi.range[0] = {1, 3};
        multi.range[1] = {5, 5};
        hmulti.count = 2;
        hmulti.range[0] = {1, 2};
        hmulti.range[1] = {16, 32};
        iranges.count = 2;
        populate_intf_range(&iranges, 0, 0x02010001u, 0x02010004u);
        populate_intf_range(&iranges, 1, 0x0300000au, 0x03000014u);
    }
};

// Every row carries a non-null value, even for TYPE_NONE and the unknown codes, because a null one
// would print NULL whatever the type. The TYPE_LEN_VAL and TYPE_HEX_RANGE texts end with a newline
// and the others do not; the table pins that difference.
TEST(PrintPinfoArg, EveryTypeCode)
{
    Values v;
    struct Case {
        uint32_t type;
        void *value;
        std::string expected;
        uint64_t mask = 0;
        uint32_t addr_type = 0;
    };
    // Interface masks come out as signed decimals with no gap after the name: 0xC0001 becomes
    // 786433, and 0x8000000000000001, with its top bit set, becomes -9223372036854775807. An IPv6
    // record with addr_type 0 is labelled IPv6. Unknown codes are shown in decimal, so 0x40000003
    // reads 1073741827.
    const Case cases[] = {
        {TYPE_NONE, v.text, "Token id: 5 None :"},
        {TYPE_STRING, v.text, "Token id: 5 String : show vsan"},
        {TYPE_LINE, v.text, "Token id: 5 Line : show vsan"},
        {TYPE_URI, &v.uri,
         "Token id: 5 URI:  type:3  Scheme:ftp  user:bob  server:srv1  port:21  path:/images/a.bin "},
        {TYPE_DNS_NAME, v.name, "Token id: 5 DNS name: srv.example"},
        {TYPE_USERATHOST, v.name, "Token id: 5 user@host: srv.example"},
        {TYPE_LEN_VAL, &v.short_value, "Token id: 5 len 4 val 7\n"},
        {TYPE_LEN_VAL, &v.long_value, "Token id: 5 len 12 str twelve bytes\n"},
        {TYPE_IP, v.ip, "Token id: 5 IP : 10.0.0.1"},
        {TYPE_IPV4, &v.v4, "Token id: 5 IPv4 address: 192.168.0.1"},
        {TYPE_IPV6, &v.v6, "Token id: 5 IPv6 address: 2001:db8::1"},
        {TYPE_IPV4_OR_V6, &v.v4, "Token id: 5 IPv4 OR v6[IPv4]: 192.168.0.1", 0, TYPE_IPV4},
        {TYPE_IPV4_OR_V6, &v.v6, "Token id: 5 IPv4 OR v6[IPv6]: 2001:db8::1", 0, TYPE_IPV6},
        {TYPE_IPV4_OR_V6, &v.v6, "Token id: 5 IPv4 OR v6[IPv6]: 2001:db8::1", 0, 0},
        {TYPE_INET_NAME, v.name, "Token id: 5 INET name: srv.example"},
        {TYPE_INT, &v.integer, "Token id: 5 Integer :-42"},
        {TYPE_INT_RANGE, &v.range, "Token id: 5 Integer Range :1 - 10"},
        {TYPE_HEX, &v.hex, "Token id: 5 Hex :0xbeef"},
        {TYPE_INT_MULTI_RANGE, &v.multi, "Token id: 5 Int Multi Range:  1 - 3, 5 - 5"},
        {TYPE_HEX_RANGE, &v.hrange, "Token id: 5 Hex Range:0x10 - 0x1f\n"},
        {TYPE_HEX_MULTI_RANGE, &v.hmulti, "Token id: 5 Hex Range: 0x1 - 0x2, 0x10 - 0x20"},
        {TYPE_INTERFACE, &v.ifindex, "Token id: 5 Ifindex: fc1/3Interface mask: 786433", 0xC0001},
        {TYPE_INTERFACE_RANGE, &v.iranges,
         "Token id: 5 Ifindex Range : fc1/1-4 , vsan10-20Interface mask: -9223372036854775807",
         0x8000000000000001ull},
        {TYPE_MAC, v.mac, "Token id: 5 MAC : 0x000dec0102ff"},
        {TYPE_WWN, v.wwn, "Token id: 5 WWN : 0x2000000dec010203"},
        {TYPE_LUN, v.wwn, "Token id: 5 Lun : 0x2000000dec010203"},
        {TYPE_VSAN, &v.integer, "Token id: 5 Vsan:-42"},
        {TYPE_VSAN_RANGE, &v.range, "Token id: 5 Vsan Range: 1 - 10"},
        {TYPE_VSAN_MULTI_RANGE, &v.multi, "Token id: 5 Vsan Multi Range:  1 - 3, 5 - 5"},
        {TYPE_GUID, &v.g, "Token id: 5 GUID: {12345678-9abc-def0-0123-456789abcdef}"},
        {TYPE_FC_ID, v.fcid, "Token id: 5 Fcid : 0x01020304"},
        {TYPE_COMMUNITY, &v.comm, "Token id: 5 Community: 100:200"},
        {74565, v.text, "Token id: 5 \nUnknown arg type:74565"},
        {0x40000003u, v.text, "Token id: 5 \nUnknown arg type:1073741827"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(arg_text(c.type, c.value, 5, c.mask, c.addr_type), c.expected)
            << "type 0x" << std::hex << c.type;
}

// An argument whose record holds more pairs than the declared array: the
// dump shows all of them.
TEST(PrintPinfoArg, MultiRangesPrintEveryCountedPair)
{
    constexpr uint32_t count = 100;
    std::vector<unsigned char> ints(LUMO_INTEGER_MULTI_RANGE_SIZE(count));
    std::vector<unsigned char> hexes(LUMO_HEX_MULTI_RANGE_SIZE(count));
    std::string int_pairs, hex_pairs;
    for (uint32_t i = 0; i < count; ++i) {
        const integer_range ir{static_cast<int32_t>(i), static_cast<int32_t>(i + 1)};
        const hex_range hr{i, 0xf00 + i};
        // The size macro doubles as an offset: a record with i pairs ends exactly where pair i
        // starts. The pair is copied with memcpy because the buffer is plain bytes, not an array
        // of integer_range.
        std::memcpy(ints.data() + LUMO_INTEGER_MULTI_RANGE_SIZE(i), &ir, sizeof ir);
        std::memcpy(hexes.data() + LUMO_HEX_MULTI_RANGE_SIZE(i), &hr, sizeof hr);
        char text[48];
        std::snprintf(text, sizeof text, "%s %u - %u", i ? "," : "", i, i + 1);
        int_pairs += text;
        std::snprintf(text, sizeof text, "%s 0x%x - 0x%x", i ? "," : "", i, 0xf00 + i);
        hex_pairs += text;
    }
    // The count tells the dump how many pairs to walk; without it the zeroed buffer would describe
    // an empty list.
    std::memcpy(ints.data() + offsetof(integer_multi_range, count), &count, sizeof count);
    std::memcpy(hexes.data() + offsetof(hex_multi_range, count), &count, sizeof count);
    // The two integer headings end with a blank in front of the first pair's own blank. The hex
    // heading does not, hence one space fewer in the last expectation.
    EXPECT_EQ(arg_text(TYPE_INT_MULTI_RANGE, ints.data()), "Token id: 5 Int Multi Range: " + int_pairs);
    EXPECT_EQ(arg_text(TYPE_VSAN_MULTI_RANGE, ints.data()), "Token id: 5 Vsan Multi Range: " + int_pairs);
    EXPECT_EQ(arg_text(TYPE_HEX_MULTI_RANGE, hexes.data()), "Token id: 5 Hex Range:" + hex_pairs);
}

// A null value wins over the type: even the unknown code 74565 yields NULL, not the unknown-type
// text. A null record prints nothing, not even a token id.
TEST(PrintPinfoArg, NullValueAndNullRecord)
{
    EXPECT_EQ(arg_text(TYPE_INT, nullptr), "Token id: 5 NULL");
    EXPECT_EQ(arg_text(74565, nullptr, -1), "Token id: -1 NULL");
    EXPECT_EQ(printed([] { print_pinfo_arg(nullptr); }), "");
}

// A len of 8 still counts as a number, so val is printed and str is ignored; the len 12 record in
// the table above falls on the text side.
TEST(PrintPinfoArg, LenValBoundaryAndUriPassword)
{
    len_val eight{};
    eight.val = -3;
    eight.len = 8;
    std::strcpy(eight.str, "unused");
    EXPECT_EQ(arg_text(TYPE_LEN_VAL, &eight), "Token id: 5 len 8 val -3\n");

    // The password never shows; empty fields and zero numbers leave no label.
    uri_info uri{};
    std::strcpy(uri.password, "s3cret");
    std::strcpy(uri.path, "bootflash:a");
    EXPECT_EQ(arg_text(TYPE_URI, &uri), "Token id: 5 URI:  path:bootflash:a ");
}

// Each test gets a fresh record. SetUp leaves num_args and ascii_gen at zero, so the record starts
// with no arguments and with ASCII generation off.
struct PrintPinfo : ::testing::Test {
    pinfo info{};
    void SetUp() override
    {
        info.no_flag = 1;
        info.cmi_msg_type = 12;
        info.shell_type = 2;
        info.submode_context = -1;
        // Above the signed 32-bit limit of 2147483647, so a signed print would come out negative.
        info.command_id = 4000000000u;
        info.hux_q = 9;
        std::strcpy(info.session_id, "s-77");
        std::strcpy(info.username, "admin");
        info.debug_flag = 3;
        // filter and user_perms_mask are printed in hex without a prefix (ab, ff00), while
        // info_flags gets one (0x11).
        info.filter = 0xab;
        info.prc_mode = 1;
        info.sup_state = 4;
        info.user_mode_state = 5;
        info.is_admin = 1;
        info.exec_filter_mode = 6;
        info.script_mode = 0;
        std::strcpy(info.vty_id, "pts/3");
        info.user_perms_mask = 0xff00;
        info.ascii_cmd_index = 200;
        info.asciigen_level = 2;
        std::strcpy(info.ascii_cmd, "vsan database");
        info.info_flags = 0x11;
    }
};

// Start of the dump with the fixture's values. The parameter count line comes next and is written
// out in the tests, because the count differs between them.
const char param_info_heading[] = "\n==== Param info ====\n"
                        "No flag: TRUE, CMI mesg type: 12, Shell_type: 2, Submode_context: -1\n";
const char session_line[] = "Session id: s-77, Username: admin, Debug_flag: 3, filter: ab Prc_mode: 1\n"
                        "Sup state: 4, User mode state: 5, Is_admin: 1\n"
                        "Exec_filter_mode: 6, Script_mode: 0\n"
                        "Vty ID: pts/3 User Perms Mask:ff00\n";

TEST_F(PrintPinfo, WithoutArguments)
{
    EXPECT_EQ(printed([&] { print_pinfo(&info); }),
              std::string(param_info_heading) + "Parameter Count: 0, Command Id: 4000000000, HUX Q: 9\n" + session_line +
                  "\nAscii Gen: FALSE\n"
                  "Ascii command: vsan database Info flags: 0x11\n"
                  "\n");
    EXPECT_EQ(printed([] { print_pinfo(nullptr); }), "");
}

// With ascii_gen set, the dump adds the command index, level and command, then a per-vsan line
// that follows bit 0x1 of info_flags: 0x11 gives TRUE and 0x10 gives FALSE. The plain command line
// still follows, so the command shows twice.
TEST_F(PrintPinfo, AsciiGenerationAddsTwoLines)
{
    info.ascii_gen = 1;
    EXPECT_EQ(printed([&] { print_pinfo(&info); }),
              std::string(param_info_heading) + "Parameter Count: 0, Command Id: 4000000000, HUX Q: 9\n" + session_line +
                  "\nAscii Gen: TRUE\n"
                  ", Ascii cmd index: 200, Asciigen level: 2\n"
                  "Ascii Cmd: vsan database\n"
                  "Per vsan Ascii Gen : TRUE Info flags: 0x11\n"
                  "Ascii command: vsan database Info flags: 0x11\n"
                  "\n");
    info.info_flags = 0x10;
    info.no_flag = 0;
    const std::string out = printed([&] { print_pinfo(&info); });
    EXPECT_NE(out.find("No flag: FALSE,"), std::string::npos);
    EXPECT_NE(out.find("Per vsan Ascii Gen : FALSE Info flags: 0x10\n"), std::string::npos);
}

// Each heading starts with its own newline and none of these arguments ends with one, so the
// single newline at the end closes the last argument's line.
TEST_F(PrintPinfo, EachArgumentAfterItsHeading)
{
    // The record keeps pointers to the arguments, so these locals must live until the dump is
    // made.
    int32_t vsan = 10;
    intf port{0x02010003u};
    pinfo_arg a{}, b{}, c{};
    populate_param_arg(&a, 1, TYPE_VSAN, 0, &vsan);
    populate_param_arg(&b, 2, TYPE_INTERFACE, 0x10, &port);
    populate_param_arg(&c, 3, TYPE_STRING, 0, nullptr);
    pinfo_insert_arg(&info, &a);
    pinfo_insert_arg(&info, nullptr); // a null entry prints only its heading
    pinfo_insert_arg(&info, &b);
    pinfo_insert_arg(&info, &c);
    EXPECT_EQ(printed([&] { print_pinfo(&info); }),
              std::string(param_info_heading) + "Parameter Count: 4, Command Id: 4000000000, HUX Q: 9\n" + session_line +
                  "\nAscii Gen: FALSE\n"
                  "Ascii command: vsan database Info flags: 0x11\n"
                  "\nParam Arg [0]. Token id: 1 Vsan:10"
                  "\nParam Arg [1]. "
                  "\nParam Arg [2]. Token id: 2 Ifindex: fc1/3Interface mask: 16"
                  "\nParam Arg [3]. Token id: 3 NULL"
                  "\n");
}

// The count of 250 is larger than the argument array. The dump still reports 250 but stops after
// index 63, the last of 64 entries.
TEST_F(PrintPinfo, CorruptCountAndUnterminatedFieldsStayInsideTheRecord)
{
    pinfo_arg a{};
    // The value only has to be non-null, so the argument points at itself; TYPE_NONE does not
    // print it.
    populate_param_arg(&a, 1, TYPE_NONE, 0, &a);
    for (auto &entry : info.args)
        entry = &a;
    info.num_args = 250;
    // Filling the whole field leaves no terminating zero, so the dump has to stop at the field's
    // 32 characters by itself.
    std::memset(info.username, 'u', sizeof info.username);
    std::memset(info.session_id, 's', sizeof info.session_id);
    const std::string out = printed([&] { print_pinfo(&info); });
    EXPECT_NE(out.find("Parameter Count: 250,"), std::string::npos);
    EXPECT_NE(out.find("Session id: " + std::string(32, 's') + ", Username: " + std::string(32, 'u') + ","),
              std::string::npos);
    EXPECT_NE(out.find("\nParam Arg [63]. Token id: 1 None :\n"), std::string::npos);
    EXPECT_EQ(out.find("Param Arg [64]"), std::string::npos);
}

} // namespace
