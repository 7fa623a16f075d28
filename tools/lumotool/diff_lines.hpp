// SPDX-License-Identifier: MIT
// The library's printed difference ("    %c%s\n" per line) read back as
// lines, and the nesting of those lines.
#pragma once

#include <string_view>
#include <vector>

namespace lumotool {

struct diff_line {
    char mark;             // ' ', '-' or '+'
    std::string_view text; // the line as it stands in its configuration
    int depth;             // 0 for a top-level line, 1 below it, 2 below that
};

// Splits the printed difference into its lines and gives each its depth in
// the difference tree. The depth follows the indentation as the library
// reads it (two spaces per level, four or more being the third level), no
// deeper than one below the line before, and under a parent that can hold
// the line: a ' ' line, or one with the same mark. A line the library moved
// up because its text had no parent at its own indentation can come out one
// level too deep when a line above it offers one.
std::vector<diff_line> read_printed_diff(std::string_view printed);

} // namespace lumotool
