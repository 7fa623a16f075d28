// SPDX-License-Identifier: MIT
// Tests of the wire form of a pinfo record (tools/wire/pinfo_wire.hpp):
// decoding gives back what was encoded for every type code, as the
// library's own dump shows it, and bytes that are not a record are refused
// without reading past them.
#include "common/pinfo_wire.hpp"
#include "support/fd_capture.hpp"

#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumo::test::printed;
using lumo::tools::wire::decode_pinfo;
using lumo::tools::wire::decoded_pinfo;
using lumo::tools::wire::encode_pinfo;
using lumo::tools::wire::reader;
using lumo::tools::wire::writer;

// One value of every type code, and a record that carries them all.
struct every_type {
    char text[32] = "fc1/1 up";
    char line[48] = "the rest of the line, with  blanks";
    char dns[24] = "switch.example.net";
    char user_host[24] = "admin@10.0.0.1";
    char inet_name[8] = "";
    uri_info uri{};
    len_val short_lv{7, 4, {}};
    len_val long_lv{0, 12, {}};
    unsigned char ip[4] = {10, 0, 0, 1};
    struct inet_addr v4 {};
    struct inet_addr v6 {};
    struct inet_addr either {};
    std::int32_t integer = -42;
    std::uint32_t hex = 0xbeef;
    integer_range range{1, 4094};
    hex_range hrange{0x10, 0x1f};
    integer_multi_range multi{};
    hex_multi_range hmulti{};
    intf ifindex{0x02010003u};
    intf_range iranges{};
    unsigned char mac[6] = {0x00, 0x25, 0xb5, 0x00, 0x00, 0x01};
    unsigned char wwn[8] = {0x20, 0x00, 0x00, 0x25, 0xb5, 0x00, 0x00, 0x02};
    unsigned char lun[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    std::int32_t vsan = 10;
    integer_range vsan_range{10, 20};
    integer_multi_range vsan_multi{};
    guid g{0x12345678u, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    unsigned char fcid[4] = {0x01, 0x02, 0x03, 0x00};
    community comm{65000, -100};

    std::vector<pinfo_arg> args;
    pinfo info{};

    every_type()
    {
        uri.type = 3;
        std::strcpy(uri.scheme, "scp");
        std::strcpy(uri.user, "bob");
        std::strcpy(uri.password, "s3cret");
        std::strcpy(uri.server, "10.0.0.1");
        uri.port = 22;
        std::strcpy(uri.path, "/images/boot.bin");
        std::strcpy(uri.vrf, "management");
        std::strcpy(long_lv.str, "twelve chars");
        v4.family = LUMO_INET_FAMILY_IPV4;
        std::memcpy(v4.addr, "\xc0\xa8\x01\x00", 4);
        v4.prefix_len = 24;
        v6.family = LUMO_INET_FAMILY_IPV6;
        v6.addr[0] = 0xfe;
        v6.addr[1] = 0x80;
        v6.addr[15] = 1;
        v6.prefix_len = 64;
        either = v4;
        multi.shell_word0 = 0xabcd;
        multi.count = 3;
        multi.range[0] = {1, 3};
        multi.range[1] = {5, 5};
        multi.range[2] = {7, 9};
        hmulti.count = 2;
        hmulti.range[0] = {0x10, 0x1f};
        hmulti.range[1] = {0x40, 0x40};
        iranges.shell_word0 = 1;
        iranges.count = 2;
        iranges.shell_word2 = 2;
        iranges.shell_word3 = 3;
        iranges.range[0] = {0x02010001u, 0x02010004u};
        iranges.range[1] = {0x04000003u, 0x04000003u};
        vsan_multi.count = 2;
        vsan_multi.range[0] = {1, 20};
        vsan_multi.range[1] = {30, 30};

        struct {
            std::uint32_t type;
            void *value;
            std::uint64_t mask = 0;
            std::uint32_t addr_type = 0;
        } table[] = {
            {TYPE_NONE, text},
            {TYPE_STRING, text},
            {TYPE_LINE, line},
            {TYPE_URI, &uri},
            {TYPE_DNS_NAME, dns},
            {TYPE_USERATHOST, user_host},
            {TYPE_LEN_VAL, &short_lv},
            {TYPE_LEN_VAL, &long_lv},
            {TYPE_IP, ip},
            {TYPE_IPV4, &v4},
            {TYPE_IPV6, &v6},
            {TYPE_IPV4_OR_V6, &either, 0, TYPE_IPV4},
            {TYPE_IPV4_OR_V6, &v6, 0, 0},
            {TYPE_INET_NAME, inet_name},
            {TYPE_INT, &integer},
            {TYPE_INT_RANGE, &range},
            {TYPE_HEX, &hex},
            {TYPE_INT_MULTI_RANGE, &multi},
            {TYPE_HEX_RANGE, &hrange},
            {TYPE_HEX_MULTI_RANGE, &hmulti},
            {TYPE_INTERFACE, &ifindex, 0x1},
            {TYPE_INTERFACE_RANGE, &iranges, 0x8000000000000005ull},
            {TYPE_MAC, mac},
            {TYPE_WWN, wwn},
            {TYPE_LUN, lun},
            {TYPE_VSAN, &vsan},
            {TYPE_VSAN_RANGE, &vsan_range},
            {TYPE_VSAN_MULTI_RANGE, &vsan_multi},
            {TYPE_GUID, &g},
            {TYPE_FC_ID, fcid},
            {TYPE_COMMUNITY, &comm},
            {TYPE_INT, nullptr}, // a null value
        };
        args.resize(std::size(table));
        for (std::size_t i = 0; i < std::size(table); ++i) {
            populate_param_arg(&args[i], static_cast<std::int32_t>(i * 3 - 7), table[i].type, table[i].mask,
                               table[i].value);
            args[i].addr_type = table[i].addr_type;
            pinfo_insert_arg(&info, &args[i]);
        }
        pinfo_insert_arg(&info, nullptr); // an empty entry

        // Every field of the record, the shell's own ones too.
        info.ascii_cmd_index = 3;
        info.no_flag = 1;
        info.debug_flag = 0x802;
        info.submode_context = -5;
        info.cmi_msg_type = 77;
        info.shell_type = 1;
        info.asciigen_level = 2;
        info.ascii_gen = 1;
        info.hux_q = 12;
        info.command_id = 0xfedcba98u;
        std::strcpy(info.ascii_cmd, "show vsan 1-20 membership");
        std::strcpy(info.vty_id, "/dev/pts/3");
        std::memset(info.username, 'u', sizeof info.username); // fills its field, no terminator
        std::strcpy(info.session_id, "4711");
        info.sup_state = 1;
        info.user_mode_state = 2;
        info.is_admin = 1;
        info.exec_filter_mode = 4;
        info.script_mode = 1;
        info.prc_mode = 6;
        info.info_flags = LUMO_PINFO_INFO_PER_VSAN | 0x10;
        info.user_perms_mask = 0x3;
        info.filter = 0xabc;
        info.output_format = LUMO_PINFO_OUTPUT_XML;
        info.shell_fields_0[1] = 9;
        info.shell_fields_1[3] = 0x11111111u;
        info.shell_fields_2[0] = 2;
        info.shell_fields_3[1] = 3;
        info.shell_fields_4[0] = 4;
        info.shell_fields_5[1] = 5;
        info.shell_fields_6[2] = 6;
        info.shell_fields_7[3] = 7;
    }
};

std::vector<unsigned char> encoded(const pinfo &info)
{
    std::vector<unsigned char> bytes;
    writer w(bytes);
    std::string why;
    EXPECT_TRUE(encode_pinfo(info, w, why)) << why;
    return bytes;
}

bool decodes(const std::vector<unsigned char> &bytes, decoded_pinfo &out, std::string &why, bool whole = true)
{
    reader r(bytes);
    return decode_pinfo(r, out, why) && (!whole || r.at_end());
}

TEST(PinfoWire, DecodingGivesBackEveryTypeCodeAsTheDumpShowsIt)
{
    every_type sent;
    const std::string before = printed([&] { print_pinfo(&sent.info); });
    const std::vector<unsigned char> bytes = encoded(sent.info);

    auto received = std::make_unique<decoded_pinfo>();
    std::string why;
    ASSERT_TRUE(decodes(bytes, *received, why)) << why;
    const std::string after = printed([&] { print_pinfo(&received->info); });
    EXPECT_EQ(after, before);
    EXPECT_NE(before.find("Unknown arg type"), 0u);

    // Field for field, beyond what the dump shows.
    const pinfo &a = sent.info, &b = received->info;
    EXPECT_EQ(std::memcmp(&a, &b, offsetof(pinfo, args)), 0);
    EXPECT_EQ(std::memcmp(&a.sup_state, &b.sup_state, sizeof(pinfo) - offsetof(pinfo, sup_state)), 0);
    ASSERT_EQ(b.num_args, a.num_args);
    EXPECT_EQ(b.args[a.num_args - 1], nullptr);
    for (unsigned i = 0; i + 1 < a.num_args; ++i) {
        const pinfo_arg &x = *a.args[i], &y = *b.args[i];
        EXPECT_EQ(x.token_id, y.token_id) << i;
        EXPECT_EQ(x.type, y.type) << i;
        EXPECT_EQ(x.intf_mask, y.intf_mask) << i;
        EXPECT_EQ(x.addr_type, y.addr_type) << i;
        EXPECT_EQ(x.value == nullptr, y.value == nullptr) << i;
    }
    const auto *uri = static_cast<const uri_info *>(b.args[3]->value);
    EXPECT_STREQ(uri->password, "s3cret"); // the module that copies a file needs it
    EXPECT_STREQ(uri->vrf, "management");
    const auto *ranges = static_cast<const intf_range *>(b.args[21]->value);
    EXPECT_EQ(std::memcmp(ranges, &sent.iranges, sizeof *ranges), 0);

    // Decoding into the same object again gives the same record.
    ASSERT_TRUE(decodes(bytes, *received, why)) << why;
    EXPECT_EQ(printed([&] { print_pinfo(&received->info); }), before);
}

TEST(PinfoWire, MultiRangesOfMorePairsThanTheRecordDeclares)
{
    for (std::uint32_t type : {TYPE_INT_MULTI_RANGE, TYPE_HEX_MULTI_RANGE, TYPE_VSAN_MULTI_RANGE}) {
        const std::uint32_t pairs = 100;
        const bool hex = type == TYPE_HEX_MULTI_RANGE;
        std::vector<unsigned char> record(hex ? LUMO_HEX_MULTI_RANGE_SIZE(pairs) : LUMO_INTEGER_MULTI_RANGE_SIZE(pairs));
        auto *words = reinterpret_cast<std::uint32_t *>(record.data());
        words[hex ? 0 : 1] = pairs;
        for (std::uint32_t i = 0; i < pairs * 2; ++i)
            words[(hex ? 1 : 2) + i] = i * 10 + 1;
        pinfo_arg arg{};
        populate_param_arg(&arg, 1, type, 0, record.data());
        pinfo info{};
        pinfo_insert_arg(&info, &arg);
        auto out = std::make_unique<decoded_pinfo>();
        std::string why;
        ASSERT_TRUE(decodes(encoded(info), *out, why)) << why;
        EXPECT_EQ(printed([&] { print_pinfo(&out->info); }), printed([&] { print_pinfo(&info); }));
        EXPECT_EQ(std::memcmp(out->info.args[0]->value, record.data(), record.size()), 0);
    }
}

TEST(PinfoWire, RecordsWithoutAWireFormAreNotEncoded)
{
    every_type e;
    std::vector<unsigned char> bytes;
    writer w(bytes);
    std::string why;
    const auto refused = [&](pinfo_arg arg, const char *says) {
        pinfo info{};
        pinfo_insert_arg(&info, &arg);
        why.clear();
        EXPECT_FALSE(encode_pinfo(info, w, why)) << says;
        EXPECT_NE(why.find(says), std::string::npos) << why;
    };
    refused({0, 74565, 0, nullptr, 0}, "unknown type code 0x12345");
    refused({0, 74565, 0, e.text, 0}, "unknown type code 0x12345");
    char long_text[600];
    std::memset(long_text, 'x', sizeof long_text);
    long_text[599] = '\0';
    refused({0, TYPE_STRING, 0, long_text, 0}, "text value: no terminator within 528 bytes");
    uri_info open_uri = e.uri;
    std::memset(open_uri.user, 'u', sizeof open_uri.user);
    refused({0, TYPE_URI, 0, &open_uri, 0}, "uri user: no terminator");
    e.multi.count = 5000;
    refused({0, TYPE_INT_MULTI_RANGE, 0, &e.multi, 0}, "5000 pairs are more than the wire's 4096");
    e.iranges.count = 66;
    refused({0, TYPE_INTERFACE_RANGE, 0, &e.iranges, 0}, "66 pairs are more than the wire's 65");
    pinfo over{};
    over.num_args = 65;
    EXPECT_FALSE(encode_pinfo(over, w, why));
}

// Replaces the bytes at `at` with `with` in a copy of `bytes`.
std::vector<unsigned char> patched(std::vector<unsigned char> bytes, std::size_t at, std::vector<unsigned char> with)
{
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

TEST(PinfoWire, BytesThatAreNotARecordAreRefused)
{
    every_type e;
    const std::vector<unsigned char> good = encoded(e.info);
    auto out = std::make_unique<decoded_pinfo>();
    std::string why;

    // Every record cut short, and every record with a byte after it.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        why.clear();
        EXPECT_FALSE(decodes(cut, *out, why)) << n;
        EXPECT_FALSE(why.empty()) << n;
    }
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    EXPECT_TRUE(decodes(longer, *out, why, false));
    EXPECT_FALSE(decodes(longer, *out, why, true));

    // Lengths and counts that lie, and marks that are not marks. The
    // record's head: num_args (1), index (1), 2 bytes, 8 words, command id,
    // then ascii_cmd's length at byte 40.
    const std::size_t cmd_length = 40;
    const struct {
        const char *what;
        std::vector<unsigned char> bytes;
        const char *says;
    } cases[] = {
        {"65 arguments", patched(good, 0, {65}), "num_args 65 is more than 64"},
        {"a text longer than its field", patched(good, cmd_length, {0x02, 0x11}), "ascii_cmd: 529 bytes do not fit in 528"},
        {"a text longer than the rest",
         std::vector<unsigned char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cmd_length + 5)),
         "the record ends early"},
        {"a zero byte in a text", patched(good, cmd_length + 2, {0}), "ascii_cmd: a zero byte in the text"},
    };
    for (const auto &c : cases) {
        why.clear();
        EXPECT_FALSE(decodes(c.bytes, *out, why)) << c.what;
        EXPECT_EQ(why, c.says) << c.what;
    }
}

