// SPDX-License-Identifier: MIT
// Which extended regular expressions the output filters take. The system's
// matcher (regcomp/regexec) runs a back-reference by trying every way of
// splitting the line, and builds a counted repetition as that many copies of
// its operand, so a short pattern can run for minutes or take gigabytes. The
// filters keep what their users need (literal text, anchors, classes,
// alternation, groups, simple and counted repetition) and refuse the forms
// that cost without bound, before the matcher sees them.
#pragma once

#include <string>
#include <string_view>

namespace lumosh {

// Largest count a repetition may give ({m,n}), and largest size of the
// pattern once its counted repetitions are written out.
inline constexpr unsigned max_repetition_count = 255;
inline constexpr unsigned max_pattern_weight = 2000;

// Why the filters refuse `pattern` (one line, to follow "bad regular
// expression 'P': "); empty when they take it. Syntax errors are left to
// regcomp, which words them.
std::string pattern_refusal(std::string_view pattern);

} // namespace lumosh
