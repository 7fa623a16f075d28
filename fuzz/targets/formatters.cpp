// SPDX-License-Identifier: MIT
// Typed value formatters and the parameter-info dump on random records.
//
// Input:
//   byte  0      type code of the argument: entry value % 30 of the table of
//                type codes below, the last entry meaning the code in bytes 1-4
//   bytes 1-4    that code (any 32-bit number)
//   byte  5      flags: 0x01 null argument value, 0x02 addr_type TYPE_IPV4
//                (else bytes 6-9), 0x04 null index array of the index list,
//                0x08 dump a parameter-info record too (bytes 30-38)
//   bytes 6-9    addr_type of the argument
//   bytes 10-13  token id
//   bytes 14-21  interface mask of the argument
//   bytes 22-25  byte count for print_hex_to_str (signed)
//   bytes 26-29  count of the interface index list (signed)
//   byte  30     num_args of the parameter-info record
//   bytes 31-38  which args entries lead to the argument (bit i set) or are null
//   then the value bytes: every value record is filled from them (zero bytes
//   past their end), a text value is them up to the first zero byte.
// Every record handed over is a heap block of exactly its size, so a read
// past it is caught by AddressSanitizer. What the formatters print is
// compared with their _to_str texts, and the dump with the texts its table
// gives; every _to_str result is freed.
#include "fuzz_support.hpp"

#include "support/heap_text.hpp"

#include <lumoboot.h>
#include <ifx.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using lumo::fuzz::input;

namespace {


// The position in this table is what input byte 0 selects, so moving or inserting an entry changes
// what saved inputs test.
constexpr std::uint32_t type_codes[] = {
    TYPE_NONE,          TYPE_STRING,          TYPE_LINE,        TYPE_URI,          TYPE_DNS_NAME,
    TYPE_USERATHOST,    TYPE_LEN_VAL,         TYPE_IP,          TYPE_IPV4,         TYPE_IPV6,
    TYPE_IPV4_OR_V6,    TYPE_INET_NAME,       TYPE_INT,         TYPE_INT_RANGE,    TYPE_HEX,
    TYPE_INT_MULTI_RANGE, TYPE_HEX_RANGE,     TYPE_HEX_MULTI_RANGE, TYPE_INTERFACE, TYPE_INTERFACE_RANGE,
    TYPE_MAC,           TYPE_WWN,             TYPE_LUN,         TYPE_VSAN,         TYPE_VSAN_RANGE,
    TYPE_VSAN_MULTI_RANGE, TYPE_GUID,         TYPE_FC_ID,       TYPE_COMMUNITY,
};
constexpr std::size_t code_count = sizeof type_codes / sizeof type_codes[0];
// With 29 entries the first input byte is taken modulo 30: 28 picks TYPE_COMMUNITY, 29 the free
// code from the input, and 30 starts again at TYPE_NONE. A changed count also changes the modulus
// described at the top of the file.
static_assert(code_count == 29);

// Declared apart from its definition because g++ does not accept an attribute after the parameter
// list of a function definition. The attribute lets the compiler check the arguments against the
// format.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs, so a result of 2048 or more means it was
    // cut. Stopping here keeps a shortened expectation from being taken for a wrong answer of the
    // library.
    LUMO_FUZZ_CHECK(n >= 0 && static_cast<std::size_t>(n) < sizeof buf);
    return std::string(buf, static_cast<std::size_t>(n));
}

// A heap block of exactly `size` bytes filled from the value bytes.
struct block {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size;

    // A size of 0 still allocates one byte, so the pointer is not null, while `size` keeps the 0
    // that was asked for. Callers that want to pass null for an empty block must test `size`.
    block(std::span<const std::uint8_t> from, std::size_t n) : bytes(new unsigned char[n ? n : 1]), size(n)
    {
        // Zeroes come first because the input may be shorter than the block: with n = 8 and 3
        // value bytes, 3 are copied and the last 5 stay zero.
        std::memset(bytes.get(), 0, n ? n : 1);
        std::memcpy(bytes.get(), from.data(), std::min(n, from.size()));
    }
    // A new array of unsigned char is aligned for any ordinary object that fits in it, so the
    // records can be viewed in place. The pointer is good as long as the block, or the block it
    // was moved to, lives.
    template <typename T>
    T *as() { return reinterpret_cast<T *>(bytes.get()); }
};

