// SPDX-License-Identifier: MIT
// Heap copies of texts when the copy cannot be made: create_str and the
// print_X_to_str formatters answer null, strtrim answers 0 with a null text,
// and each print_X prints nothing.
#include "alloc/sweep.hpp"
#include "support/fd_capture.hpp"

#include <lumoboot.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using lumo::test::AllocSweep;
using lumo::test::armed_window;
using lumo::test::sweep;

namespace {

// The body runs twice: run 0 counts the single request that create_str makes, and run 1 refuses
// it. A second allocation inside create_str would break the count check at the end.
TEST_F(AllocSweep, CreateStrGivesNull)
{
    const unsigned long total = sweep([](armed_window &armed, unsigned long n) {
        char *copy = armed([] { return create_str("a text"); });
        if (n == 0)
            EXPECT_STREQ(copy, "a text");
        else
            EXPECT_EQ(copy, nullptr);
        // Serves both outcomes without a branch, since free does nothing with a null pointer.
        std::free(copy);
    });
    EXPECT_EQ(total, 1u);
}

TEST_F(AllocSweep, StrtrimGivesNullAndZero)
{
    // 1504 characters in all. The 1500 left after trimming still exceed STRING_BUFFER_SIZE, so the
    // expected text is cut to that size and not rejected.
    const std::string over_the_area = "  " + std::string(1500, 'x') + "  ";
    const struct {
        const char *name;
        std::string text;
        std::string trimmed;
        // Expected in every run, refused or not: the length message does not depend on getting the
        // memory for the copy.
        std::string printed;
    } cases[] = {
        {"spaces around", "  two words ", "two words", ""},
        {"over the work area", over_the_area, std::string(STRING_BUFFER_SIZE, 'x'),
         "Error: String length bigger than STRING_BUFFER_SIZE\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned long total = sweep([&](armed_window &armed, unsigned long n) {
            // Starting from a valid non-null address shows that strtrim itself stores the null on
            // failure. The address is on the stack, so it must not reach free, hence the
            // comparison before the release below.
            char sentinel = 0;
            char *out = &sentinel;
            lumo::test::fd_capture captured(STDOUT_FILENO);
            const int len = armed([&] { return strtrim(c.text.c_str(), &out); });
            // Text still in the stdio buffer has not reached the descriptor being captured, so it
            // must be flushed before finish().
            std::fflush(stdout);
            EXPECT_EQ(captured.finish(), c.printed);
            if (n == 0) {
                EXPECT_EQ(len, static_cast<int>(c.trimmed.size()));
                // A std::string cannot be built from a null pointer. The substitute text makes a
                // missing result fail the comparison instead of crashing the test.
                EXPECT_EQ(out != nullptr ? std::string(out) : "(null)", c.trimmed);
            } else {
                EXPECT_EQ(len, 0);
                EXPECT_EQ(out, nullptr);
            }
            if (out != &sentinel)
                std::free(out);
        });
        EXPECT_EQ(total, 1u);
    }
}

// Returns what print writes to standard output while its nth request is refused; callers pass 0
// for a run with no refusal. The flush comes before finish() so that buffered text is part of the
// result.
std::string printed_by(const std::function<void()> &print, unsigned long nth)
{
    lumo::test::fd_capture captured(STDOUT_FILENO);
    lumo::test::af::fail_nth(nth, print);
    std::fflush(stdout);
    return captured.finish();
}

// Two ways to show one value: to_str returns heap text that the caller frees, and print writes to
// standard output. Both must use the same value, because the test compares their texts.
struct formatter {
    const char *name;
    std::function<char *()> to_str;
    std::function<void()> print;
};

TEST_F(AllocSweep, FormattersGiveNullAndPrintNothing)
{
    // These values are static so that the lambdas in the table can take their addresses without
    // capturing anything.
    static const integer_range range{-3, 7};
    static const community comm{65000, 12};
    static const unsigned char bytes[] = {0x00, 0x1f, 0xa0, 0xff};
    static const type_lid lid{{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 3, 4}};
    static const type_net net{{0x49, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}};
    static const unsigned char ip[4] = {192, 0, 2, 1};
    static const inet_addr v4{LUMO_INET_FAMILY_IPV4, {10, 1, 2, 3}, 24};
    static const inet_addr v6{LUMO_INET_FAMILY_IPV6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 64};
    static const intf ifc{0x01000000};
    // Filled in by assignment, so it is not const. The count must match the entries set: the first
    // covers two different ends, the second has equal ends and so stands for a single interface.
    static intf_range ranges{};
    ranges.count = 2;
    ranges.range[0] = {0x01000000, 0x01003000};
    ranges.range[1] = {0x01008000, 0x01008000};

    const formatter formatters[] = {
        {"integer", [] { return print_integer_to_str(-42); }, [] { print_integer(-42); }},
        {"intx", [] { return print_intx_to_str(0xbeef); }, [] { print_intx(0xbeef); }},
        {"u_long_long", [] { return print_u_long_long_to_str(1ull << 40); }, [] { print_u_long_long(1ull << 40); }},
        {"integer_range", [] { return print_integer_range_to_str(&range); }, [] { print_integer_range(&range); }},
        {"community", [] { return print_community_to_str(&comm); }, [] { print_community(&comm); }},
        {"hex", [] { return print_hex_to_str(bytes, 4); }, [] { print_hex(bytes, 4); }},
        {"type_lid", [] { return print_type_lid_to_str(&lid); }, [] { print_type_lid(&lid); }},
        {"type_net", [] { return print_type_net_to_str(&net); }, [] { print_type_net(&net); }},
        {"ip", [] { return print_ip_to_str(ip); }, [] { print_ip(ip); }},
        {"ipv4", [] { return print_ipv4_to_str(&v4); }, [] { print_ipv4(&v4); }},
        {"ipv6", [] { return print_ipv6_to_str(&v6); }, [] { print_ipv6(&v6); }},
        {"inet_addr", [] { return print_inet_addr_to_str(&v6); }, [] { print_inet_addr(&v6); }},
        {"ipv4_prefix", [] { return print_ipv4_prefix_to_str(&v4); }, [] { print_ipv4_prefix(&v4); }},
        {"ipv6_prefix", [] { return print_ipv6_prefix_to_str(&v6); }, [] { print_ipv6_prefix(&v6); }},
        {"interface", [] { return print_interface_to_str(&ifc); }, [] { print_interface(&ifc); }},
        {"interface_range", [] { return print_interface_range_to_str(&ranges); },
         [] { print_interface_range(&ranges); }},
    };
    for (const formatter &f : formatters) {
        SCOPED_TRACE(f.name);
        std::string text;
        const unsigned long total = sweep([&](armed_window &armed, unsigned long n) {
            // The std::function goes through the window by reference. A copy made there could
            // allocate and be counted as a request of the formatter.
            char *result = armed(f.to_str);
            if (n == 0) {
                // Stops this run before a null pointer is assigned to the string. Run 0 leaves its
                // text in the outer variable, which the print checks after the sweep need.
                ASSERT_NE(result, nullptr);
                text = result;
                EXPECT_FALSE(text.empty());
            } else {
                EXPECT_EQ(result, nullptr);
            }
            std::free(result);
        });
        EXPECT_EQ(total, 1u);
        // With nothing refused, print must give exactly the text of to_str. The loop below then
        // reuses the count taken from to_str to refuse each request of print, and expects no
        // partial output.
        EXPECT_EQ(printed_by(f.print, 0), text);
        for (unsigned long n = 1; n <= total; ++n)
            EXPECT_EQ(printed_by(f.print, n), "") << "allocation " << n << " refused";
    }
}

} // namespace
