// SPDX-License-Identifier: MIT
// Access questions about interfaces: is an interface type restricted, does an interface kind match
// a mask.
#include "lumoboot/access.h"

#include "ifx.h"

#include <bit>
#include <cstdint>

namespace {

constexpr std::uint32_t type_bit(unsigned type) { return std::uint32_t{1} << type; }

// The interface types restrictions apply to, one bit per type number
// (0x9c74: types 2, 4, 5, 6, 10, 11, 12 and 15).
constexpr std::uint32_t restricted_types =
    type_bit(IFX_TYPE_FC) | type_bit(IFX_TYPE_PORT_CHANNEL) | type_bit(IFX_TYPE_FCIP) |
    type_bit(IFX_TYPE_ISCSI) | type_bit(IFX_TYPE_ETH) | type_bit(IFX_TYPE_VFC) |
    type_bit(IFX_TYPE_SAN_PORT_CHANNEL) | type_bit(IFX_TYPE_VETH);
static_assert(restricted_types == 0x9c74);
// The highest type number the set can hold.
constexpr unsigned last_listed_type = 15;

} // namespace

extern "C" LUMO_API int lumo_is_interface_type_restricted(uint32_t ifindex) noexcept
{
    std::uint8_t kind = 0;
    // An interface whose type is unknown is treated as restricted: refusing
    // is the safe answer for a permission question.
    if (ifx_kind_of(ifindex, &kind) != 0)
        return 1;
    if (kind > last_listed_type)
        return 0;
    return static_cast<int>((restricted_types >> kind) & 1u);
}

extern "C" LUMO_API int lumo_is_interface_type_per_vsan(uint64_t intf_mask) noexcept
{
    // Only a mask of exactly one of these kinds is configured per VSAN; a
    // mask that mixes kinds is not.
    return std::has_single_bit(intf_mask) && (intf_mask & LUMO_INTF_MASK_PER_VSAN_KINDS) != 0 ? 1 : 0;
}
