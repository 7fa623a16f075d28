// SPDX-License-Identifier: MIT
// The argument list of a pinfo record. The callers are trusted to keep to the
// list's bounds, but a call that does not would write outside `args` or make
// the 8-bit count wrap; such calls are refused with -1 and change nothing.
#include "lumoboot/pinfo.h"

#include <algorithm>

namespace {

// A count beyond the capacity means the record is not a list we can edit.
bool list_is_sound(const pinfo *info)
{
    return info && info->num_args <= LUMO_PINFO_MAX_ARGS;
}

} // namespace

extern "C" LUMO_API int pinfo_delete_all_arg(pinfo *info) noexcept
{
    if (!info)
        return -1;
    info->num_args = 0;
    return 0;
}

extern "C" LUMO_API int pinfo_insert_arg(pinfo *info, pinfo_arg *arg) noexcept
{
    if (!list_is_sound(info) || info->num_args == LUMO_PINFO_MAX_ARGS)
        return -1;
    info->args[info->num_args] = arg;
    ++info->num_args;
    return 0;
}

extern "C" LUMO_API int pinfo_insert_arg_at_index(pinfo *info, pinfo_arg *arg, int index) noexcept
{
    if (!list_is_sound(info) || info->num_args == LUMO_PINFO_MAX_ARGS)
        return -1;
    if (index < 0 || index > info->num_args)
        return -1;
    pinfo_arg **first = info->args + index;
    pinfo_arg **end = info->args + info->num_args;
    std::move_backward(first, end, end + 1);
    *first = arg;
    ++info->num_args;
    return 0;
}

extern "C" LUMO_API int pinfo_set_arg(pinfo *info, pinfo_arg *arg, int n) noexcept
{
    if (!list_is_sound(info) || n < 1 || n > info->num_args)
        return -1;
    info->args[n - 1] = arg;
    return 0;
}

extern "C" LUMO_API int pinfo_delete_arg(pinfo *info, int n) noexcept
{
    if (!list_is_sound(info) || n < 1 || n > info->num_args)
        return -1;
    pinfo_arg **end = info->args + info->num_args;
    std::move(info->args + n, end, info->args + n - 1);
    --info->num_args;
    return 0;
}