TEST(PinfoWire, ArgumentsThatLieAreRefused)
{
    const auto one_arg = [](std::uint32_t type, void *value) {
        pinfo_arg arg{};
        populate_param_arg(&arg, 1, type, 0, value);
        pinfo info{};
        pinfo_insert_arg(&info, &arg);
        return encoded(info);
    };
    every_type e;
    const std::size_t arg_at = encoded(pinfo{}).size(); // the first entry follows the record's head
    // The entry mark, token id (4), type (4), mask (8), addr_type (4), value mark, value.
    const std::size_t type_at = arg_at + 5, value_mark = arg_at + 21, value_at = arg_at + 22;
    const std::vector<unsigned char> vsans = one_arg(TYPE_VSAN_MULTI_RANGE, &e.vsan_multi);
    const std::vector<unsigned char> ranges = one_arg(TYPE_INTERFACE_RANGE, &e.iranges);
    const std::vector<unsigned char> text = one_arg(TYPE_STRING, e.text);
    const struct {
        const char *what;
        std::vector<unsigned char> bytes;
        const char *says;
    } cases[] = {
        {"an entry mark of 2", patched(text, arg_at, {2}), "argument 0: entry mark 2 is neither 0 nor 1"},
        {"a value mark of 7", patched(text, value_mark, {7}), "argument 0: value mark 7 is neither 0 nor 1"},
        {"an unknown type code", patched(text, type_at, {0x00, 0x01, 0x23, 0x45}), "argument 0: unknown type code 0x12345"},
        {"a text value as long as its room", patched(text, value_at, {0x02, 0x10}), "argument 0: text value: 528 bytes do not fit in 527"},
        {"a count past the wire's", patched(vsans, value_at + 4, {0x00, 0x00, 0x10, 0x01}), "argument 0: 4097 pairs are more than the wire's 4096"},
        {"a count past the message", patched(vsans, value_at + 4, {0x00, 0x00, 0x0f, 0xff}), "the record ends early"},
        {"an interface range of 66 pairs", patched(ranges, value_at + 4, {0x00, 0x00, 0x00, 0x42}), "argument 0: 66 pairs are more than the wire's 65"},
    };
    auto out = std::make_unique<decoded_pinfo>();
    for (const auto &c : cases) {
        std::string why;
        EXPECT_FALSE(decodes(c.bytes, *out, why)) << c.what;
        EXPECT_EQ(why, c.says) << c.what;
    }
}

} // namespace
