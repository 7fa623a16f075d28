// SPDX-License-Identifier: MIT
// Filling an argument record and the interface value records it points to.
#include "lumoboot/pinfo.h"

extern "C" LUMO_API int populate_param_arg(pinfo_arg *arg, int32_t token_id, uint64_t param_type,
                                           uint64_t intf_mask, void *value) noexcept
{
    if (!arg)
        return -1;
    arg->token_id = token_id;
    // The high word of a parameter type is the tree's mask word, not part of
    // the type code.
    arg->type = static_cast<uint32_t>(param_type);
    arg->intf_mask = intf_mask;
    arg->value = value;
    return 0;
}

extern "C" LUMO_API int populate_intf_range(intf_range *range, uint32_t index, uint32_t first,
                                            uint32_t last) noexcept
{
    if (index <= LUMO_INTF_RANGE_MAX_INDEX) {
        range->range[index].first = first;
        range->range[index].last = last;
    }
    return 0;
}

extern "C" LUMO_API int populate_mono_intf_range(mono_intf_range *range, uint32_t first,
                                                 uint32_t last) noexcept
{
    range->first = first;
    range->last = last;
    return 0;
}

extern "C" LUMO_API int populate_intf(intf *value, uint32_t ifindex) noexcept
{
    value->ifindex = ifindex;
    return 0;
}
