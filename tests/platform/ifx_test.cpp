// SPDX-License-Identifier: MIT
// Tests of the interface-index stand-in (platform/ifx/).
#include "ifx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the text and kind derived from a 32-bit interface index, and the text of a range of two.
// The helpers fill their buffers with 'x' before the call, so a missing terminator is not hidden
// by leftover zeros, and pass the return code back through an optional pointer. Bad indexes still
// produce text, so the tables check text and code separately.
std::string name(uint32_t ifindex, int *rc = nullptr)
{
    char buf[IFX_TEXT_SIZE];
    std::memset(buf, 'x', sizeof buf);
    const int r = ifx_to_text(buf, ifindex);
    if (rc)
        *rc = r;
    return buf;
}

// The buffer has one byte more than the largest allowed size, so buf[size] exists and keeps its
// 'x' unless the call writes too far. size must not exceed IFX_TEXT_SIZE. strnlen keeps the read
// inside the area even without a terminator.
std::string range_text(uint32_t first, uint32_t last, size_t size = IFX_TEXT_SIZE, int *rc = nullptr)
{
    char buf[IFX_TEXT_SIZE + 1];
    std::memset(buf, 'x', sizeof buf);
    const ifx_range range{first, last};
    const int r = ifx_range_to_text(buf, size, &range);
    if (rc)
        *rc = r;
    EXPECT_EQ(buf[size], 'x') << "wrote past the area";
    return std::string(buf, strnlen(buf, size));
}

// The type sits in the top byte. Port indexes put their first number in the next byte and the port
// in the low 16 bits, so fc1/3 is 0x02010003 and fc255/65535 fills both fields. Numbered ones use
// the low 24 bits.
TEST(Ifx, NamesOfEveryKind)
{
    struct Case {
        uint32_t ifindex;
        const char *text;
        uint8_t kind;
    };
    const Case cases[] = {
        {IFX_NUMBERED_INDEX(IFX_TYPE_MGMT, 0), "mgmt0", 1},
        {IFX_PORT_INDEX(IFX_TYPE_FC, 1, 3), "fc1/3", 2},
        {IFX_PORT_INDEX(IFX_TYPE_FC, 255, 65535), "fc255/65535", 2},
        {IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 4094), "vsan4094", 3},
        {IFX_NUMBERED_INDEX(IFX_TYPE_PORT_CHANNEL, 7), "port-channel7", 4},
        {IFX_NUMBERED_INDEX(IFX_TYPE_FCIP, 1), "fcip1", 5},
        {IFX_PORT_INDEX(IFX_TYPE_ISCSI, 2, 4), "iscsi2/4", 6},
        {IFX_NUMBERED_INDEX(IFX_TYPE_LOOPBACK, 0), "loopback0", 7},
        {IFX_NUMBERED_INDEX(IFX_TYPE_SUP_FC, 0), "sup-fc0", 8},
        {IFX_NUMBERED_INDEX(IFX_TYPE_VLAN, 1), "vlan1", 9},
        {IFX_PORT_INDEX(IFX_TYPE_ETH, 3, 48), "eth3/48", 10},
        {IFX_NUMBERED_INDEX(IFX_TYPE_VFC, 8192), "vfc8192", 11},
        {IFX_NUMBERED_INDEX(IFX_TYPE_SAN_PORT_CHANNEL, 256), "san-port-channel256", 12},
        {IFX_NUMBERED_INDEX(IFX_TYPE_TUNNEL, 4095), "tunnel4095", 13},
        {IFX_NUMBERED_INDEX(IFX_TYPE_NULL, 0), "null0", 14},
        {IFX_NUMBERED_INDEX(IFX_TYPE_VETH, 1), "veth1", 15},
    };
    for (const Case &c : cases) {
        int rc = 1;
        EXPECT_EQ(name(c.ifindex, &rc), c.text);
        EXPECT_EQ(rc, 0) << c.text;
        uint8_t kind = 0;
        EXPECT_EQ(ifx_kind_of(c.ifindex, &kind), 0) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
    }
    // The encoding is fixed: callers and stored configurations rely on it.
    EXPECT_EQ(IFX_PORT_INDEX(IFX_TYPE_FC, 1, 3), 0x02010003u);
    EXPECT_EQ(IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 10), 0x0300000au);
}

