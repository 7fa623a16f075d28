// SPDX-License-Identifier: MIT
// Tests of the value formatters (include/lumoboot/format.h, src/format/).
#include "support/fd_capture.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the heap text of a print_X_to_str and releases it.
std::string text(char *heap)
{
    // EXPECT_NE records the failure but lets the function run on, so the null check below is still
    // needed: building a std::string from a null pointer is undefined behaviour.
    EXPECT_NE(heap, nullptr);
    if (!heap)
        return "<null>";
    // The characters are copied before the heap block is freed, so the returned string owns its
    // own text and each caller stays free of leaks.
    std::string s(heap);
    std::free(heap);
    return s;
}

using lumo::test::printed;

// Builds an address record from leading bytes only. The copy has no bound of its own, so a caller
// must not pass more bytes than addr holds. Passing fewer is fine: {0x20, 0x01, 0x0d, 0xb8} leaves
// the rest zero and prints as 2001:db8::.
struct inet_addr address(uint32_t family, std::vector<unsigned char> bytes, int32_t prefix = 0)
{
    // The empty braces zero the whole record, which is what makes a short byte list a valid
    // address with a zero tail.
    struct inet_addr a {};
    a.family = family;
    std::memcpy(a.addr, bytes.data(), bytes.size());
    a.prefix_len = prefix;
    return a;
}

TEST(Formatters, NumbersAndRanges)
{
    EXPECT_EQ(text(print_integer_to_str(-5)), "-5");
    // The lowest 32-bit value has no positive counterpart, so a formatter that negates first and
    // then prints digits would fail here.
    EXPECT_EQ(text(print_integer_to_str(INT32_MIN)), "-2147483648");
    EXPECT_EQ(text(print_intx_to_str(255)), "0xff");
    EXPECT_EQ(text(print_intx_to_str(0)), "0x0");
    EXPECT_EQ(text(print_intx_to_str(0xDEADBEEF)), "0xdeadbeef");
    // The argument is unsigned but the text is signed: the top bit alone, 2^63, reads as
    // -9223372036854775808. Values below 2^63 print the same either way.
    EXPECT_EQ(text(print_u_long_long_to_str(UINT64_C(1) << 63)), "-9223372036854775808");
    EXPECT_EQ(text(print_u_long_long_to_str(786433)), "786433");
    EXPECT_EQ(text(print_u_long_long_to_str(0)), "0");
    const integer_range r{-5, 10};
    EXPECT_EQ(text(print_integer_range_to_str(&r)), "-5 - 10");
    // Both halves of a community are printed as signed numbers, so -1 stays -1 and does not turn
    // into 4294967295.
    const community c1{100, 200}, c2{-1, 5};
    EXPECT_EQ(text(print_community_to_str(&c1)), "100:200");
    EXPECT_EQ(text(print_community_to_str(&c2)), "-1:5");
}

TEST(Formatters, HexBytes)
{
    const unsigned char fcid[4] = {0x20, 0x00, 0x00, 0x0d};
    EXPECT_EQ(text(print_hex_to_str(fcid, 4)), "0x2000000d");
    // A length of zero or less yields the bare prefix. With a null pointer and -1 the formatter
    // must not read a byte or treat the length as a huge unsigned count.
    EXPECT_EQ(text(print_hex_to_str(fcid, 0)), "0x");
    EXPECT_EQ(text(print_hex_to_str(nullptr, -1)), "0x");

    // The work area holds 510 bytes; later bytes are left out, never written
    // past the area.
    std::vector<unsigned char> many(600, 0xab);
    // Index 509 is the last byte that fits in 510. Marking it 01 shows where the cut falls: the
    // text has 2 + 2 * 510 = 1022 characters and ends in ab01, so neither one byte less nor one
    // more was formatted.
    many[509] = 0x01;
    const std::string s = text(print_hex_to_str(many.data(), static_cast<int32_t>(many.size())));
    EXPECT_EQ(s.size(), 2u + 2 * 510);
    EXPECT_EQ(s.substr(0, 4), "0xab");
    EXPECT_EQ(s.substr(s.size() - 4), "ab01");
}

