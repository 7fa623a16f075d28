/* SPDX-License-Identifier: MIT */
/* Code: src/output/config_diff*.{cpp,hpp}; tests:
 * tests/output/config_diff_*_test.cpp, tests/alloc/. */
/* Differences between two configuration texts whose lines nest by
 * indentation: each text becomes a tree of lines (two leading spaces per
 * level, everything from four spaces on being the third level), each old line
 * is paired with the first still-unpaired new sibling of the same text (so
 * order among siblings does not count, but repeats do), and every difference
 * is one line carrying a mark:
 * '-' only in the old text, '+' only in the new text, ' ' an unchanged line
 * shown because something below it changed. In each list the '-' and ' '
 * lines come first in the old text's order, then the '+' lines in the new
 * text's order; a changed line's descendants follow it.
 *
 * Common rules of the three functions:
 * - A null text counts as an empty text; the texts are only read.
 * - A line is what precedes a newline: characters after the last newline are
 *   ignored. Empty lines and lines of white space only (isspace) are skipped;
 *   a carriage return before the newline stays part of the line's text.
 * - A line indented more deeply than any line above it can hold (two spaces
 *   before any top-level line, four with no second-level line since the last
 *   top-level line) moves up one level, or to the top, and is compared there;
 *   no line is dropped. It still takes the deeper lines that follow it.
 * - Working memory is released before the function returns. When it runs
 *   out, lumo_diff and store_lumo_diff give the differences they could build:
 *   if a text could be read only in part, the differences of what was read;
 *   if the differences themselves could not all be recorded, their leading
 *   lines, in order. Nothing is reported in either case.
 * - The functions keep no state: calls on different buffers may run at the
 *   same time. */
#ifndef LUMOBOOT_DIFF_H
#define LUMOBOOT_DIFF_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Prints the differences of `old_text` and `new_text` to standard output
 * (not through the output capture), one "    %c%s\n" line each: four
 * spaces, the mark, the line's text with its own indentation. Prints nothing
 * when there are no differences. */
LUMO_API void lumo_diff(const char *old_text, const char *new_text) LUMO_NOEXCEPT;

/* Writes the differences of `old_text` and `new_text` into `out` as one
 * terminated text: each line is "\n            %c%s" (a newline, twelve
 * spaces, the mark, the text) cut to 99 characters, the next line starting
 * over the previous terminator. The text starts with a newline and has none
 * at its end. With no differences nothing is written, not even a
 * terminator. The caller provides room: 99 bytes for every line of both
 * texts plus one always suffice. A null `out` writes nothing. */
LUMO_API void store_lumo_diff(const char *old_text, const char *new_text, char *out) LUMO_NOEXCEPT;

/* 1 when `old_text` and `new_text` have no differences, 0 otherwise.
 * Answers 0 as well when memory ran out before both texts were read, since
 * sameness cannot then be known. */
LUMO_API int lumo_is_diff_same(const char *old_text, const char *new_text) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
