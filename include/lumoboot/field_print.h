/* SPDX-License-Identifier: MIT */
/* Code: src/base/field_printers.cpp (the base layer); tests:
 * tests/base/field_printers_test.cpp. */
/* Base layer: the labelled field printers used by the record dumps. Each
 * prints "label:value " to standard output (not through the output capture,
 * not flushed); the skipping printers print nothing at all for an empty
 * value, so a dump shows only the fields that hold something. Labels must not
 * be null. */
#ifndef LUMOBOOT_FIELD_PRINT_H
#define LUMOBOOT_FIELD_PRINT_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Prints "%s:%s " (label, text); nothing when text is null or empty. */
LUMO_API void print_str(const char *label, const char *text) LUMO_NOEXCEPT;
/* Prints "%s:%d " (label, value); nothing when value is 0. */
LUMO_API void print_int(const char *label, int32_t value) LUMO_NOEXCEPT;
/* Prints "%s:%lld " (label, value as signed 64-bit); nothing when value is 0. */
LUMO_API void print_u_l_long(const char *label, uint64_t value) LUMO_NOEXCEPT;
/* Prints "%s:0x" (label), then each of the `length` bytes at `bytes` as two
 * lowercase hex digits from the last byte back to the first, then one space;
 * never skipped. A length of 0 or less prints the label, ":0x" and the space
 * (and `bytes` may then be null); otherwise `bytes` must be valid for `length`
 * bytes. Returns the result of printing the final space (EOF on an output
 * error). */
LUMO_API int print_hex_value(const char *label, const void *bytes, int32_t length) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
