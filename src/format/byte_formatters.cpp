// SPDX-License-Identifier: MIT
// Byte strings and identifiers made of bytes: hex strings, GUIDs, LIDs and
// network entity titles.
#include "format/work_area.hpp"

#include "lumoboot/strutil.h"

#include <algorithm>
#include <array>
#include <cstdio>

using lumo::format::print_and_release;
using lumo::format::render;

namespace {

// Joins two bytes with the high one first, whatever the host's byte order or the pointer's
// alignment: 12 34 gives 0x1234.
unsigned be16(const unsigned char *p)
{
    return (static_cast<unsigned>(p[0]) << 8) | p[1];
}

} // namespace

extern "C" LUMO_API char *print_hex_to_str(const void *bytes, int32_t count) noexcept
{
    // The strict comparison keeps one character for the terminator after the 0x prefix and two
    // digits per byte.
    static_assert(2 + 2 * LUMO_FORMAT_HEX_MAX_BYTES < LUMO_FORMAT_AREA_SIZE);
    std::array<char, LUMO_FORMAT_AREA_SIZE> area{};
    area[0] = '0';
    area[1] = 'x';
    const auto *p = static_cast<const unsigned char *>(bytes);
    // A negative count gives a bare 0x, and a count above the maximum keeps the first bytes
    // without marking the cut.
    const int32_t n = std::clamp<int32_t>(count, 0, LUMO_FORMAT_HEX_MAX_BYTES);
    static constexpr char digits[] = "0123456789abcdef";
    for (int32_t i = 0; i < n; ++i) {
        // Byte i fills positions 2 + 2i and 3 + 2i, high digit first, so a first byte of 0xAB puts
        // a at 2 and b at 3. The zeroed area supplies the terminator.
        area[2 + 2 * i] = digits[p[i] >> 4];
        area[3 + 2 * i] = digits[p[i] & 0xf];
    }
    return create_str(area.data());
}

extern "C" LUMO_API void print_hex(const void *bytes, int32_t count) noexcept
{
    print_and_release(print_hex_to_str(bytes, count));
}

extern "C" LUMO_API void print_guid(const guid *value) noexcept
{
    const unsigned char *b = value->bytes;
    // The first three parts print as host-order numbers, the last eight bytes in storage order.
    std::printf("{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", static_cast<unsigned>(value->word),
                static_cast<unsigned>(value->half1), static_cast<unsigned>(value->half2), b[0], b[1], b[2],
                b[3], b[4], b[5], b[6], b[7]);
}

extern "C" LUMO_API char *print_type_lid_to_str(const type_lid *value) noexcept
{
    const unsigned char *b = value->bytes;
    // The last two bytes are decimal, unlike the hex groups: 00 00 00 00 00 01 0a 03 gives
    // 0000.0000.0001.10-03.
    return render("%04x.%04x.%04x.%02d-%02d", be16(b), be16(b + 2), be16(b + 4), b[6], b[7]);
}

extern "C" LUMO_API void print_type_lid(const type_lid *value) noexcept
{
    print_and_release(print_type_lid_to_str(value));
}

extern "C" LUMO_API char *print_type_net_to_str(const type_net *value) noexcept
{
    // Byte 13 (the selector) is written last, after the system id bytes.
    const unsigned char *b = value->bytes;
    return render("%02x.%02x%02x.%02x%02x.%02x%02x.%02x%02x.%02x%02x.%02x%02x.%04x.%04x.%04x.%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], be16(b + 14),
                  be16(b + 16), be16(b + 18), b[13]);
}

extern "C" LUMO_API void print_type_net(const type_net *value) noexcept
{
    print_and_release(print_type_net_to_str(value));
}
