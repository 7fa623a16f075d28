// SPDX-License-Identifier: MIT
// Parameter type codes of the base layer: joining the two halves of a type mask.
#include "lumoboot/types.h"

extern "C" LUMO_API uint64_t lumo_get_param_type_from_mask(uint32_t first, uint32_t second) noexcept
{
    return (static_cast<uint64_t>(second) << 32) | first;
}
