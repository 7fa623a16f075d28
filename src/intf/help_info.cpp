// SPDX-License-Identifier: MIT
// Help records of the interface types: a help text and up to five fields,
// each with a name and a value range.
#include "lumoboot/field_print.h"
#include "lumoboot/intf.h"
#include "lumoboot/strutil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Entries in use, never more than the record holds, whatever num_fields says.
int fields_in_use(const intf_help_info &info)
{
    return std::clamp<int>(info.num_fields, 0, LUMO_INTF_MAX_HELP_FIELDS);
}

} // namespace

extern "C" LUMO_API int lumo_intf_help_info_reset(intf_help_info *info, const char *help_str) noexcept
{
    if (!info)
        return -1;
    std::memset(info, 0, sizeof *info);
    robust_strncpy(info->help_str, help_str, sizeof info->help_str);
    return 0;
}

extern "C" LUMO_API int lumo_intf_help_info_add(intf_help_info *info, const char *name, int min, int max) noexcept
{
    if (!info || info->num_fields >= LUMO_INTF_MAX_HELP_FIELDS || info->num_fields < 0)
        return -1;
    intf_field_help_info &f = info->fields[info->num_fields];
    robust_strncpy(f.name, name, sizeof f.name);
    f.min = min;
    f.max = max;
    ++info->num_fields;
    return 0;
}

extern "C" LUMO_API int lumo_intf_help_info_copy(const intf_help_info *src, intf_help_info *dst) noexcept
{
    if (!dst)
        return -1;
    // The reset below clears the destination before the source is read.
    if (src == dst)
        return 0;
    if (!src)
        return lumo_intf_help_info_reset(dst, "");
    lumo_intf_help_info_reset(dst, src->help_str);
    for (int i = 0; i < fields_in_use(*src); ++i)
        lumo_intf_help_info_add(dst, src->fields[i].name, src->fields[i].min, src->fields[i].max);
    return 0;
}

extern "C" LUMO_API int lumo_intf_field_help_info_show(const intf_field_help_info *field) noexcept
{
    if (!field)
        return -1;
    std::printf("\t %s <%d-%d>", field->name, static_cast<int>(field->min), static_cast<int>(field->max));
    return 0;
}

extern "C" LUMO_API int lumo_intf_help_info_show(const intf_help_info *info) noexcept
{
    if (!info)
        return -1;
    std::puts("\n Interface help information:");
    print_str("Intf help str", info->help_str);
    for (int i = 0; i < fields_in_use(*info); ++i) {
        lumo_intf_field_help_info_show(&info->fields[i]);
        std::putchar('\n');
    }
    return 0;
}
