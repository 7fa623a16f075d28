/* SPDX-License-Identifier: MIT */
/* Code: src/session/debug_filter.cpp, registers.cpp, log_file.cpp,
 * log_time.cpp; tests: tests/session/. */
/* Process-wide values the shell shares through the library: the debug-filter
 * word and its listing, the ASCII-generation counter, the parse-tree root and
 * the submode command history; plus a message log file and a clock reading
 * within the current hour. Nothing here is locked: each process has its own
 * copy and its own callers keep them in step. */
#ifndef LUMOBOOT_DEBUG_H
#define LUMOBOOT_DEBUG_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Debug flags of the shell, zero at load: the LUMO_DEBUG_ bits below, or
 * LUMO_DEBUG_ALL for every debug. The bits 0x8 (only with 0x4, as
 * LUMO_DEBUG_PARSE_FULL), 0x2000, 0x4000 and those from 0x40000 up have no
 * name and are kept as given. */
#define LUMO_DEBUG_ASCII_CFG 0x1u
#define LUMO_DEBUG_EOL_PARAM 0x2u
#define LUMO_DEBUG_PARSE_BRIEF 0x4u
#define LUMO_DEBUG_PARSE_FULL 0xCu /* LUMO_DEBUG_PARSE_BRIEF and 0x8 */
#define LUMO_DEBUG_SUBMODE 0x10u
#define LUMO_DEBUG_FUNC_TRACE 0x20u
#define LUMO_DEBUG_HELP 0x40u
#define LUMO_DEBUG_CMD 0x80u
#define LUMO_DEBUG_EXEC 0x100u
#define LUMO_DEBUG_PARSE_TREE 0x200u
#define LUMO_DEBUG_ASCIIGEN 0x400u
#define LUMO_DEBUG_EOL_INVOCATION 0x800u
#define LUMO_DEBUG_LOGFILE 0x1000u
#define LUMO_DEBUG_ERROR_CODES 0x8000u
#define LUMO_DEBUG_PARAM 0x10000u
#define LUMO_DEBUG_INTF_PARAM 0x20000u
/* Every debug on: every bit but the highest. */
#define LUMO_DEBUG_ALL 0x7FFFFFFFu
/* The debug flags of the shell (above), zero at load. */
LUMO_API extern uint32_t lumo_lib_debug_filter;
/* The shell's submode command history, opaque here; null at load. */
LUMO_API extern void *lumo_submode_cmd_history;

/* Stores `filter` in lumo_lib_debug_filter. */
LUMO_API void lumo_lib_debug_filter_set(uint32_t filter) LUMO_NOEXCEPT;
/* Returns lumo_lib_debug_filter. */
LUMO_API uint32_t lumo_lib_debug_filter_get(void) LUMO_NOEXCEPT;
/* Lists the flags of lumo_lib_debug_filter that are on, on standard output:
 * nothing for a zero filter; otherwise "Lumo:\n", then
 * "lumo ALL debugs are on\n" alone for LUMO_DEBUG_ALL, or else one
 * "lumo <label> is on\n" line for each labelled flag of which any bit is set,
 * in this order: 0x1 "ASCII-CFG debug", 0x2 "EOL param debug",
 * 0x800 "EOL invocation debug", 0x10000 "PARAM debug", 0x4 "PARSE brief debug",
 * 0xC "PARSE full debug", 0x10 "SUBMODE debug", 0x20000 "Interface PARAM debug",
 * 0x20 "FUNC TRACE", 0x40 "HELP debug", 0x80 "CMD debug", 0x100 "EXEC debug",
 * 0x200 "PARSE TREE debug", 0x400 "ASCIIGEN debug", 0x8000 "ERROR-CODES debug",
 * 0x1000 "LOGFILE debug". */
LUMO_API void lumo_lib_debug_filter_print(void) LUMO_NOEXCEPT;
/* Prints "lumo <label> is on\n" to standard output when `filter` and `flag`
 * share a bit, else nothing. A null label prints as empty. Reads no
 * process-wide state. */
LUMO_API void lumo_lib_debug_filter_value_print(const char *label, uint32_t filter, uint32_t flag) LUMO_NOEXCEPT;

/* Starts counting internal commands of an ASCII generation: count 0, start/stop
 * flag 1. Returns 0. */
LUMO_API int lumo_asciigen_internal_cmd_init(void) LUMO_NOEXCEPT;
/* Counts one internal command (wraps after 0xFFFFFFFF). Returns 0. */
LUMO_API int lumo_asciigen_internal_cmd_punch(void) LUMO_NOEXCEPT;
/* The number of internal commands counted since the last init; 0 at load. */
LUMO_API uint32_t lumo_asciigen_internal_cmd_count_get(void) LUMO_NOEXCEPT;
/* The start/stop flag: 0 until the first init, 1 from then on. */
LUMO_API int32_t lumo_asciigen_internal_start_stop_get(void) LUMO_NOEXCEPT;

/* Keeps `root`, the parse tree in memory (not read here). Returns 0. */
LUMO_API int lumo_parse_tree_root_set(void *root) LUMO_NOEXCEPT;
/* The kept parse-tree root; null at load. */
LUMO_API void *lumo_parse_tree_root_get(void) LUMO_NOEXCEPT;
/* Stores `history` in lumo_submode_cmd_history. */
LUMO_API void lumo_submode_cmd_history_init(void *history) LUMO_NOEXCEPT;
/* Returns lumo_submode_cmd_history. */
LUMO_API void *lumo_get_submode_cmd_history(void) LUMO_NOEXCEPT;

/* Appends `message` unchanged (no newline added, never read as a format) to
 * the file at `path`, creating it if needed (mode 0666 less the umask) and
 * closing it again; a null message counts as empty. A file that cannot be
 * opened, or a null path, is silently skipped. Returns 0 always. */
LUMO_API int lumo_log_mesg_to_file(const char *path, const char *message) LUMO_NOEXCEPT;
/* Removes the file at `path` with remove (which takes an empty folder too):
 * 0 when removed, -1 when not (also for null). */
LUMO_API int lumo_log_file_clear(const char *path) LUMO_NOEXCEPT;

/* Microseconds since the start of the current hour of the time of day,
 * 0 to 3599999999; -1 when the time cannot be read. */
LUMO_API int64_t lumo_time(void) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
