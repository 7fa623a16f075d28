/* SPDX-License-Identifier: MIT */
/* Code: src/session/script_exec.cpp, xml_output.cpp; tests: tests/session/. */
/* Script execution and XML conversion: runs a script of shell commands through
 * the full shell or the line cards' boot shell, and converts a command's saved
 * output to XML with the full shell's converter. Programs are started directly
 * with an exact argument list, never through a command interpreter. */
#ifndef LUMOBOOT_SCRIPT_H
#define LUMOBOOT_SCRIPT_H

#include "lumoboot/common.h"
#include "lumoboot/pinfo.h"

LUMO_BEGIN_DECLS

/* Shell type selecting the full shell /kova/bin/lumo; every other value
 * selects the boot shell /lc/kovaboot/bin/lumoboot. */
#define LUMO_SHELL_TYPE_FULL 1

/* Words kept for the shell's own use; the library neither reads nor writes
 * them. Both are zero when the library is loaded. */
#define LUMO_RUN_SCRIPT_FILENAME_SIZE 128
LUMO_API extern int32_t g_run_script_exec;
LUMO_API extern char g_run_script_filename[LUMO_RUN_SCRIPT_FILENAME_SIZE];

/* Modes of lumo_system_internal, each the option it passes to the shell. */
#define LUMO_SCRIPT_MODE_COMMAND 1 /* "-nRc": `text` is a command line */
#define LUMO_SCRIPT_MODE_FILE 2    /* "-nRf": `text` names a script file */
#define LUMO_SCRIPT_MODE_R 3       /* "-nRr" */

/* Runs the shell program with the argument list (name, option, `text`), the
 * option given by `mode`: LUMO_SCRIPT_MODE_COMMAND (1) "-nRc",
 * LUMO_SCRIPT_MODE_FILE (2) "-nRf", LUMO_SCRIPT_MODE_R (3) "-nRr". The program is "/kova/bin/lumo" under the name "lumo" when
 * `shell_type` is LUMO_SHELL_TYPE_FULL, otherwise "/lc/kovaboot/bin/lumoboot"
 * under the name "lumoboot". `text` is passed as one argument, unchanged.
 * Standard output and error are flushed first; the child shares the caller's
 * standard streams and the call blocks until it ends (no time limit).
 * Returns 1 when `text` is null and -1 when `mode` is not 1, 2 or 3 (nothing
 * is started in either case); -1 when no child could be started or the wait
 * failed; otherwise the child's wait status as waitpid reports it (0 when the
 * shell exited with 0; the status of exit code 127 when the shell program
 * could not be started). */
LUMO_API int lumo_system_internal(const char *text, int mode, int shell_type) LUMO_NOEXCEPT;

/* Runs the script file `file` through the boot shell
 * ("/lc/kovaboot/bin/lumoboot" "-nRf" file). Returns 0 when the script ran
 * and its shell exited with 0; -1 when `file` is null or does not exist
 * (nothing is started) and for every other outcome. */
LUMO_API int lumoboot_lc_execute_script_file(const char *file) LUMO_NOEXCEPT;

/* Same as lumoboot_lc_execute_script_file (the line cards run the boot shell
 * as well). */
LUMO_API int lumo_lc_execute_script_file(const char *file) LUMO_NOEXCEPT;

/* Converts the saved output in the file `file` to XML when the command asked
 * for it (info->output_format is LUMO_PINFO_OUTPUT_XML); otherwise does
 * nothing and returns 0, as it does for a null `info`. Prints a line of 42
 * asterisks, "This may take time. Please be patient." and the asterisks again
 * to standard output, then runs the converter "/kova/bin/lumo" (argv[0] that
 * path) with the arguments "-y" "/kova/etc/routing-sw/cli" "-Y" "3", reading
 * the contents of `file` on its standard input and writing to the caller's
 * standard output and error. `file` is only opened for reading: no command
 * interpreter sees it, so no character in it changes what is run. A file that
 * cannot be read (also a null `file` or a folder) gives the converter empty
 * input, after "cannot read FILE: REASON" and a newline on standard error.
 * Blocks until the converter ends and returns its wait status (the status of
 * exit code 127 when the converter could not be started); -1 when no child
 * could be started, the wait failed, or not even an empty input could be
 * made. */
LUMO_API int lumo_print_xml(const char *file, const pinfo *info) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
