/* SPDX-License-Identifier: MIT */
/* Code: src/output/buf_printf.cpp, capture_state.cpp; tests:
 * tests/output/capture_test.cpp, tests/alloc/. */
/* Output capture: text printed through lumo_buf_printf goes to standard
 * output, or, while capture is on, is appended to one process-wide heap
 * buffer that the caller collects afterwards.
 *
 * The capture state (flag, buffer, length) is zero when the library is
 * loaded and is not guarded: capture assumes one thread of control between
 * switching it on and collecting the text. After every captured append the
 * buffer is terminated at buf[buf_len] and is allocated exactly buf_len + 1
 * bytes. The library never releases the buffer: once capture is reset it
 * belongs to whoever took it with lumo_get_buf, who releases it with free. */
#ifndef LUMOBOOT_CAPTURE_H
#define LUMOBOOT_CAPTURE_H

#include "lumoboot/common.h"

/* Marks a printf-like function for the compiler's format checks (GCC and
 * clang); nothing elsewhere. */
#if defined(__GNUC__)
#define LUMO_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define LUMO_PRINTF_LIKE(fmt, args)
#endif

LUMO_BEGIN_DECLS

/* Switches capture on (the flag becomes 1). The buffer and its length are
 * kept, so text captured earlier and not reset stays in front of what
 * follows. */
LUMO_API void lumo_set_redir2buf(void) LUMO_NOEXCEPT;

/* Switches capture off and forgets the buffer: afterwards lumo_get_buf
 * returns NULL and lumo_get_buf_len 0. The buffer is not released; it
 * belongs to the caller that took it. */
LUMO_API void lumo_reset_redir2buf(void) LUMO_NOEXCEPT;

/* The capture flag: non-zero (1) while capture is on, 0 otherwise. */
LUMO_API int lumo_is_redir2buf(void) LUMO_NOEXCEPT;

/* The capture buffer itself (not a copy), terminated after lumo_get_buf_len()
 * bytes; NULL while nothing has been captured since the last reset. The
 * pointer stays valid until the next captured append, which may move it. */
LUMO_API char *lumo_get_buf(void) LUMO_NOEXCEPT;

/* The number of bytes captured in the buffer, without its terminator. */
LUMO_API int lumo_get_buf_len(void) LUMO_NOEXCEPT;

/* Installs `buf` as the capture buffer with `len` bytes of text in it; the
 * buffer held before is dropped, not released. `buf` must come from malloc
 * or realloc, since the next captured append resizes it with realloc, and
 * `len` must lie between 0 and its allocated size less one. A NULL `buf`
 * changes nothing. Does not switch capture on. Returns the capture buffer
 * after the change. */
LUMO_API char *lumo_set_buf(char *buf, int len) LUMO_NOEXCEPT;

/* Formats like printf. While capture is off, writes to standard output and
 * returns what vfprintf returns there (negative on a failed write). While
 * capture is on, appends all n formatted bytes, however long the text and
 * zero bytes included, to the capture buffer, terminates it and returns n.
 * When the text cannot be formatted or the buffer cannot grow, returns -1
 * and leaves the text captured before and its length as they were. */
LUMO_API int lumo_buf_printf(const char *format, ...) LUMO_NOEXCEPT LUMO_PRINTF_LIKE(1, 2);

LUMO_END_DECLS

#endif