// The block is sized by the type itself, so a formatter that reads beyond sizeof(T) leaves the
// heap block.
template <typename T>
block record(std::span<const std::uint8_t> from)
{
    return block(from, sizeof(T));
}

// The text of a _to_str result, which must not be null (memory does not run
// out here); the result is freed.
std::string taken(char *text)
{
    const lumo::heap_text owned(text);
    LUMO_FUZZ_CHECK(owned != nullptr);
    return owned.get();
}

// print_X prints exactly the text print_X_to_str gives.
template <typename F>
void check_printed(const std::string &expected, F &&print)
{
    std::string out;
    if (lumo::fuzz::captured_stdout().printed(out, print))
        LUMO_FUZZ_CHECK(out == expected);
}

template <typename F>
std::string printed(F &&print)
{
    std::string out;
    lumo::fuzz::captured_stdout().printed(out, print);
    return out;
}

std::string hex_text(const unsigned char *bytes, std::int32_t count)
{
    // A zero or negative count gives the bare prefix, and a count above LUMO_FORMAT_HEX_MAX_BYTES
    // is cut to it. Bytes 01 ab ff with count 3 give 0x01abff.
    std::string s = "0x";
    for (std::int32_t i = 0; i < std::clamp<std::int32_t>(count, 0, LUMO_FORMAT_HEX_MAX_BYTES); ++i)
        s += format("%02x", bytes[i]);
    return s;
}

std::string guid_text(const guid &g)
{
    // The first three fields are formatted as numbers in the machine's own byte order, the last
    // eight bytes one by one in memory order.
    const unsigned char *b = g.bytes;
    return format("{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", static_cast<unsigned>(g.word),
                  static_cast<unsigned>(g.half1), static_cast<unsigned>(g.half2), b[0], b[1], b[2], b[3], b[4],
                  b[5], b[6], b[7]);
}

// A multi-range record of exactly the size its count needs, pairs and all:
// the count, taken from the value bytes, stays below 256 so that records
// holding more pairs than the declared array are met as often as smaller
// ones.
template <typename Record, typename Pair>
block multi_range_record(std::span<const std::uint8_t> from)
{
    constexpr std::size_t count_at = offsetof(Record, count);
    // Stays 0 when the value bytes end before a whole count, which gives a record without pairs.
    std::uint32_t count = 0;
    if (from.size() >= count_at + sizeof count)
        std::memcpy(&count, from.data() + count_at, sizeof count);
    // A count of 259 becomes 3. This has to come before the allocation, whose size depends on it.
    count %= 256;
    block b(from, offsetof(Record, range) + count * sizeof(Pair));
    // The block was filled from the raw input and so holds the unreduced count. Without writing
    // the reduced one back, the printer would walk pairs far past the end of the block.
    std::memcpy(b.bytes.get() + count_at, &count, sizeof count);
    return b;
}

template <typename Record, typename Pair>
Pair pair_of(const Record *record, std::uint32_t i)
{
    Pair p;
    // Reached by byte offset instead of through range[i], since i may lie beyond the array's
    // declared length, where indexing would be undefined although the block does hold the pair.
    std::memcpy(&p, reinterpret_cast<const unsigned char *>(record) + offsetof(Record, range) + i * sizeof p,
                sizeof p);
    return p;
}

std::string integer_multi_text(const integer_multi_range *record)
{
    std::string s;
    // Every pair has a space before it, the first one too, and a comma goes before each later
    // pair: {1, 2} and {5, 9} give " 1 - 2, 5 - 9". No pairs give an empty text.
    for (std::uint32_t i = 0; i < record->count; ++i) {
        const auto r = pair_of<integer_multi_range, integer_range>(record, i);
        s += format("%s %d - %d", i ? "," : "", static_cast<int>(r.low), static_cast<int>(r.high));
    }
    return s;
}

