/* SPDX-License-Identifier: MIT */
/* Code: src/session/notify_sessions.cpp, terminal_display.cpp,
 * messages_status.cpp; tests: tests/session/. */
/* Session notification and the standard status messages: a notice to every
 * command-line session, a text to the caller's own terminal, and the lines a
 * command prints when its serving process cannot be reached or does not
 * answer in time. */
#ifndef LUMOBOOT_NOTIFY_H
#define LUMOBOOT_NOTIFY_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Switches standard output to unbuffered mode for the rest of the process,
 * then writes `text` with its terminating zero byte (length + 1 bytes, one
 * write) to the terminal on standard input, opened write-only without
 * becoming the controlling terminal. A null text counts as empty (one zero
 * byte). Writes nothing when standard input is not a terminal or the open
 * fails. Returns 0. */
LUMO_API int display_terminal(const char *text) LUMO_NOEXCEPT;

/* Writes the characters of `message` (no terminator, no newline added; null
 * counts as empty, and an empty message writes nothing) to the terminal
 * device "/dev/<tty_name>", e.g. "ttyS0" or "pts/3". The name must be
 * non-empty, relative and free of ".." components, and no symlink on the way
 * is followed. Nothing is opened unless the status of the name shows a
 * terminal device (no other device is ever opened, since opening one can
 * act by itself); it is then opened write-only, non-blocking and without
 * becoming the controlling terminal, is never created, and is written only
 * when the file opened is the one looked at and a terminal (a terminal whose
 * output is suspended may drop the notice). Returns the result of closing the
 * device (0), or -1 when the name is refused or too long, the open fails or
 * the file is not a terminal. */
LUMO_API int notify_session(const char *tty_name, const char *message) LUMO_NOEXCEPT;

/* notify_session with `message` for "ttyS0", then "pts/0" to "pts/15", all
 * 17 in this order whatever each returns. Returns the result for "pts/15". */
LUMO_API int lumo_notify_cli_sessions(const char *message) LUMO_NOEXCEPT;

/* Prints "Communication could not be established with the process" and a
 * newline to standard output; returns what puts returns. */
LUMO_API int lumo_print_communication_failure_message(void) LUMO_NOEXCEPT;

/* Timeout kinds of lumo_print_timeout_message and lumo_print_hux_error_message,
 * named after the message they give. Kinds 4, 5 and 6 (up to
 * LUMO_TIMEOUT_KIND_LAST) print the same as LUMO_TIMEOUT_CHECK_RESULT. */
#define LUMO_TIMEOUT_TRY_AGAIN 1u
#define LUMO_TIMEOUT_CHECK_RESULT 2u
#define LUMO_TIMEOUT_NO_RESPONSE 3u
#define LUMO_TIMEOUT_KIND_LAST 6u

/* Prints the timeout message of `kind` to standard output, each line ending
 * with a newline: LUMO_TIMEOUT_TRY_AGAIN (1)
 * "Process did not respond within the expected timeframe, please try again.";
 * LUMO_TIMEOUT_CHECK_RESULT (2), 4, 5 and 6
 * "Please check if command was successful using appropriate show commands";
 * LUMO_TIMEOUT_NO_RESPONSE (3)
 * "Process did not respond within the expected timeframe" and then the
 * "Please check ..." line; any other kind nothing. */
LUMO_API void lumo_print_timeout_message(uint32_t kind) LUMO_NOEXCEPT;

/* Reports a failed exchange with a serving process: error code 32 (broken
 * pipe) prints the communication failure message, 62 (timer expired) the
 * timeout message of `kind`, both on standard output; any other code passes
 * "Internal CLI error" to perror, which prints it with the text of the
 * current errno (not `error_code`) on standard error. Returns 0. */
LUMO_API int lumo_print_hux_error_message(uint32_t kind, int32_t error_code) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
