// Access questions about interfaces: is an interface type restricted, does an interface kind match
// a mask.
#include "lumoboot/access.h"

#include "ifx.h"

#include <cstdint>

namespace {

// Interface types 2, 4, 5, 6, 10, 11, 12 and 15, one bit per type number.
constexpr std::uint32_t restricted_types = 0x9c74;

} // namespace

extern "C" LUMO_API int lumo_is_interface_type_restricted(uint32_t ifindex) noexcept
{
    std::uint8_t kind = 0;
    // An interface whose type is unknown is treated as restricted: refusing
    // is the safe answer for a permission question.
    if (ifx_kind_of(ifindex, &kind) != 0)
        return 1;
    if (kind > 15)
        return 0;
    return static_cast<int>((restricted_types >> kind) & 1u);
}

extern "C" LUMO_API int lumo_is_interface_type_per_vsan(uint64_t intf_mask) noexcept
{
    // Only a mask of exactly one of these kinds is configured per VSAN; a
    // mask that mixes kinds is not.
    switch (intf_mask) {
    case 0x1:
    case 0x4:
    case 0x10:
    case 0x40:
    case 0x40000:
    case 0x80000:
    case 0x8000000:
        return 1;
    default:
        return 0;
    }
}
