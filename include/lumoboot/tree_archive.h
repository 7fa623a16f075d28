/* SPDX-License-Identifier: MIT */
/* Code: src/tree/tree_archive.cpp; tests: tests/tree/tree_archive_test.cpp. */
/* Default tree archive: the shell's default command tree is the tree image
 * file /kova/etc/par/default/main_tree.par, which can be kept compressed as
 * /kova/etc/par/default/main_tree.par.gz. Both functions run /bin/gzip and wait
 * for it; they print nothing themselves (gzip's messages go to the caller's
 * standard error). */
#ifndef LUMOBOOT_TREE_ARCHIVE_H
#define LUMOBOOT_TREE_ARCHIVE_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Compresses the default tree file in place ("/bin/gzip -f PATH"), replacing
 * a compressed copy that is already there. Returns -1 without running anything
 * when the plain file does not exist, otherwise the program runner's result
 * for the gzip run, unchanged (0 when gzip succeeded). */
LUMO_API int lumo_default_parse_tree_zip(void) LUMO_NOEXCEPT;

/* Makes sure the default tree file exists. When it does, returns 0 and does
 * nothing else. Otherwise restores it from the compressed copy
 * ("/bin/gzip -df PATH.gz", whose result is not looked at), gives the restored
 * file the permissions 0644 and returns the result of that change: 0, or -1
 * when it failed (also when nothing could be restored). */
LUMO_API int lumo_default_parse_tree_unzip(void) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
