// SPDX-License-Identifier: MIT
// Subtree path records: filling one in and printing it.
#include "lumoboot/field_print.h"
#include "lumoboot/strutil.h"
#include "lumoboot/tree_tools.h"

#include <cstdio>

// Fills a caller-owned path record and prints it as two labelled fields and a newline. A null
// record is refused by both, with -1 when filling and EOF when printing.
extern "C" LUMO_API int populate_subtree_path(subtree_path *path, int path_type, const char *location) noexcept
{
    if (!path)
        return -1;
    robust_strncpy(path->location, location, sizeof path->location);
    path->path_type = path_type;
    return 0;
}

extern "C" LUMO_API int displayPath(const subtree_path *path) noexcept
{
    if (!path)
        return EOF;
    print_int("Path type", path->path_type);
    print_str("Location", path->location);
    // Success gives the newline's character code, 10, not 0.
    return std::putchar('\n');
}
