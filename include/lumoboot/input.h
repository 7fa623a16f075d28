/* SPDX-License-Identifier: MIT */
/* Code: src/session/user_input.cpp, user_timeout_value.cpp; tests:
 * tests/session/user_input_test.cpp. */
/* Prompted input: one line of input from the user, with a prompt, an optional
 * time limit, a length limit, an optional validator and a default answer. */
#ifndef LUMOBOOT_INPUT_H
#define LUMOBOOT_INPUT_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Largest destination a request may name, terminator included. */
#define LUMO_USER_INPUT_MAX_LEN 256
/* Result of lumo_user_input_get for a max_len above LUMO_USER_INPUT_MAX_LEN. */
#define LUMO_USER_INPUT_ERR_MAX_LEN 0x40540001

/* A request, filled by the caller. */
typedef struct user_input_request {
    const char *prompt;      /* printed unchanged before each attempt; null prints nothing */
    const char *default_str; /* answer for an empty line; null counts as empty */
    uint32_t reserved_1;     /* not read */
    int32_t max_len;         /* destination size in bytes, terminator included: 1 to 256 */
    int32_t timeout;         /* seconds for the whole call; 0 (or below) waits without limit */
    /* Optional (null accepts every line); called with every entered line that
     * is not too long, also an empty one, before the default is applied. Only
     * the answer 1 accepts the line. */
    int (*validate)(const char *line);
    uint32_t reserved_2; /* not read */
    int32_t debug;       /* non-zero prints trace messages to standard output */
} user_input_request;

/* Switch of the shell: when this pointer is not null and the word it points
 * to is 0, prompting is off. Null when the library is loaded; the library only
 * reads it. */
LUMO_API extern int32_t *cmd_baby_mode_p;

/* Asks for one line on standard input (descriptor 0). Each attempt prints the
 * prompt to standard output and waits for a line; a line longer than
 * max_len - 1 characters is refused with "Input string too long" and a
 * newline on standard output, a line the validator refuses is refused
 * silently, and the user is asked again. An accepted line, or default_str
 * when the line is empty, is copied into `dest` as exactly max_len bytes: the
 * text (at most max_len - 1 characters) followed by zero bytes. A last line
 * without its newline still counts as a line. When the time limit runs out
 * before a whole line has arrived, or standard input ends (or waiting on it
 * fails) before a line begins, the call ends at once with default_str in
 * `dest`, as for an empty line. The time limit covers the whole call: each
 * wait gets what is left. A max_len below 1 stores nothing in `dest` (and
 * every non-empty line is too long).
 * Returns 0 when `dest` was filled, and also at once, touching nothing, when
 * prompting is off (cmd_baby_mode_p), even for null arguments;
 * LUMO_USER_INPUT_ERR_MAX_LEN when max_len is above 256 (printing
 * "Max length too high" with debug set), `dest` untouched; -1 when `request`
 * or `dest` is null. With debug set, prints "Select returned with status %d",
 * "Input:%s:" and "getline return value = %d" (bytes read including the
 * newline, -1 at the end of input), each on a line of standard output, for
 * each attempt. Nothing is kept after the call. */
LUMO_API int lumo_user_input_get(const user_input_request *request, char *dest) LUMO_NOEXCEPT;

/* Turns a user's timeout setting into a request's timeout: -1 gives 0 (no
 * limit), every other value is returned unchanged. */
LUMO_API int32_t lumo_get_timeout_user_value(int32_t setting) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