TEST(Formatters, Addresses)
{
    // Family 1 prints as a dotted quad and family 2 as IPv6. The unlisted family 7 with the same
    // sixteen bytes also prints ::1, so the IPv6 form is the fallback for it.
    const auto v4 = address(1, {10, 0, 0, 1});
    std::vector<unsigned char> loopback(16, 0);
    loopback[15] = 1;
    const auto v6 = address(2, loopback);
    const auto other = address(7, loopback);
    EXPECT_EQ(text(print_inet_addr_to_str(&v4)), "10.0.0.1");
    EXPECT_EQ(text(print_inet_addr_to_str(&v6)), "::1");
    EXPECT_EQ(text(print_inet_addr_to_str(&other)), "::1");
    EXPECT_EQ(text(print_ipv4_to_str(&v4)), "10.0.0.1");
    EXPECT_EQ(text(print_ipv6_to_str(&v6)), "::1");

    // The prefix length appears only through the prefix printers, which append it after a slash to
    // the same address text.
    const auto net = address(1, {192, 168, 1, 0}, 24);
    EXPECT_EQ(text(print_ipv4_prefix_to_str(&net)), "192.168.1.0/24");
    const auto net6 = address(2, {0x20, 0x01, 0x0d, 0xb8}, 32);
    EXPECT_EQ(text(print_ipv6_prefix_to_str(&net6)), "2001:db8::/32");

    const unsigned char ip[4] = {172, 16, 254, 3};
    EXPECT_EQ(text(print_ip_to_str(ip)), "172.16.254.3");
}

