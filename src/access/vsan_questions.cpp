// SPDX-License-Identifier: MIT
// Access questions about VSANs: allowed, restricted, and the permission-mask range copies.
#include "lumoboot/access.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t mask_bytes = LUMO_PERMISSION_MASK_BITS / 8;

// Restriction means some bit is clear: a plain all-ones scan of the mask.
int is_restricted(const bmask *mask)
{
    const unsigned char *bytes = mask->bytes;
    return std::all_of(bytes, bytes + mask_bytes, [](unsigned char b) { return b == 0xFF; }) ? 0 : 1;
}

} // namespace

extern "C" LUMO_API int lumo_is_vsan_allowed(const bmask *mask, int32_t vsan) noexcept
{
    const auto n = static_cast<std::uint32_t>(vsan);
    // The mask has no bit beyond 4095: such a number is never permitted, and
    // must not make the test read past the mask.
    if (n >= LUMO_PERMISSION_MASK_BITS)
        return 0;
    return (mask->bytes[n / 8] & (0x80u >> (n % 8))) != 0 ? 1 : 0;
}

extern "C" LUMO_API int lumo_is_vsan_range_allowed(const bmask *mask, const integer_range *range) noexcept
{
    const auto low = static_cast<std::uint32_t>(range->low);
    const auto high = static_cast<std::uint32_t>(range->high);
    if (low > high)
        return 1;
    // Counted so that the loop ends at high even for the largest bound.
    for (std::uint32_t v = low;; ++v) {
        if (lumo_is_vsan_allowed(mask, static_cast<int32_t>(v)) == 0)
            return 0;
        if (v == high)
            return 1;
    }
}

extern "C" LUMO_API int lumo_is_user_vsan_restricted(const bmask *mask) noexcept
{
    return is_restricted(mask);
}

extern "C" LUMO_API int lumo_is_user_vlan_restricted(const bmask *mask) noexcept
{
    return is_restricted(mask);
}
