// SPDX-License-Identifier: MIT
// Every type code's lexer, checked through what the argument dump prints for
// the value it made (so the record layout is proven with the formatters).
#include "engine/engine.hpp"
#include "support/text_cat.hpp"
#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <ifx.h>

#include <string>
#include <vector>

namespace lumosh::test {
namespace {

struct lex_case {
    const char *name;
    std::uint32_t type;
    std::uint32_t min, max;
    std::int32_t subtype;
    std::uint64_t mask;
    std::string text;
    const char *dump; // what print_pinfo_arg prints after "Token id: 0 ", or null: refused
};

std::string dump_of(const param_fields &param, const value_record &v, const lex_result &r)
{
    pinfo_arg arg{};
    populate_param_arg(&arg, 0, lumo_get_param_type_from_mask(param.type, 0), param.intf_mask,
                       const_cast<value_record *>(&v));
    arg.addr_type = r.addr_type;
    std::string s = lumo::test::printed([&] { print_pinfo_arg(&arg); });
    const std::string head = "Token id: 0 ";
    return s.rfind(head, 0) == 0 ? s.substr(head.size()) : s;
}

void run(const std::vector<lex_case> &cases)
{
    for (const lex_case &c : cases) {
        param_fields param;
        param.type = c.type;
        param.min = c.min;
        param.max = c.max;
        param.subtype = c.subtype;
        param.intf_mask = c.mask;
        value_record v;
        std::memset(&v, 0xA5, sizeof v); // a lexer must write all it owns
        const lex_result r = lex_value(param, c.text, v);
        if (!c.dump) {
            EXPECT_FALSE(r.accepted) << c.name << ": " << c.text;
            continue;
        }
        ASSERT_TRUE(r.accepted) << c.name << ": " << c.text;
        EXPECT_EQ(dump_of(param, v, r), c.dump) << c.name << ": " << c.text;
    }
}

constexpr std::uint32_t u(std::int32_t v) { return static_cast<std::uint32_t>(v); }

TEST(Lexers, Integers)
{
    run({
        {"in range", TYPE_INT, 1, 4094, 0, 0, "4094", "Integer :4094"},
        {"low edge", TYPE_INT, 1, 4094, 0, 0, "1", "Integer :1"},
        {"below", TYPE_INT, 1, 4094, 0, 0, "0", nullptr},
        {"above", TYPE_INT, 1, 4094, 0, 0, "4095", nullptr},
        {"negative range", TYPE_INT, u(-10), u(-1), 0, 0, "-10", "Integer :-10"},
        {"int32 max", TYPE_INT, 0, 2147483647, 0, 0, "2147483647", "Integer :2147483647"},
        {"overflow", TYPE_INT, 0, 2147483647, 0, 0, "2147483648", nullptr},
        {"huge", TYPE_INT, 0, 2147483647, 0, 0, "99999999999999999999999", nullptr},
        {"plus sign", TYPE_INT, 0, 10, 0, 0, "+5", nullptr},
        {"trailing text", TYPE_INT, 0, 10, 0, 0, "5x", nullptr},
        {"hex is no integer", TYPE_INT, 0, 100, 0, 0, "0x10", nullptr},
        {"empty range min > max", TYPE_INT, 5, 1, 0, 0, "3", nullptr},
        {"subtype replaces range", TYPE_INT, 1, 2, 3, 0, "65535", "Integer :65535"},
        {"subtype bound", TYPE_INT, 1, 2, 3, 0, "65536", nullptr},
        {"unknown subtype", TYPE_INT, 1, 100, 999, 0, "5", nullptr},
        {"range", TYPE_INT_RANGE, 1, 100, 0, 0, "5-10", "Integer Range :5 - 10"},
        {"range single", TYPE_INT_RANGE, 1, 100, 0, 0, "7", "Integer Range :7 - 7"},
        {"range reversed", TYPE_INT_RANGE, 1, 100, 0, 0, "10-5", nullptr},
        {"range out", TYPE_INT_RANGE, 1, 100, 0, 0, "5-101", nullptr},
        {"range negative", TYPE_INT_RANGE, u(-10), 10, 0, 0, "-5--3", "Integer Range :-5 - -3"},
        {"range dangling", TYPE_INT_RANGE, 1, 100, 0, 0, "5-", nullptr},
        {"multi", TYPE_INT_MULTI_RANGE, 1, 100, 0, 0, "1-3,5,7-9", "Int Multi Range:  1 - 3, 5 - 5, 7 - 9"},
        {"multi empty item", TYPE_INT_MULTI_RANGE, 1, 100, 0, 0, "1,,2", nullptr},
        {"multi trailing comma", TYPE_INT_MULTI_RANGE, 1, 100, 0, 0, "1,", nullptr},
        {"multi out of range", TYPE_INT_MULTI_RANGE, 1, 100, 0, 0, "1,200", nullptr},
        {"hex", TYPE_HEX, 0, 0xff, 0, 0, "0xff", "Hex :0xff"},
        {"hex bare", TYPE_HEX, 0, 0xff, 0, 0, "1f", "Hex :0x1f"},
        {"hex above", TYPE_HEX, 0, 0xff, 0, 0, "0x100", nullptr},
        {"hex unsigned max", TYPE_HEX, 0, 0xffffffff, 0, 0, "0xffffffff", "Hex :0xffffffff"},
        {"hex overflow", TYPE_HEX, 0, 0xffffffff, 0, 0, "0x100000000", nullptr},
        {"hex no digits", TYPE_HEX, 0, 0xff, 0, 0, "0x", nullptr},
        {"hex range", TYPE_HEX_RANGE, 0, 0xffff, 0, 0, "0x10-0x20", "Hex Range:0x10 - 0x20\n"},
        {"hex multi", TYPE_HEX_MULTI_RANGE, 0, 0xffff, 0, 0, "1-2,0x10-0x20", "Hex Range: 0x1 - 0x2, 0x10 - 0x20"},
    });
}

TEST(Lexers, MultiRangeCapacity)
{
    std::string fits, over;
    for (int i = 1; i <= LUMO_MULTI_RANGE_MAX_PAIRS; ++i)
        fits += lumo::test::cat(i > 1 ? "," : "", std::to_string(i));
    over = fits + ",100";
    param_fields param;
    param.type = TYPE_INT_MULTI_RANGE;
    param.min = 1;
    param.max = 1000;
    value_record v;
    ASSERT_TRUE(lex_value(param, fits, v).accepted);
    EXPECT_EQ(v.int_multi.count, static_cast<std::uint32_t>(LUMO_MULTI_RANGE_MAX_PAIRS));
    EXPECT_FALSE(lex_value(param, over, v).accepted);
    param.type = TYPE_HEX_MULTI_RANGE;
    EXPECT_FALSE(lex_value(param, over, v).accepted);
    param.type = TYPE_VSAN_MULTI_RANGE;
    EXPECT_FALSE(lex_value(param, over, v).accepted);
}

TEST(Lexers, Vsans)
{
    run({
        {"vsan", TYPE_VSAN, 0, 0, 0, 0, "4094", "Vsan:4094"},
        {"vsan zero", TYPE_VSAN, 0, 0, 0, 0, "0", nullptr},
        {"vsan 4095", TYPE_VSAN, 0, 0, 0, 0, "4095", nullptr},
        {"vsan range", TYPE_VSAN_RANGE, 0, 0, 0, 0, "10-20", "Vsan Range: 10 - 20"},
        {"vsan range reversed", TYPE_VSAN_RANGE, 0, 0, 0, 0, "20-10", nullptr},
        {"vsan multi", TYPE_VSAN_MULTI_RANGE, 1, 4094, 0, 0, "1-3,5", "Vsan Multi Range:  1 - 3, 5 - 5"},
        {"vsan multi narrowed", TYPE_VSAN_MULTI_RANGE, 1, 100, 0, 0, "101", nullptr},
        {"vsan multi from 0 still no VSAN 0", TYPE_VSAN_MULTI_RANGE, 0, 100, 0, 0, "0", nullptr},
        {"vsan multi from 0 starts at 1", TYPE_VSAN_MULTI_RANGE, 0, 100, 0, 0, "1-100", "Vsan Multi Range:  1 - 100"},
        {"vsan multi unset range", TYPE_VSAN_MULTI_RANGE, 0, 0, 0, 0, "4094", "Vsan Multi Range:  4094 - 4094"},
        {"vsan multi never past 4094", TYPE_VSAN_MULTI_RANGE, 1, 5000, 0, 0, "4095", nullptr},
    });
}

TEST(Lexers, Addresses)
{
    run({
        {"ip", TYPE_IP, 0, 0, 0, 0, "10.0.0.1", "IP : 10.0.0.1"},
        {"ip short", TYPE_IP, 0, 0, 0, 0, "10.0.1", nullptr},
        {"ip octet", TYPE_IP, 0, 0, 0, 0, "10.0.0.256", nullptr},
        {"ip no prefix", TYPE_IP, 0, 0, 0, 0, "10.0.0.0/8", nullptr},
        {"ipv4", TYPE_IPV4, 0, 0, 0, 0, "192.168.1.1", "IPv4 address: 192.168.1.1"},
        {"ipv4 prefix", TYPE_IPV4, 0, 0, 0, 0, "192.168.1.0/24", "IPv4 address: 192.168.1.0"},
        {"ipv4 prefix too long", TYPE_IPV4, 0, 0, 0, 0, "192.168.1.0/33", nullptr},
        {"ipv4 prefix empty", TYPE_IPV4, 0, 0, 0, 0, "192.168.1.0/", nullptr},
        {"ipv4 given v6", TYPE_IPV4, 0, 0, 0, 0, "::1", nullptr},
        {"ipv6", TYPE_IPV6, 0, 0, 0, 0, "2001:db8::1", "IPv6 address: 2001:db8::1"},
        {"ipv6 prefix", TYPE_IPV6, 0, 0, 0, 0, "2001:db8::/128", "IPv6 address: 2001:db8::"},
        {"ipv6 prefix over", TYPE_IPV6, 0, 0, 0, 0, "2001:db8::/129", nullptr},
        {"ipv6 malformed", TYPE_IPV6, 0, 0, 0, 0, "2001:::1", nullptr},
        {"either v4", TYPE_IPV4_OR_V6, 0, 0, 0, 0, "10.1.2.3", "IPv4 OR v6[IPv4]: 10.1.2.3"},
        {"either v6", TYPE_IPV4_OR_V6, 0, 0, 0, 0, "fe80::1", "IPv4 OR v6[IPv6]: fe80::1"},
        {"either neither", TYPE_IPV4_OR_V6, 0, 0, 0, 0, "host", nullptr},
        {"inet name address", TYPE_INET_NAME, 0, 0, 0, 0, "10.0.0.1", "INET name: 10.0.0.1"},
        {"inet name host", TYPE_INET_NAME, 0, 0, 0, 0, "srv-1.example", "INET name: srv-1.example"},
        {"inet name bad", TYPE_INET_NAME, 0, 0, 0, 0, "-bad", nullptr},
    });
    param_fields param;
    param.type = TYPE_IPV4;
    value_record v;
    ASSERT_TRUE(lex_value(param, "10.0.0.0/8", v).accepted);
    EXPECT_EQ(v.inet.prefix_len, 8);
    ASSERT_TRUE(lex_value(param, "10.0.0.1", v).accepted);
    EXPECT_EQ(v.inet.prefix_len, 32);
    EXPECT_EQ(v.inet.family, LUMO_INET_FAMILY_IPV4);
}

TEST(Lexers, Interfaces)
{
    run({
        {"fc", TYPE_INTERFACE, 0, 0, 0, 0x1, "fc1/3", "Ifindex: fc1/3Interface mask: 1"},
        {"fc caps", TYPE_INTERFACE, 0, 0, 0, 0x1, "FC1/3", "Ifindex: fc1/3Interface mask: 1"},
        {"bare slot/port", TYPE_INTERFACE, 0, 0, 0, 0x1, "2/48", "Ifindex: fc2/48Interface mask: 1"},
        {"kind not in mask", TYPE_INTERFACE, 0, 0, 0, 0x1, "eth1/1", nullptr},
        {"zero mask any kind", TYPE_INTERFACE, 0, 0, 0, 0, "eth1/1", "Ifindex: eth1/1Interface mask: 0"},
        {"bare with zero mask", TYPE_INTERFACE, 0, 0, 0, 0, "1/1", nullptr},
        {"numbered", TYPE_INTERFACE, 0, 0, 0, 0x4, "port-channel7", "Ifindex: port-channel7Interface mask: 4"},
        {"san port channel", TYPE_INTERFACE, 0, 0, 0, 0x80000, "san-port-channel7",
         "Ifindex: san-port-channel7Interface mask: 524288"},
        {"fcip before fc", TYPE_INTERFACE, 0, 0, 0, 0x10, "fcip5", "Ifindex: fcip5Interface mask: 16"},
        {"number bound", TYPE_INTERFACE, 0, 0, 0, 0x4, "port-channel257", nullptr},
        {"port zero", TYPE_INTERFACE, 0, 0, 0, 0x1, "fc1/0", nullptr},
        {"slot overflow", TYPE_INTERFACE, 0, 0, 0, 0x1, "fc256/1", nullptr},
        {"port overflow", TYPE_INTERFACE, 0, 0, 0, 0x1, "fc1/65536", nullptr},
        {"no range for one", TYPE_INTERFACE, 0, 0, 0, 0x1, "fc1/1-4", nullptr},
        {"unknown name", TYPE_INTERFACE, 0, 0, 0, 0, "xx1/1", nullptr},
        {"range", TYPE_INTERFACE_RANGE, 0, 0, 0, 0x1, "fc1/1-4", "Ifindex Range : fc1/1-4Interface mask: 1"},
        {"range list", TYPE_INTERFACE_RANGE, 0, 0, 0, 0x5, "fc1/1-4,port-channel3",
         "Ifindex Range : fc1/1-4 , port-channel3Interface mask: 5"},
        {"range reversed", TYPE_INTERFACE_RANGE, 0, 0, 0, 0x1, "fc1/4-1", nullptr},
        {"range dangling", TYPE_INTERFACE_RANGE, 0, 0, 0, 0x1, "fc1/4-", nullptr},
        {"vsan interfaces", TYPE_INTERFACE_RANGE, 0, 0, 0, 0x8, "vsan10-20", "Ifindex Range : vsan10-20Interface mask: 8"},
    });
}

TEST(Lexers, InterfaceRangeCapacity)
{
    std::string fits;
    for (int i = 1; i <= LUMO_INTF_RANGE_PAIRS; ++i)
        fits += lumo::test::cat(i > 1 ? "," : "", "fc1/", std::to_string(i));
    param_fields param;
    param.type = TYPE_INTERFACE_RANGE;
    param.intf_mask = 0x1;
    value_record v;
    ASSERT_TRUE(lex_value(param, fits, v).accepted);
    EXPECT_EQ(v.ifx_range.count, static_cast<std::uint32_t>(LUMO_INTF_RANGE_PAIRS));
    EXPECT_EQ(v.ifx_range.range[64].first, IFX_PORT_INDEX(IFX_TYPE_FC, 1, 65));
    EXPECT_FALSE(lex_value(param, fits + ",fc1/99", v).accepted);
}

TEST(Lexers, HardwareIdentifiers)
{
    run({
        {"mac colons", TYPE_MAC, 0, 0, 0, 0, "00:25:b5:00:00:01", "MAC : 0x0025b5000001"},
        {"mac hyphens", TYPE_MAC, 0, 0, 0, 0, "00-25-B5-00-00-01", "MAC : 0x0025b5000001"},
        {"mac dotted", TYPE_MAC, 0, 0, 0, 0, "0025.b500.0001", "MAC : 0x0025b5000001"},
        {"mac short", TYPE_MAC, 0, 0, 0, 0, "00:25:b5:00:00", nullptr},
        {"mac long", TYPE_MAC, 0, 0, 0, 0, "00:25:b5:00:00:01:02", nullptr},
        {"mac byte of three digits", TYPE_MAC, 0, 0, 0, 0, "00:25:b5:00:00:001", nullptr},
        {"wwn", TYPE_WWN, 0, 0, 0, 0, "20:00:00:25:b5:00:00:01", "WWN : 0x20000025b5000001"},
        {"wwn one-digit bytes", TYPE_WWN, 0, 0, 0, 0, "20:0:0:25:b5:0:0:1", "WWN : 0x20000025b5000001"},
        {"wwn short", TYPE_WWN, 0, 0, 0, 0, "20:00:00:25:b5:00:00", nullptr},
        {"wwn not hex", TYPE_WWN, 0, 0, 0, 0, "20:00:00:25:b5:00:00:zz", nullptr},
        {"lun", TYPE_LUN, 0, 0, 0, 0, "0x0001000000000000", "Lun : 0x0001000000000000"},
        {"lun short", TYPE_LUN, 0, 0, 0, 0, "0x1", "Lun : 0x0000000000000001"},
        {"lun too long", TYPE_LUN, 0, 0, 0, 0, "0x00010000000000000", nullptr},
        {"fcid", TYPE_FC_ID, 0, 0, 0, 0, "0x010203", "Fcid : 0x00010203"},
        {"fcid bare", TYPE_FC_ID, 0, 0, 0, 0, "ef0001", "Fcid : 0x00ef0001"},
        {"fcid over 24 bits", TYPE_FC_ID, 0, 0, 0, 0, "0x1000000", nullptr},
        {"guid", TYPE_GUID, 0, 0, 0, 0, "{01234567-89ab-cdef-0123-456789abcdef}",
         "GUID: {01234567-89ab-cdef-0123-456789abcdef}"},
        {"guid bare", TYPE_GUID, 0, 0, 0, 0, "01234567-89AB-cdef-0123-456789abcdef",
         "GUID: {01234567-89ab-cdef-0123-456789abcdef}"},
        {"guid short", TYPE_GUID, 0, 0, 0, 0, "01234567-89ab-cdef-0123-456789abcde", nullptr},
        {"guid bad group", TYPE_GUID, 0, 0, 0, 0, "0123456x-89ab-cdef-0123-456789abcdef", nullptr},
    });
}

TEST(Lexers, TextsNamesAndCommunities)
{
    const std::string longest(text_value_size - 1, 'a');
    const std::string too_long(text_value_size, 'a');
    run({
        {"string", TYPE_STRING, 8, 0, 0, 0, "abcdefgh", "String : abcdefgh"},
        {"string over min", TYPE_STRING, 8, 0, 0, 0, "abcdefghi", nullptr},
        {"string no limit", TYPE_STRING, 0, 0, 0, 0, "a b", "String : a b"},
        {"string control", TYPE_STRING, 0, 0, 0, 0, "a\x1b[2Jb", nullptr},
        {"string nul", TYPE_STRING, 0, 0, 0, 0, std::string("a\0b", 3), nullptr},
        {"string too long", TYPE_STRING, 0, 0, 0, 0, too_long, nullptr},
        {"line", TYPE_LINE, 0, 0, 0, 0, "a  b c", "Line : a  b c"},
        {"dns", TYPE_DNS_NAME, 0, 0, 0, 0, "switch-1.example.com.", "DNS name: switch-1.example.com."},
        {"dns hyphen edge", TYPE_DNS_NAME, 0, 0, 0, 0, "a-.example", nullptr},
        {"dns empty label", TYPE_DNS_NAME, 0, 0, 0, 0, "a..b", nullptr},
        {"dns label 64", TYPE_DNS_NAME, 0, 0, 0, 0, std::string(64, 'a'), nullptr},
        {"user at host", TYPE_USERATHOST, 0, 0, 0, 0, "admin@srv1", "user@host: admin@srv1"},
        {"user at address", TYPE_USERATHOST, 0, 0, 0, 0, "admin@10.0.0.1", "user@host: admin@10.0.0.1"},
        {"user missing", TYPE_USERATHOST, 0, 0, 0, 0, "@srv1", nullptr},
        {"host missing", TYPE_USERATHOST, 0, 0, 0, 0, "admin@", nullptr},
        {"len val number", TYPE_LEN_VAL, 0, 0, 0, 0, "-7", "len 4 val -7\n"},
        {"len val text", TYPE_LEN_VAL, 0, 0, 0, 0, "longer-text", "len 11 str longer-text\n"},
        {"len val short text", TYPE_LEN_VAL, 0, 0, 0, 0, "short", nullptr},
        {"community", TYPE_COMMUNITY, 0, 0, 0, 0, "100:200", "Community: 100:200"},
        {"community edge", TYPE_COMMUNITY, 0, 0, 0, 0, "65535:0", "Community: 65535:0"},
        {"community over", TYPE_COMMUNITY, 0, 0, 0, 0, "65536:0", nullptr},
        {"community negative", TYPE_COMMUNITY, 0, 0, 0, 0, "-1:5", nullptr},
        {"community no colon", TYPE_COMMUNITY, 0, 0, 0, 0, "100", nullptr},
        {"none", TYPE_NONE, 0, 0, 0, 0, "x", nullptr},
        {"unknown code", 0x40800001u, 0, 0, 0, 0, "x", nullptr},
    });
    param_fields param;
    param.type = TYPE_STRING;
    value_record v;
    ASSERT_TRUE(lex_value(param, longest, v).accepted);
    EXPECT_EQ(std::string(v.text), longest);
    param.type = TYPE_DNS_NAME;
    EXPECT_TRUE(lex_value(param, std::string(63, 'a'), v).accepted);
    EXPECT_FALSE(lex_value(param, "", v).accepted);
}

TEST(Lexers, Uris)
{
    run({
        {"scp", TYPE_URI, 1, 0, 0, 0, "scp://bob@srv1:22/img.bin", "URI:  type:4  Scheme:scp  user:bob  server:srv1  port:22  path:/img.bin "},
        {"flash", TYPE_URI, 1, 0, 0, 0, "flash:cfg.txt", "URI:  type:8  Scheme:flash  path:cfg.txt "},
        {"relative", TYPE_URI, 1, 0, 0, 0, "dir/file", "URI:  path:dir/file "},
        {"stray bracket", TYPE_URI, 1, 0, 0, 0, "ftp://[::1/x", nullptr},
        {"host longer than the field", TYPE_URI, 1, 0, 0, 0, "ftp://" + std::string(65, 'h') + "/x", nullptr},
    });
    param_fields param;
    param.type = TYPE_URI;
    value_record v;
    ASSERT_TRUE(lex_value(param, "ftp://" + std::string(64, 'h') + "/x", v).accepted);
    EXPECT_EQ(std::string(v.uri.server), std::string(64, 'h'));
    ASSERT_TRUE(lex_value(param, "ftp://u:secret@h/x", v).accepted);
    EXPECT_STREQ(v.uri.password, "secret");
}

} // namespace
} // namespace lumosh::test