std::string hex_multi_text(const hex_multi_range *record)
{
    std::string s;
    for (std::uint32_t i = 0; i < record->count; ++i) {
        const auto r = pair_of<hex_multi_range, hex_range>(record, i);
        // Same layout as the integer list, with unsigned hexadecimal bounds: 10 and 31 give " 0xa
        // - 0x1f".
        s += format("%s 0x%x - 0x%x", i ? "," : "", static_cast<unsigned>(r.low), static_cast<unsigned>(r.high));
    }
    return s;
}

// The ranges' texts joined by " , ", up to the last whole range that keeps
// the text within LUMO_FORMAT_INTF_RANGE_MAX_LEN characters.
std::string interface_range_text(const intf_range &r)
{
    std::string s;
    // The count is raw input here, unlike in the multi-range records, so it is capped at the pairs
    // the record has room for.
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(r.count, LUMO_INTF_RANGE_PAIRS); ++i) {
        char text[LUMO_FORMAT_AREA_SIZE] = {};
        const ifx_range pair{r.range[i].first, r.range[i].last};
        ifx_range_to_text(text, sizeof text, &pair);
        // The length search stops one short of the area, so a text without a terminator cannot run
        // past it. The separator is part of the item and therefore counts towards the limit below.
        const std::string item = (i ? " , " : "") + std::string(text, strnlen(text, sizeof text - 1));
        // Ends the list instead of skipping one range: a later, shorter range that would still fit
        // must not appear after a gap.
        if (s.size() + item.size() > LUMO_FORMAT_INTF_RANGE_MAX_LEN)
            break;
        s += item;
    }
    return s;
}

// ---- the formatters --------------------------------------------------------

void check_numbers(std::span<const std::uint8_t> v)
{
    // One eight-byte block feeds three readings: its first four bytes as a signed and as an
    // unsigned number, and all eight as a 64-bit one. Fewer value bytes leave the rest zero.
    block w = record<std::uint64_t>(v);
    std::int32_t i32;
    std::uint32_t u32;
    std::uint64_t u64;
    std::memcpy(&i32, w.bytes.get(), 4);
    std::memcpy(&u32, w.bytes.get(), 4);
    std::memcpy(&u64, w.bytes.get(), 8);

    std::string t = taken(print_integer_to_str(i32));
    LUMO_FUZZ_CHECK(t == format("%d", static_cast<int>(i32)));
    check_printed(t, [&] { print_integer(i32); });
    t = taken(print_intx_to_str(u32));
    LUMO_FUZZ_CHECK(t == format("0x%x", static_cast<unsigned>(u32)));
    check_printed(t, [&] { print_intx(u32); });
    t = taken(print_u_long_long_to_str(u64));
    // The expected text is signed although the value is held unsigned: all bits set must give -1.
    LUMO_FUZZ_CHECK(t == format("%lld", static_cast<long long>(u64)));
    check_printed(t, [&] { print_u_long_long(u64); });

    block ir = record<integer_range>(v);
    const auto *range = ir.as<integer_range>();
    t = taken(print_integer_range_to_str(range));
    LUMO_FUZZ_CHECK(t == format("%d - %d", static_cast<int>(range->low), static_cast<int>(range->high)));
    check_printed(t, [&] { print_integer_range(range); });

    block cm = record<community>(v);
    const auto *c = cm.as<community>();
    t = taken(print_community_to_str(c));
    LUMO_FUZZ_CHECK(t == format("%d:%d", static_cast<int>(c->first), static_cast<int>(c->second)));
    check_printed(t, [&] { print_community(c); });

    block hr = record<hex_range>(v);
    const auto *h = hr.as<hex_range>();
    // This printer ends its text with a newline, which the integer range above does not.
    check_printed(format("0x%x - 0x%x\n", static_cast<unsigned>(h->low), static_cast<unsigned>(h->high)),
                  [&] { print_hex_range(h); });

    // For the multi-range records the printed text is the thing checked, against a text built here
    // pair by pair.
    block imr = multi_range_record<integer_multi_range, integer_range>(v);
    check_printed(integer_multi_text(imr.as<integer_multi_range>()), [&] { print_integer_multi_range(imr.as<integer_multi_range>()); });
    block hmr = multi_range_record<hex_multi_range, hex_range>(v);
    check_printed(hex_multi_text(hmr.as<hex_multi_range>()), [&] { print_hex_multi_range(hmr.as<hex_multi_range>()); });
}

