// SPDX-License-Identifier: MIT
// Interface table entries: fill, copy and show.
#include "lumoboot/field_print.h"
#include "lumoboot/intf.h"
#include "lumoboot/strutil.h"

#include <cstdio>

namespace {

const char equals_rule[] = "=======================================";
const char hyphen_rule[] = "---------------------------------------";

} // namespace

extern "C" LUMO_API int set_interface_table_entry(interface_table_entry *entry, uint64_t intf_mask,
                                                  const char *intf_name, int min_match_len,
                                                  int intf_format, const char *verify_func,
                                                  const char *list_func, const char *lib_name,
                                                  const intf_help_info *help_info,
                                                  uint16_t asciigen_priority) noexcept
{
    // Checked before any write; this is the only case that returns -1.
    if (!entry)
        return -1;
    entry->intf_mask = intf_mask;
    // The size of the destination array bounds each text copy: a longer text is cut to one less
    // than that size and terminated, and a null text becomes empty.
    robust_strncpy(entry->intf_name, intf_name, sizeof entry->intf_name);
    entry->min_match_len = min_match_len;
    entry->intf_format = intf_format;
    robust_strncpy(entry->verify_func, verify_func, sizeof entry->verify_func);
    robust_strncpy(entry->list_func, list_func, sizeof entry->list_func);
    robust_strncpy(entry->lib_name, lib_name, sizeof entry->lib_name);
    entry->asciigen_priority = asciigen_priority;
    // A null help_info resets the entry's help record to empty. The destination is never null
    // here, so the result is 0.
    return lumo_intf_help_info_copy(help_info, &entry->help_info);
}

extern "C" LUMO_API int copy_interface_table_entry(const interface_table_entry *src, interface_table_entry *dst) noexcept
{
    if (!src || !dst)
        return -1;
    // An entry copied onto itself must stop here, as the setter would otherwise run strncpy with
    // the same array as source and destination.
    if (src == dst)
        return 0;
    // Going through the setter copies the texts into the destination's own arrays, so the two
    // entries share no text storage.
    return set_interface_table_entry(dst, src->intf_mask, src->intf_name, src->min_match_len,
                                     src->intf_format, src->verify_func, src->list_func, src->lib_name,
                                     &src->help_info, src->asciigen_priority);
}

extern "C" LUMO_API int show_interface_table_entry(const interface_table_entry *entry) noexcept
{
    // Null prints nothing and counts as success, unlike the -1 of the fill and copy functions.
    if (!entry)
        return 0;
    // The mask is shown even when it is zero, while the print_str and print_int lines below drop
    // out when empty or zero. It prints as signed decimal, so a mask of all ones shows as -1.
    std::printf("\n Interface Mask:%lld", static_cast<long long>(entry->intf_mask));
    print_str(" Interface Name", entry->intf_name);
    print_int(" Minimum match length", entry->min_match_len);
    print_int(" Interface format", entry->intf_format);
    print_str(" Ifindex Verification func", entry->verify_func);
    print_str(" Ifindex Listing func", entry->list_func);
    print_str(" Library name", entry->lib_name);
    print_int(" Ascii gen priority", entry->asciigen_priority);
    lumo_intf_help_info_show(&entry->help_info);
    return 0;
}

extern "C" LUMO_API int show_interface_table(const interface_table_entry *table, unsigned count) noexcept
{
    std::puts(equals_rule);
    std::puts("Displaying Interface Table");
    std::puts(equals_rule);
    // A null table still gets the heading and the closing rule, and count is then ignored.
    if (table) {
        for (unsigned i = 0; i < count; ++i) {
            std::puts(hyphen_rule);
            show_interface_table_entry(&table[i]);
            std::putchar('\n');
        }
    }
    // The result is that of this last puts alone: non-negative on success, EOF on failure, so
    // callers should not compare it with 0.
    return std::puts(equals_rule);
}
