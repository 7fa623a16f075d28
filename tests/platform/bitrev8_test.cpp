// SPDX-License-Identifier: MIT
// Tests of the bit-order stand-in (platform/bitrev8/).
#include "bitrev8.h"

#include <gtest/gtest.h>

// Compares bitrev8 with a slow bit-by-bit reversal for all 256 byte values.
TEST(Bitrev8, ReversesEveryByte)
{
    EXPECT_EQ(bitrev8(0x01), 0x80);
    EXPECT_EQ(bitrev8(0xF0), 0x0F);
    EXPECT_EQ(bitrev8(0x02), 0x40);
    for (unsigned v = 0; v < 256; ++v) {
        unsigned expected = 0;
        // Bit n moves to 7 - n, so 0x02 (bit 1) becomes 0x40 (bit 6).
        for (unsigned bit = 0; bit < 8; ++bit)
            expected |= ((v >> bit) & 1u) << (7 - bit);
        EXPECT_EQ(bitrev8(static_cast<unsigned char>(v)), expected);
        EXPECT_EQ(bitrev8(bitrev8(static_cast<unsigned char>(v))), v);
    }
}