void check_bytes(std::span<const std::uint8_t> v, std::int32_t hex_count)
{
    // Exactly the bytes the call may read.
    block bytes(v, static_cast<std::size_t>(std::clamp<std::int32_t>(hex_count, 0, LUMO_FORMAT_HEX_MAX_BYTES)));
    // A count of zero or less leaves an empty block, and the call then gets null: it must answer
    // 0x without touching the pointer. A larger count is passed on uncut, so the formatter itself
    // has to stop at LUMO_FORMAT_HEX_MAX_BYTES, where the block ends.
    const void *p = bytes.size ? bytes.bytes.get() : nullptr;
    std::string t = taken(print_hex_to_str(p, hex_count));
    LUMO_FUZZ_CHECK(t == hex_text(bytes.bytes.get(), hex_count));
    check_printed(t, [&] { print_hex(p, hex_count); });

    block g = record<guid>(v);
    check_printed(guid_text(*g.as<guid>()), [&] { print_guid(g.as<guid>()); });

    block lid = record<type_lid>(v);
    const unsigned char *b = lid.as<type_lid>()->bytes;
    t = taken(print_type_lid_to_str(lid.as<type_lid>()));
    // Six bytes in hexadecimal, dotted in pairs, then two in decimal. Two digits are the least
    // width there, so a byte of 255 takes three.
    LUMO_FUZZ_CHECK(t == format("%02x%02x.%02x%02x.%02x%02x.%02d-%02d", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]));
    check_printed(t, [&] { print_type_lid(lid.as<type_lid>()); });

    block net = record<type_net>(v);
    t = taken(print_type_net_to_str(net.as<type_net>()));
    // The content is not computed again here: the test fixes the length at 50 characters and
    // requires the printer to agree with the text.
    LUMO_FUZZ_CHECK(t.size() == 50);
    check_printed(t, [&] { print_type_net(net.as<type_net>()); });
}

void check_addresses(std::span<const std::uint8_t> v)
{
    // The address is four bytes in the order they are shown, not a number, so the expectation does
    // not depend on the machine's byte order.
    block ip = block(v, 4);
    std::string t = taken(print_ip_to_str(ip.bytes.get()));
    LUMO_FUZZ_CHECK(t == format("%u.%u.%u.%u", ip.bytes[0], ip.bytes[1], ip.bytes[2], ip.bytes[3]));
    check_printed(t, [&] { print_ip(ip.bytes.get()); });

    block a = record<struct inet_addr>(v);
    const auto *addr = a.as<struct inet_addr>();
    const std::string v4 = taken(print_ipv4_to_str(addr));
    LUMO_FUZZ_CHECK(v4 == format("%u.%u.%u.%u", addr->addr[0], addr->addr[1], addr->addr[2], addr->addr[3]));
    check_printed(v4, [&] { print_ipv4(addr); });
    const std::string v6 = taken(print_ipv6_to_str(addr));
    // 45 characters is the longest text form of an IPv6 address, the one whose last 32 bits are
    // written as a dotted IPv4 address.
    LUMO_FUZZ_CHECK(!v6.empty() && v6.size() <= 45);
    check_printed(v6, [&] { print_ipv6(addr); });
    t = taken(print_inet_addr_to_str(addr));
    // The same record was formatted both ways above, whatever its family says. Here the family
    // decides, and any value other than LUMO_INET_FAMILY_IPV4, unknown ones included, must give
    // the IPv6 text.
    LUMO_FUZZ_CHECK(t == (addr->family == LUMO_INET_FAMILY_IPV4 ? v4 : v6));
    check_printed(t, [&] { print_inet_addr(addr); });
    t = taken(print_ipv4_prefix_to_str(addr));
    // The length is expected exactly as stored, even one above 32 for an IPv4 address: the
    // formatter does not limit it.
    LUMO_FUZZ_CHECK(t == v4 + "/" + std::to_string(addr->prefix_len));
    check_printed(t, [&] { print_ipv4_prefix(addr); });
    t = taken(print_ipv6_prefix_to_str(addr));
    LUMO_FUZZ_CHECK(t == v6 + "/" + std::to_string(addr->prefix_len));
    check_printed(t, [&] { print_ipv6_prefix(addr); });
}

