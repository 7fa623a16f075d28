/* SPDX-License-Identifier: MIT */
/* Code: src/base/string_helpers.cpp (the base layer); tests:
 * tests/base/string_helpers_test.cpp. */
/* Base layer: null-tolerant string helpers for fixed-size text fields, heap
 * copies, trimming and number conversions, used by every family. */
#ifndef LUMOBOOT_STRUTIL_H
#define LUMOBOOT_STRUTIL_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Size of the work area of strtrim; longer texts are reported. */
#define STRING_BUFFER_SIZE 1024

/* Length of `text`; 0 for null. */
LUMO_API size_t robust_strlen(const char *text) LUMO_NOEXCEPT;
/* Copies `src` with its terminator into `dst` without any bound; a null
 * source makes `dst` empty. `dst` must not be null. */
LUMO_API void robust_strcpy(char *dst, const char *src) LUMO_NOEXCEPT;
/* Copies at most n - 1 characters of `src` into `dst` (not null, n bytes),
 * zero-fills the rest of the first n - 1 bytes and terminates at dst[n - 1].
 * A null source only empties `dst` (its first byte). n must be at least 1. */
LUMO_API void robust_strncpy(char *dst, const char *src, size_t n) LUMO_NOEXCEPT;
/* Appends `src` to the text in `dst` so that the whole stays within n bytes,
 * terminator included, zero-filling the bytes after it up to dst[n - 1];
 * nothing changes when no room is left (the text already has n - 1
 * characters or more, or n is 0 or less). A null source appends nothing and
 * fills nothing. `dst` must hold a terminated text. */
LUMO_API void robust_strncat(char *dst, const char *src, int n) LUMO_NOEXCEPT;
/* Case-insensitive comparison in which null orders after every text:
 * -1 when b is null (even when a is null too), 1 when only a is null,
 * otherwise strcasecmp(a, b). */
LUMO_API int robust_strcasecmp(const char *a, const char *b) LUMO_NOEXCEPT;
/* Heap copy of `text` (not null), to be released with free; null when the
 * allocation fails. */
LUMO_API char *create_str(const char *text) LUMO_NOEXCEPT;
/* Stores in *out a heap copy of `text` without its leading and trailing
 * spaces (0x20 only) and returns its length; the caller releases it with
 * free. Neither argument may be null. An empty or all-space text gives
 * *out = NULL and 0. A text over 1024 characters prints
 * "Error: String length bigger than STRING_BUFFER_SIZE" and a newline on
 * standard output and is trimmed all the same; a trimmed part over 1024
 * characters is cut to its first 1024. A failed allocation gives *out = NULL
 * and 0. */
LUMO_API int strtrim(const char *text, char **out) LUMO_NOEXCEPT;
/* The number a "%llx" scan of `text` (not null) finds: hex, optional 0x,
 * leading white space skipped; 0 when no number is found. */
LUMO_API uint64_t convert_str_to_uint64(const char *text) LUMO_NOEXCEPT;
/* The number a "%u" scan of `text` (not null) finds: decimal, leading white
 * space skipped, a minus sign negating modulo 2^32; 0 when no number is
 * found. A number beyond 32 bits gives 4294967295, on every target. */
LUMO_API uint32_t convert_str_to_uint(const char *text) LUMO_NOEXCEPT;
/* strtol of `text` (not null) with base 0: decimal, 0x hex, leading-0
 * octal; 0 when no number is found. A number outside the int32_t range is
 * clamped to INT32_MIN or INT32_MAX, on every target. */
LUMO_API int32_t convert_str_to_int(const char *text) LUMO_NOEXCEPT;
/* Lower-cases every byte of `text` (not null) in place, by the current
 * character table. */
LUMO_API void lumo_convert_str_to_lower_case(char *text) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
