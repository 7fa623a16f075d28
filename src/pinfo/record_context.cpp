// SPDX-License-Identifier: MIT
// Questions on a whole pinfo record and its argument-less copy.
#include "lumoboot/pinfo.h"
#include "lumoboot/types.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_interface_type(uint32_t type)
{
    return type - static_cast<uint32_t>(TYPE_INTERFACE) <= 1u;
}

} // namespace

extern "C" LUMO_API int pinfo_get_latest_intf_mask(const pinfo *info, uint64_t *mask) noexcept
{
    if (!mask)
        return -1;
    *mask = 0;
    if (!info)
        return -1;
    // A corrupt count must not lead the search past the array.
    const int count = std::min<int>(info->num_args, LUMO_PINFO_MAX_ARGS);
    for (int i = count - 1; i >= 0; --i) {
        const pinfo_arg *arg = info->args[i];
        if (arg && is_interface_type(arg->type)) {
            *mask = arg->intf_mask;
            return *mask != 0 ? 0 : -1;
        }
    }
    return -1;
}

extern "C" LUMO_API int pinfo_basic_copy(pinfo *dst, const pinfo *src) noexcept
{
    if (!dst)
        return -1;
    if (!src) {
        std::memset(dst, 0, sizeof *dst);
        return 0;
    }
    if (dst != src)
        std::memcpy(dst, src, sizeof *dst);
    dst->num_args = 0;
    return 0;
}
