/* SPDX-License-Identifier: MIT */
/* Code: src/tree/image_dump.cpp, param_dump.cpp; tests:
 * tests/tree/tree_dump_test.cpp. */
/* Debug dump of a tree image: one line per node, parameters decoded by type,
 * children indented under their parent and links named by their target. All
 * output goes straight to standard output (never through output capture). */
#ifndef LUMOBOOT_TREE_DUMP_H
#define LUMOBOOT_TREE_DUMP_H

#include "lumoboot/common.h"
#include "lumoboot/tree.h"

LUMO_BEGIN_DECLS

/* Prints node `node` of `image` (the first node of the array) at depth
 * `depth` (callers start with 0), then its children in order: an owned child
 * with its whole subtree, a link as one line "<Link> Nodename:NAME" naming the
 * target. A node's line is "<NODE> ", its non-empty fields as labelled items
 * (the two masks always, as hex digits in in-memory bit order), its
 * parameters in use as display_param prints them, and a newline. Each level
 * indents by three spaces; a depth of 0 or less indents nothing. A null image
 * prints nothing. A node reached at a depth over 30 prints
 * "Error: Cycle in parse tree or exceeded maximum depth" and a newline on
 * standard output and ends the process with exit(-1) (status 255); what was
 * printed before stays printed. Counts and child numbers are trusted (counts
 * are never read past the record's capacity); text fields are printed no
 * further than their size. */
LUMO_API void display_array_tree(const array_tree_node *image, int node, int depth) LUMO_NOEXCEPT;

/* Prints one parameter (the form display_array_tree uses) on the current
 * line, without a newline:
 * "<Parameter ", the type text of its code (nothing for codes without one),
 * the help text as " help:TEXT " when not empty, "{FAMILY}" and ">".
 * Returns the result of printing the final ">" (EOF on an output error).
 * A null record prints nothing and returns EOF. */
LUMO_API int display_param(const array_tree_param *param) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