TEST(Formatters, Identifiers)
{
    // The first six bytes print as three dotted groups of two hex bytes. The last byte is decimal
    // with at least two digits: 5 gives 05, and 200 gives 200 rather than c8.
    type_lid lid{{0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 4, 5}};
    EXPECT_EQ(text(print_type_lid_to_str(&lid)), "0001.0002.0003.04-05");
    lid.bytes[7] = 200;
    EXPECT_EQ(text(print_type_lid_to_str(&lid)), "0001.0002.0003.04-200");

    // The bytes are not printed in storage order. Byte 0 stands alone, bytes 1 to 12 make six
    // groups, then bytes 14 to 19 make 0102.0304.0506, and the skipped byte 13 closes the text.
    // The distinct values 01 to 06 would expose a shift by one.
    type_net net{};
    const unsigned char bytes[20] = {0x49, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    std::memcpy(net.bytes, bytes, sizeof bytes);
    EXPECT_EQ(text(print_type_net_to_str(&net)), "49.0001.0000.0000.0000.0000.0000.0102.0304.0506.00");
    net.bytes[13] = 0xfe; // byte 13 stands last
    EXPECT_EQ(text(print_type_net_to_str(&net)), "49.0001.0000.0000.0000.0000.0000.0102.0304.0506.fe");

    // The first two bytes of the trailing array form the fourth group, 0123, and the other six
    // form the last one. This printer has no check of a heap text here, so its output is captured
    // instead.
    const guid g{0x12345678u, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    EXPECT_EQ(printed([&] { print_guid(&g); }), "{12345678-9abc-def0-0123-456789abcdef}");
}

TEST(Formatters, PairedPrintersPrintTheirText)
{
    // The printers add no separator or newline, so the expected text is the pieces run together:
    // -1, 0x10, 7, 1 - 2, 3:4 and so on. A stray blank from any of them would break the
    // comparison.
    const integer_range r{1, 2};
    const community c{3, 4};
    // The prefix of 8 must show up only in the output of print_ipv4_prefix; print_ipv4 and
    // print_inet_addr leave it out.
    const auto v4 = address(1, {10, 1, 2, 3}, 8);
    const unsigned char mac[6] = {0, 0x11, 0x22, 0x33, 0x44, 0xff};
    const intf fc{0x02010003u};
    EXPECT_EQ(printed([&] {
                  print_integer(-1);
                  print_intx(16);
                  print_u_long_long(7);
                  print_integer_range(&r);
                  print_community(&c);
                  print_hex(mac, 6);
                  print_ipv4(&v4);
                  print_ipv4_prefix(&v4);
                  print_inet_addr(&v4);
                  print_interface(&fc);
              }),
              "-10x1071 - 23:40x0011223344ff10.1.2.310.1.2.3/810.1.2.3fc1/3");
}

TEST(Formatters, DirectPrinters)
{
    // This printer ends its line itself, unlike the multi-range printers below. The argument dump
    // of a hex range carries the same newline.
    const hex_range hr{1, 0xff};
    EXPECT_EQ(printed([&] { print_hex_range(&hr); }), "0x1 - 0xff\n");

    // The first pair is led by a blank and later ones by a comma and a blank, so a count of zero
    // prints nothing at all, even though pairs are still stored in the array.
    hex_multi_range hm{};
    hm.count = 2;
    hm.range[0] = {1, 2};
    hm.range[1] = {16, 32};
    EXPECT_EQ(printed([&] { print_hex_multi_range(&hm); }), " 0x1 - 0x2, 0x10 - 0x20");
    hm.count = 0;
    EXPECT_EQ(printed([&] { print_hex_multi_range(&hm); }), "");

    integer_multi_range im{};
    im.shell_word0 = 2; // the first word is not the count
    EXPECT_EQ(printed([&] { print_integer_multi_range(&im); }), "");
    im.count = 2;
    im.range[0] = {1, 3};
    im.range[1] = {-5, 5};
    EXPECT_EQ(printed([&] { print_integer_multi_range(&im); }), " 1 - 3, -5 - 5");

    // Records allocated for more pairs than the declared array holds: every
    // pair the count names is printed, from the first past the array (65) to
    // a count far beyond it, and none after the count.
    for (const uint32_t count : {LUMO_MULTI_RANGE_MAX_PAIRS - 1u, LUMO_MULTI_RANGE_MAX_PAIRS + 0u,
                                 LUMO_MULTI_RANGE_MAX_PAIRS + 1u, 1000u}) {
        // Names the count in any failure message, since the same expectations run for four record
        // sizes.
        SCOPED_TRACE(count);
        std::string want_int, want_hex;
        // One pair more than counted, whose text must not appear.
        std::vector<unsigned char> int_bytes(LUMO_INTEGER_MULTI_RANGE_SIZE(count + 1));
        // Both buffers are raw bytes because the records are larger than their declared types.
        // They start zeroed and have room for one pair beyond the count.
        std::vector<unsigned char> hex_bytes(LUMO_HEX_MULTI_RANGE_SIZE(count + 1));
        for (uint32_t i = 0; i <= count; ++i) {
            const integer_range ir{static_cast<int32_t>(i), -static_cast<int32_t>(i)};
            const hex_range xr{i, i + 0x100};
            // The size of a record with i pairs is also the byte offset of pair i, so the macro
            // places each pair, including those past the declared array.
            std::memcpy(int_bytes.data() + LUMO_INTEGER_MULTI_RANGE_SIZE(i), &ir, sizeof ir);
            std::memcpy(hex_bytes.data() + LUMO_HEX_MULTI_RANGE_SIZE(i), &xr, sizeof xr);
            // The loop runs up to and including count. The last round stores a pair but adds
            // nothing to the expected texts, so printing one pair too many makes the comparison
            // fail.
            if (i < count) {
                want_int += (i ? ", " : " ") + std::to_string(i) + " - " + std::to_string(-static_cast<int>(i));
                // This buffer hides the helper function of the same name inside the block. The
                // longest piece, for i = 999, is a separator plus 0x3e7 - 0x4e7, well under 32
                // characters.
                char text[32];
                std::snprintf(text, sizeof text, "%s0x%x - 0x%x", i ? ", " : " ", i, i + 0x100);
                want_hex += text;
            }
        }
        // Until the count is written the buffers hold zero there and would print as empty records.
        std::memcpy(int_bytes.data() + offsetof(integer_multi_range, count), &count, sizeof count);
        std::memcpy(hex_bytes.data() + offsetof(hex_multi_range, count), &count, sizeof count);
        EXPECT_EQ(printed([&] { print_integer_multi_range(reinterpret_cast<const integer_multi_range *>(int_bytes.data())); }),
                  want_int);
        EXPECT_EQ(printed([&] { print_hex_multi_range(reinterpret_cast<const hex_multi_range *>(hex_bytes.data())); }),
                  want_hex);
    }

    // Indexes print as hex without 0x, each followed by a blank, which leaves a blank before the
    // newline.
    uint32_t indexes[2] = {0x1000, 0x2000};
    const if_index_list list{2, indexes};
    EXPECT_EQ(printed([&] { print_if_index_list(&list); }), "Ifindex list length: 2\n1000 2000 \n");
    const if_index_list empty{0, indexes};
    EXPECT_EQ(printed([&] { print_if_index_list(&empty); }), "Ifindex list length: 0\n\n");
    // The negative length is printed as it stands, but no index may be read: the pointer is null.
    const if_index_list negative{-3, nullptr};
    EXPECT_EQ(printed([&] { print_if_index_list(&negative); }), "Ifindex list length: -3\n\n");

    // A null string prints nothing, and the %s in the last name must come out literally, which
    // shows that the name is not used as a format.
    EXPECT_EQ(printed([] {
                  print_string(nullptr);
                  print_string("a");
                  print_user_at_host("bob@srv");
                  print_dns_name(" dns");
                  print_inet_name(" inet%s");
              }),
              "abob@srv dns inet%s");
}

TEST(Formatters, Interfaces)
{
    // In 0x02010003 the 01 is the slot and 0003 the port, giving fc1/3. An index of no known kind
    // falls back to its raw hex value.
    const intf fc{0x02010003u}, unknown{0x20000000u};
    EXPECT_EQ(text(print_interface_to_str(&fc)), "fc1/3");
    EXPECT_EQ(text(print_interface_to_str(&unknown)), "unknown(0x20000000)");

    intf_range ranges{};
    // The first word is set while the count stays zero. An empty result shows that the formatter
    // does not take that word for the count.
    ranges.shell_word0 = 5;
    EXPECT_EQ(text(print_interface_range_to_str(&ranges)), "");
    populate_intf_range(&ranges, 0, 0x02010001u, 0x02010004u);
    // Both ends are equal, so the range prints as the single name vsan10 and not as a span.
    populate_intf_range(&ranges, 1, 0x0300000au, 0x0300000au);
    ranges.count = 1;
    EXPECT_EQ(text(print_interface_range_to_str(&ranges)), "fc1/1-4");
    ranges.count = 2;
    EXPECT_EQ(text(print_interface_range_to_str(&ranges)), "fc1/1-4 , vsan10");
    EXPECT_EQ(printed([&] { print_interface_range(&ranges); }), "fc1/1-4 , vsan10");
}

TEST(Formatters, InterfaceRangeTextStopsAtLastCompleteRange)
{
    // Each pair reads unknown(0x20000000)-unknown(0x20000000): 39 characters,
    // 42 with the separator; 36 ranges make 1509 characters, a 37th would
    // pass 1535.
    auto ranges = std::make_unique<intf_range>();
    ranges->count = LUMO_INTF_RANGE_PAIRS;
    for (uint32_t i = 0; i < LUMO_INTF_RANGE_PAIRS; ++i)
        populate_intf_range(ranges.get(), i, 0x20000000u, 0x20000000u);
    const std::string s = text(print_interface_range_to_str(ranges.get()));
    EXPECT_EQ(s.size(), 1509u);
    EXPECT_EQ(s.substr(s.size() - 20), "-unknown(0x20000000)");

    // A 37th range of 23 characters ("san-port-channel100-256") ends the
    // text exactly at 1535 characters, and is kept; one of 24
    // ("san-port-channel10-fc1/1", two kinds: both names) would pass it.
    // Type 12 is san-port-channel, numbered in the low 24 bits.
    populate_intf_range(ranges.get(), 36, 0x0c000064u, 0x0c000100u);
    ranges->count = 37;
    const std::string at_limit = text(print_interface_range_to_str(ranges.get()));
    EXPECT_EQ(at_limit.size(), std::size_t{LUMO_FORMAT_INTF_RANGE_MAX_LEN});
    EXPECT_EQ(at_limit.substr(at_limit.size() - 26), " , san-port-channel100-256");
    populate_intf_range(ranges.get(), 36, 0x0c00000au, 0x02010001u);
    EXPECT_EQ(text(print_interface_range_to_str(ranges.get())), s);

    // A count beyond the 65 pairs reads only the pairs the record has.
    for (uint32_t i = 0; i < LUMO_INTF_RANGE_PAIRS; ++i)
        populate_intf_range(ranges.get(), i, 0x02010001u, 0x02010001u);
    ranges->count = 1000;
    const std::string all = text(print_interface_range_to_str(ranges.get()));
    EXPECT_EQ(all.size(), 65 * 5 + 64 * 3u);
}

} // namespace