void check_interfaces(std::span<const std::uint8_t> v, std::int32_t list_count, bool null_list)
{
    block one = record<intf>(v);
    std::string t = taken(print_interface_to_str(one.as<intf>()));
    // The name itself is not computed here, so the checks are that there is one, that it fits the
    // area and that the printer gives the same.
    LUMO_FUZZ_CHECK(!t.empty() && t.size() < LUMO_FORMAT_AREA_SIZE);
    check_printed(t, [&] { print_interface(one.as<intf>()); });

    block ranges = record<intf_range>(v);
    t = taken(print_interface_range_to_str(ranges.as<intf_range>()));
    // The limit is tested on its own, apart from the comparison with the text built here.
    LUMO_FUZZ_CHECK(t.size() <= LUMO_FORMAT_INTF_RANGE_MAX_LEN);
    LUMO_FUZZ_CHECK(t == interface_range_text(*ranges.as<intf_range>()));
    check_printed(t, [&] { print_interface_range(ranges.as<intf_range>()); });

    // An index array of exactly `count` entries, or none.
    const std::size_t entries = static_cast<std::size_t>(std::clamp<std::int32_t>(list_count, 0, 300));
    block indexes(v, entries * sizeof(std::uint32_t));
    // With an array the count must not exceed the entries allocated: 1000 becomes 300. With a null
    // array it stays 1000, to show that the count alone makes nothing be read. A negative count
    // stays negative in both cases and is printed in the heading with no entries after it.
    if_index_list list{null_list ? list_count : std::min<std::int32_t>(list_count, 300),
                       null_list ? nullptr : reinterpret_cast<std::uint32_t *>(indexes.bytes.get())};
    std::string expected = format("Ifindex list length: %d\n", static_cast<int>(list.count));
    // Entries are hexadecimal without a prefix, each followed by a space, the last one too: 10 and
    // 255 give "a ff " before the closing newline.
    if (list.ifindex)
        for (std::int32_t i = 0; i < list.count; ++i)
            expected += format("%x ", static_cast<unsigned>(list.ifindex[i]));
    expected += "\n";
    check_printed(expected, [&] { print_if_index_list(&list); });
}

void check_texts(const std::string &text)
{
    // These four printers must give the text unchanged, percent signs included, so a text used as
    // a format string would show up here.
    check_printed(text, [&] { print_string(text.c_str()); });
    check_printed(text, [&] { print_user_at_host(text.c_str()); });
    check_printed(text, [&] { print_dns_name(text.c_str()); });
    check_printed(text, [&] { print_inet_name(text.c_str()); });
    // A null text must print nothing at all, not a placeholder.
    check_printed("", [] { print_string(nullptr); });
}

// ---- the dump --------------------------------------------------------------

