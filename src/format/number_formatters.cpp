// SPDX-License-Identifier: MIT
// Integers, hex words, ranges and communities.
#include "format/work_area.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>

using lumo::format::print_and_release;
using lumo::format::render;

// The caller owns the returned heap text and must free it; it is null when the copy cannot be
// allocated.
extern "C" LUMO_API char *print_integer_to_str(int32_t value) noexcept
{
    return render("%d", static_cast<int>(value));
}

extern "C" LUMO_API void print_integer(int32_t value) noexcept
{
    print_and_release(print_integer_to_str(value));
}

extern "C" LUMO_API char *print_intx_to_str(uint32_t value) noexcept
{
    // The 0 flag has no effect without a width, so nothing is padded: 10 gives 0xa and 0 gives
    // 0x0.
    return render("0x%0x", static_cast<unsigned>(value));
}

extern "C" LUMO_API void print_intx(uint32_t value) noexcept
{
    print_and_release(print_intx_to_str(value));
}

extern "C" LUMO_API char *print_u_long_long_to_str(uint64_t value) noexcept
{
    // Signed on purpose: callers read masks with the top bit set as negative.
    return render("%lld", static_cast<long long>(value));
}

extern "C" LUMO_API void print_u_long_long(uint64_t value) noexcept
{
    print_and_release(print_u_long_long_to_str(value));
}

extern "C" LUMO_API char *print_integer_range_to_str(const integer_range *range) noexcept
{
    // The bounds are shown in the order stored, without sorting: low 5 and high 3 print as 5 - 3.
    return render("%d - %d", static_cast<int>(range->low), static_cast<int>(range->high));
}

extern "C" LUMO_API void print_integer_range(const integer_range *range) noexcept
{
    print_and_release(print_integer_range_to_str(range));
}

extern "C" LUMO_API char *print_community_to_str(const community *value) noexcept
{
    return render("%d:%d", static_cast<int>(value->first), static_cast<int>(value->second));
}

extern "C" LUMO_API void print_community(const community *value) noexcept
{
    print_and_release(print_community_to_str(value));
}

extern "C" LUMO_API void print_hex_range(const hex_range *range) noexcept
{
    // Each bound goes through its own heap text. If that allocation fails the bound is left out,
    // but the separator and the newline still appear.
    print_intx(range->low);
    std::printf(" - ");
    print_intx(range->high);
    std::printf("\n");
}

// A multi-range record holds as many pairs as its count says, also more than
// its declared array: pair `i` is read from the bytes after the count words
// rather than by indexing that array.
namespace {

// Record only supplies the offset of its range member, so the caller must name the Pair type that
// the record really stores.
template <typename Record, typename Pair>
Pair multi_range_pair(const Record *ranges, uint32_t i)
{
    Pair pair;
    // Copying the bytes needs no alignment from the source. With pairs of 8 bytes, pair 3 starts
    // 24 bytes after the range member; widening i first keeps the product from being computed in
    // 32 bits where size_t is wider.
    std::memcpy(&pair,
                reinterpret_cast<const unsigned char *>(ranges) + offsetof(Record, range) + std::size_t{i} * sizeof pair,
                sizeof pair);
    return pair;
}

} // namespace

extern "C" LUMO_API void print_hex_multi_range(const hex_multi_range *ranges) noexcept
{
    // The count is read once and fixes how far the loop reads, so that many pairs must really
    // follow it in memory. A count of 0 prints nothing.
    const uint32_t count = ranges->count;
    for (uint32_t i = 0; i < count; ++i) {
        const hex_range pair = multi_range_pair<hex_multi_range, hex_range>(ranges, i);
        // The comma precedes each pair but the first, and the pair's format brings the space,
        // giving " 0x1 - 0x2, 0x5 - 0x6". No newline follows, unlike print_hex_range.
        if (i > 0)
            std::printf(",");
        std::printf(" 0x%x - 0x%x", static_cast<unsigned>(pair.low), static_cast<unsigned>(pair.high));
    }
}

extern "C" LUMO_API void print_integer_multi_range(const integer_multi_range *ranges) noexcept
{
    const uint32_t count = ranges->count;
    for (uint32_t i = 0; i < count; ++i) {
        const integer_range pair = multi_range_pair<integer_multi_range, integer_range>(ranges, i);
        if (i > 0)
            std::printf(",");
        // Same layout as the hex version, but the bounds are signed decimal.
        std::printf(" %d - %d", static_cast<int>(pair.low), static_cast<int>(pair.high));
    }
}
