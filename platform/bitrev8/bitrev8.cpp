// SPDX-License-Identifier: MIT
// Bit-order stand-in: byte bit reversal through a table built at compile time.
#include "bitrev8.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> make_table()
{
    std::array<unsigned char, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (v & (1u << bit))
                r |= 0x80u >> bit;
        table[v] = static_cast<unsigned char>(r);
    }
    return table;
}

constexpr auto reversed_bytes = make_table();

} // namespace

extern "C" unsigned char bitrev8(unsigned char byte) noexcept
{
    return reversed_bytes[byte];
}