// The value record of `code`, of exactly its size; a text for the text types.
block value_record(std::uint32_t code, std::span<const std::uint8_t> v, const std::string &text)
{
    // The sizes here must match what the dump reads for each type: too small a block turns a
    // correct read into a sanitizer report, too large a one hides a read that goes too far.
    switch (code) {
    case TYPE_STRING:
    case TYPE_LINE:
    case TYPE_DNS_NAME:
    case TYPE_USERATHOST:
    case TYPE_INET_NAME: {
        // The text was taken from the front of these same value bytes, so the block begins with
        // it; the extra byte is its terminator.
        block b(v, text.size() + 1);
        b.bytes[text.size()] = 0;
        return b;
    }
    case TYPE_URI: {
        block b = record<uri_info>(v);
        uri_info *u = b.as<uri_info>();
        // Each field is printed as a text, and the input may fill it without a zero byte. Ending
        // it in its last byte keeps the read inside the field.
        u->scheme[sizeof u->scheme - 1] = u->user[sizeof u->user - 1] = u->password[sizeof u->password - 1] = 0;
        u->server[sizeof u->server - 1] = u->path[sizeof u->path - 1] = u->vrf[sizeof u->vrf - 1] = 0;
        return b;
    }
    case TYPE_LEN_VAL: {
        block b = record<len_val>(v);
        // The text is printed when the length is above 8, so it too needs a terminator within its
        // array.
        b.as<len_val>()->str[LUMO_LEN_VAL_TEXT_SIZE - 1] = 0;
        return b;
    }
    case TYPE_IP:
    case TYPE_INT:
    case TYPE_HEX:
    case TYPE_VSAN:
    case TYPE_FC_ID:
        return block(v, 4);
    case TYPE_IPV4:
    case TYPE_IPV6:
    case TYPE_IPV4_OR_V6:
        return record<struct inet_addr>(v);
    case TYPE_INT_RANGE:
    case TYPE_VSAN_RANGE:
        return record<integer_range>(v);
    case TYPE_INT_MULTI_RANGE:
    case TYPE_VSAN_MULTI_RANGE:
        // The VSAN list has the same record as the integer list, so its count is reduced and the
        // block sized in the same way.
        return multi_range_record<integer_multi_range, integer_range>(v);
    case TYPE_HEX_RANGE:
        return record<hex_range>(v);
    case TYPE_HEX_MULTI_RANGE:
        return multi_range_record<hex_multi_range, hex_range>(v);
    case TYPE_INTERFACE:
        return record<intf>(v);
    case TYPE_INTERFACE_RANGE:
        return record<intf_range>(v);
    case TYPE_MAC:
        return block(v, 6);
    case TYPE_WWN:
    case TYPE_LUN:
        return block(v, 8);
    case TYPE_GUID:
        return record<guid>(v);
    case TYPE_COMMUNITY:
        return record<community>(v);
    default: // TYPE_NONE and unknown codes: nothing is read
        return block(v, 1);
    }
}

std::string word_int(const void *p)
{
    std::int32_t w;
    std::memcpy(&w, p, 4);
    return format("%d", static_cast<int>(w));
}

std::string range_int(const void *p)
{
    const auto *r = static_cast<const integer_range *>(p);
    return format("%d - %d", static_cast<int>(r->low), static_cast<int>(r->high));
}