// A type byte that is not known gives unknown(...), a known type with a number out of range gives
// invalid(...), both with the index as eight hex digits. For vsan, 4094 is accepted above while 0
// and 4095 are refused.
TEST(Ifx, UnknownAndMalformedIndexesHaveStableNamesAndNoKind)
{
    struct Case {
        uint32_t ifindex;
        const char *text;
    };
    const Case cases[] = {
        {0x00000000u, "unknown(0x00000000)"},
        {0x10010001u, "unknown(0x10010001)"},
        {0xffffffffu, "unknown(0xffffffff)"},
        {IFX_PORT_INDEX(IFX_TYPE_FC, 0, 1), "invalid(0x02000001)"},
        {IFX_PORT_INDEX(IFX_TYPE_ETH, 1, 0), "invalid(0x0a010000)"},
        {IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 0), "invalid(0x03000000)"},
        {IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 4095), "invalid(0x03000fff)"},
        {IFX_NUMBERED_INDEX(IFX_TYPE_MGMT, 2), "invalid(0x01000002)"},
        {IFX_NUMBERED_INDEX(IFX_TYPE_PORT_CHANNEL, 0xffffff), "invalid(0x04ffffff)"},
    };
    for (const Case &c : cases) {
        int rc = 0;
        EXPECT_EQ(name(c.ifindex, &rc), c.text);
        EXPECT_EQ(rc, -1) << c.text;
        uint8_t kind = 0x77;
        EXPECT_EQ(ifx_kind_of(c.ifindex, &kind), -1) << c.text;
        EXPECT_EQ(kind, 0x77) << "kind must stay untouched";
    }
    EXPECT_EQ(ifx_to_text(nullptr, 0x02010001u), -1);
    EXPECT_EQ(ifx_kind_of(0x02010001u, nullptr), -1);
}

// A run that differs only in its last number, in rising order, repeats just that number; equal
// ends give a single name.
TEST(Ifx, RangesOfConsecutiveInterfaces)
{
    struct Case {
        uint32_t first, last;
        const char *text;
        int rc;
    };
    const uint32_t fc11 = IFX_PORT_INDEX(IFX_TYPE_FC, 1, 1);
    const uint32_t fc14 = IFX_PORT_INDEX(IFX_TYPE_FC, 1, 4);
    const Case cases[] = {
        {fc11, fc14, "fc1/1-4", 0},
        {fc11, fc11, "fc1/1", 0},
        {IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 10), IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 20), "vsan10-20", 0},
        {IFX_NUMBERED_INDEX(IFX_TYPE_PORT_CHANNEL, 1), IFX_NUMBERED_INDEX(IFX_TYPE_PORT_CHANNEL, 3),
         "port-channel1-3", 0},
        // Not a run: both names in full, and a failure.
        {fc14, fc11, "fc1/4-fc1/1", -1},
        {fc11, IFX_PORT_INDEX(IFX_TYPE_FC, 2, 4), "fc1/1-fc2/4", -1},
        {fc11, IFX_PORT_INDEX(IFX_TYPE_ETH, 1, 2), "fc1/1-eth1/2", -1},
        {fc11, 0x20000000u, "fc1/1-unknown(0x20000000)", -1},
        {0x02000000u, fc11, "invalid(0x02000000)-fc1/1", -1},
    };
    for (const Case &c : cases) {
        int rc = 1;
        EXPECT_EQ(range_text(c.first, c.last, IFX_TEXT_SIZE, &rc), c.text);
        EXPECT_EQ(rc, c.rc) << c.text;
    }
}

// The size counts the terminator: "fc12/1-48" has nine characters and needs 10. At 9 the cut text
// "fc12/1-4" looks like a proper range, so only the -1 shows that it is incomplete.
TEST(Ifx, RangeTextNeverPassesItsArea)
{
    const uint32_t first = IFX_PORT_INDEX(IFX_TYPE_FC, 12, 1);
    const uint32_t last = IFX_PORT_INDEX(IFX_TYPE_FC, 12, 48);
    int rc = 1;
    EXPECT_EQ(range_text(first, last, 9, &rc), "fc12/1-4"); // "fc12/1-48" cut
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(range_text(first, last, 10, &rc), "fc12/1-48");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(range_text(first, last, 4, &rc), "fc1");
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(range_text(first, last, 1, &rc), "");
    EXPECT_EQ(rc, -1);
    // Sizes 8 and 9 cut the two-name form "fc12/48-fc12/1" just before and just after its middle
    // dash.
    EXPECT_EQ(range_text(last, first, 8, &rc), "fc12/48");
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(range_text(last, first, 9, &rc), "fc12/48-");
    EXPECT_EQ(rc, -1);

    char buf[4] = {'x', 'x', 'x', 'x'};
    const ifx_range range{first, last};
    // Size 0 leaves no room even for a terminator, so the buffer stays untouched. The null range
    // further down does empty it, so the 'x' must be checked before that call.
    EXPECT_EQ(ifx_range_to_text(buf, 0, &range), -1);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(ifx_range_to_text(nullptr, 4, &range), -1);
    EXPECT_EQ(ifx_range_to_text(buf, sizeof buf, nullptr), -1);
    EXPECT_EQ(buf[0], '\0');
}

} // namespace
