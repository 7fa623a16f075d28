/* SPDX-License-Identifier: MIT */
/* liblumoboot: support library of the switch's command-line shell and of the
 * processes serving its commands. One header for the whole C API; it compiles
 * as C99 and as C++.
 *
 * Rules shared by every family (each comment states its exceptions):
 * - Pointer arguments must not be null unless the comment says what null does.
 * - A heap text the library returns belongs to the caller, who releases it with
 *   free. Records are the caller's memory; the library keeps a pointer only
 *   where a comment says so. What it keeps process-wide (the output capture,
 *   the shell's words of script.h, input.h and debug.h) is unguarded: one
 *   thread of control uses it at a time.
 * - Printing goes to standard output through stdio and is not captured; only
 *   lumo_buf_printf and lumo_print_vsan_mask go through the output capture.
 *   Standard error, terminal devices and files are written only where a
 *   comment says so.
 * - Results follow the usual convention: 0 for success and -1 for a refused
 *   call, unless the comment gives other values. */
#ifndef LUMOBOOT_H
#define LUMOBOOT_H

#include "lumoboot/common.h"
#include "lumoboot/version.h"
/* The base layer: the vocabulary every family uses. */
#include "lumoboot/types.h"
#include "lumoboot/byteorder.h"
#include "lumoboot/bmask.h"
#include "lumoboot/strutil.h"
#include "lumoboot/field_print.h"
/* The families. */
#include "lumoboot/tree.h"
#include "lumoboot/tree_check.h"
#include "lumoboot/values.h"
#include "lumoboot/format.h"
#include "lumoboot/pinfo.h"
#include "lumoboot/tree_dump.h"
#include "lumoboot/tree_tools.h"
#include "lumoboot/intf.h"
#include "lumoboot/uri.h"
#include "lumoboot/capture.h"
#include "lumoboot/diff.h"
#include "lumoboot/access.h"
#include "lumoboot/tree_archive.h"
#include "lumoboot/script.h"
#include "lumoboot/input.h"
#include "lumoboot/notify.h"
#include "lumoboot/debug.h"

#endif