// What print_pinfo_arg prints for `arg`, by the dump's table.
std::string expected_arg(const pinfo_arg &arg)
{
    // The prefix comes before every value, a missing one included: token 7 with a null value gives
    // "Token id: 7 NULL", whatever the type code says.
    std::string s = format("Token id: %d ", static_cast<int>(arg.token_id));
    const void *p = arg.value;
    if (!p)
        return s + "NULL";
    const auto *bytes = static_cast<const unsigned char *>(p);
    const auto *text = static_cast<const char *>(p);
    const auto *addr = static_cast<const struct inet_addr *>(p);
    // Signed decimal, so a mask with all bits set reads -1. It follows the interface text
    // directly, with no separator.
    const std::string mask = "Interface mask: " + format("%lld", static_cast<long long>(arg.intf_mask));
    switch (arg.type) {
    case TYPE_NONE: return s + "None :";
    case TYPE_STRING: return s + "String : " + text;
    case TYPE_LINE: return s + "Line : " + text;
    // The URI part is taken from the library's own printer, so this case tests that the dump
    // passes the record on to it, not how a URI is laid out.
    case TYPE_URI: return s + "URI: " + printed([&] { lumo_uri_info_print(static_cast<const uri_info *>(p)); });
    case TYPE_DNS_NAME: return s + "DNS name: " + text;
    case TYPE_USERATHOST: return s + "user@host: " + text;
    case TYPE_LEN_VAL: {
        const auto *lv = static_cast<const len_val *>(p);
        // The length chooses the member shown: 8 gives the number, 9 the text. Both end with a
        // newline.
        return s + (lv->len <= 8 ? format("len %d val %d\n", static_cast<int>(lv->len), static_cast<int>(lv->val))
                                 : format("len %d str %s\n", static_cast<int>(lv->len), lv->str));
    }
    case TYPE_IP: return s + "IP : " + taken(print_ip_to_str(p));
    case TYPE_IPV4: return s + "IPv4 address: " + taken(print_ipv4_to_str(addr));
    case TYPE_IPV6: return s + "IPv6 address: " + taken(print_ipv6_to_str(addr));
    case TYPE_IPV4_OR_V6:
        return s + "IPv4 OR v6" +
               (arg.addr_type == TYPE_IPV4 ? "[IPv4]: " + taken(print_ipv4_to_str(addr))
                                           : "[IPv6]: " + taken(print_ipv6_to_str(addr)));
    case TYPE_INET_NAME: return s + "INET name: " + text;
    case TYPE_INT: return s + "Integer :" + word_int(p);
    case TYPE_INT_RANGE: return s + "Integer Range :" + range_int(p);
    case TYPE_HEX: {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        return s + "Hex :" + format("0x%x", static_cast<unsigned>(w));
    }
    case TYPE_INT_MULTI_RANGE:
        return s + "Int Multi Range: " + integer_multi_text(static_cast<const integer_multi_range *>(p));
    case TYPE_HEX_RANGE: {
        const auto *r = static_cast<const hex_range *>(p);
        return s + "Hex Range:" + format("0x%x - 0x%x\n", static_cast<unsigned>(r->low), static_cast<unsigned>(r->high));
    }
    // The label is the same as for a single hexadecimal range, but the list has a space before its
    // first pair and no newline at the end.
    case TYPE_HEX_MULTI_RANGE: return s + "Hex Range:" + hex_multi_text(static_cast<const hex_multi_range *>(p));
    case TYPE_INTERFACE: return s + "Ifindex: " + taken(print_interface_to_str(static_cast<const intf *>(p))) + mask;
    case TYPE_INTERFACE_RANGE:
        return s + "Ifindex Range : " + interface_range_text(*static_cast<const intf_range *>(p)) + mask;
    case TYPE_MAC: return s + "MAC : " + hex_text(bytes, 6);
    case TYPE_WWN: return s + "WWN : " + hex_text(bytes, 8);
    case TYPE_LUN: return s + "Lun : " + hex_text(bytes, 8);
    case TYPE_VSAN: return s + "Vsan:" + word_int(p);
    case TYPE_VSAN_RANGE: return s + "Vsan Range: " + range_int(p);
    case TYPE_VSAN_MULTI_RANGE:
        return s + "Vsan Multi Range: " + integer_multi_text(static_cast<const integer_multi_range *>(p));
    case TYPE_GUID: return s + "GUID: " + guid_text(*static_cast<const guid *>(p));
    case TYPE_FC_ID: return s + "Fcid : " + hex_text(bytes, 4);
    case TYPE_COMMUNITY: {
        const auto *c = static_cast<const community *>(p);
        return s + "Community: " + format("%d:%d", static_cast<int>(c->first), static_cast<int>(c->second));
    }
    // The code is shown signed: 0xffffffff reads as -1. The value is not read, though a null one
    // has already been answered above.
    default: return s + format("\nUnknown arg type:%d", static_cast<int>(arg.type));
    }
}

