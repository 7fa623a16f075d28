// SPDX-License-Identifier: MIT
// The filters after '|': they run on the whole captured output of a command.
#pragma once

#include <string>

namespace lumosh {

enum class filter_kind { none, include, exclude, begin, count, diff };

struct output_filter {
    filter_kind kind = filter_kind::none;
    std::string pattern; // include, exclude, begin: an extended regular expression
};

// The filter named by a keyword of the modifiers subtree ("include", ...);
// filter_kind::none for any other word.
filter_kind filter_by_name(const std::string &name);

struct filter_result {
    std::string text;  // what to print
    std::string error; // a bad pattern: one line, and nothing is printed
};

// Applies include, exclude, begin or count to `output` (lines end with a
// newline; a last line without one counts too). diff and none return the
// output unchanged: the caller compares it with the library's diff.
filter_result apply_filter(const output_filter &filter, const std::string &output);

} // namespace lumosh
