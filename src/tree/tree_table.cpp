// SPDX-License-Identifier: MIT
// The tree table: which .par image file holds each module's tree.
#include "lumoboot/field_print.h"
#include "lumoboot/strutil.h"
#include "lumoboot/tree_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Highest value last_index may take. It names the last filled entry rather than a count, so an
// empty table has -1 and a full one has this.
constexpr int last_slot = LUMO_TREE_TABLE_SIZE - 1;

const char equals_rule[] = "=======================================";
const char minus_rule[] = "---------------------------------------";

} // namespace

extern "C" LUMO_API void set_tree_table_entry(tree_table_entry *entry, const char *module_id,
                                              const char *par_file_name) noexcept
{
    if (!entry)
        return;
    robust_strncpy(entry->module_id, module_id, sizeof entry->module_id);
    robust_strncpy(entry->par_file_name, par_file_name, sizeof entry->par_file_name);
}

extern "C" LUMO_API void copy_tree_table_entry(const tree_table_entry *src, tree_table_entry *dst) noexcept
{
    // An entry copied onto itself is already right, and going on would give robust_strncpy the
    // same memory as source and target.
    if (!src || !dst || src == dst)
        return;
    set_tree_table_entry(dst, src->module_id, src->par_file_name);
}

extern "C" LUMO_API int insert_entry_in_tree_table(tree_table *table, const tree_table_entry *entry) noexcept
{
    // A last_index below -1 would place the entry before the array.
    if (!table || !entry || table->last_index >= last_slot || table->last_index < -1)
        return -1;
    // Raised before the copy, because last_index must name the new slot: from -1 the first entry
    // lands in slot 0. A full table was refused above with nothing changed.
    ++table->last_index;
    copy_tree_table_entry(entry, &table->entries[table->last_index]);
    return 0;
}

extern "C" LUMO_API int delete_entry_from_tree_table(tree_table *table, int index) noexcept
{
    // An empty table is refused here too, since index 0 is above -1. The last test keeps the loop
    // below from reading past the array.
    if (!table || index < 0 || index > table->last_index || table->last_index > last_slot)
        return -1;
    // Closes the gap in ascending order, so each entry is read before it is overwritten. With
    // last_index 3 and index 1, entry 2 moves to 1 and 3 to 2; deleting the last entry moves
    // nothing.
    for (int i = index + 1; i <= table->last_index; ++i)
        copy_tree_table_entry(&table->entries[i], &table->entries[i - 1]);
    --table->last_index;
    return 0;
}

extern "C" LUMO_API int search_entry_in_tree_table(const tree_table *table, const char *par_file_name) noexcept
{
    if (!table || !par_file_name)
        return -1;
    // A last_index that is too high is cut to the array here, where deletion refuses it. At -1 the
    // loop does not run.
    const int last = std::min(table->last_index, last_slot);
    // The match is exact and case-sensitive; among duplicates the lowest index wins.
    for (int i = 0; i <= last; ++i)
        if (std::strcmp(par_file_name, table->entries[i].par_file_name) == 0)
            return i;
    return -1;
}

extern "C" LUMO_API void show_tree_table_entry(const tree_table_entry *entry) noexcept
{
    if (!entry)
        return;
    print_str(" module_id", entry->module_id);
    print_str(" par file name", entry->par_file_name);
    std::putchar('\n');
}

extern "C" LUMO_API int show_tree_table(const tree_table *table, unsigned count) noexcept
{
    std::printf("\n\n%s\n", equals_rule);
    std::puts("Displaying Tree Table");
    std::puts(equals_rule);
    // The caller's count, cut to the array size, decides how many entries print; last_index is not
    // consulted. A null table prints just the heading and rules.
    const unsigned shown = table ? std::min<unsigned>(count, LUMO_TREE_TABLE_SIZE) : 0;
    for (unsigned i = 0; i < shown; ++i) {
        std::puts(minus_rule);
        show_tree_table_entry(&table->entries[i]);
        std::putchar('\n');
    }
    return std::printf("%s\n\n\n", equals_rule);
}