std::size_t count_of(const std::string &s, const std::string &what)
{
    std::size_t n = 0;
    // The search goes on one character after each match, so overlapping matches count as well:
    // "aa" is found twice in "aaa".
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

void check_dump(pinfo_arg &arg, std::span<const std::uint8_t> v, bool whole_record, std::uint8_t num_args,
                std::uint64_t in_use)
{
    const std::string expected = expected_arg(arg);
    std::string out;
    if (lumo::fuzz::captured_stdout().printed(out, [&] { print_pinfo_arg(&arg); }))
        LUMO_FUZZ_CHECK(out == expected);
    check_printed("", [] { print_pinfo_arg(nullptr); });
    if (!whole_record) // up to 64 arguments: the slow part, so not on every input
        return;

    // The record's bytes from the input: its texts need not be terminated.
    block record_bytes = record<pinfo>(v);
    pinfo *info = record_bytes.as<pinfo>();
    info->num_args = num_args;
    for (unsigned i = 0; i < LUMO_PINFO_MAX_ARGS; ++i)
        info->args[i] = (in_use >> i & 1) ? &arg : nullptr;
    if (!lumo::fuzz::captured_stdout().printed(out, [&] { print_pinfo(info); }))
        return;
    LUMO_FUZZ_CHECK(out.starts_with("\n==== Param info ====\n") && out.ends_with("\n"));
    const unsigned shown = std::min<unsigned>(num_args, LUMO_PINFO_MAX_ARGS);
    std::string args;
    for (unsigned i = 0; i < shown; ++i)
        args += format("\nParam Arg [%u]. ", i) + ((in_use >> i & 1) ? expected : "");
    LUMO_FUZZ_CHECK(out.ends_with(args + "\n"));
    LUMO_FUZZ_CHECK(count_of(out, "\nParam Arg [") >= shown);
    check_printed("", [] { print_pinfo(nullptr); });
}

} // namespace

// Standard output is captured: what a function printed is checked.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::captured;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The order of the reads below is the input layout, so a field added between them shifts all
    // later ones in saved inputs. A short input leaves the missing fields zero.
    input in(data, size);
    const unsigned pick = in.u8() % (code_count + 1);
    const std::uint32_t random_code = in.be32();
    const std::uint8_t flags = in.u8();
    const std::uint32_t addr_type = in.be32();
    const auto token_id = static_cast<std::int32_t>(in.be32());
    const std::uint64_t intf_mask = static_cast<std::uint64_t>(in.be32()) << 32 | in.be32();
    const auto hex_count = static_cast<std::int32_t>(in.be32());
    const auto list_count = static_cast<std::int32_t>(in.be32());
    const std::uint8_t num_args = in.u8();
    const std::uint64_t in_use = static_cast<std::uint64_t>(in.be32()) << 32 | in.be32();
    // What follows the 39 bytes of fixed fields. All checks view these same bytes from their
    // start, and the span is empty for an input of 39 bytes or fewer.
    const std::span<const std::uint8_t> v = in.rest();
    // A second reader, so that taking the text consumes nothing from the value bytes the records
    // are filled from.
    input text_in(v.data(), v.size());
    const std::string text = text_in.text();

    check_numbers(v);
    check_bytes(v, hex_count);
    check_addresses(v);
    check_interfaces(v, list_count, flags & 0x04);
    check_texts(text);

    pinfo_arg arg;
    arg.token_id = token_id;
    arg.type = pick < code_count ? type_codes[pick] : random_code;
    arg.intf_mask = intf_mask;
    arg.addr_type = (flags & 0x02) ? static_cast<std::uint32_t>(TYPE_IPV4) : addr_type;
    // Must stay alive until check_dump returns, because the argument points into it. It is built
    // after the type is settled, since the type decides its size.
    block value = value_record(arg.type, v, text);
    arg.value = (flags & 0x01) ? nullptr : value.bytes.get();
    check_dump(arg, v, flags & 0x08, num_args, in_use);
    return 0;
}
