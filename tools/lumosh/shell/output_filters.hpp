// SPDX-License-Identifier: MIT
// The filters after '|': they run on the whole captured output of a command
// (diff on that and the command's previous output) and print what they keep.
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

// Prints `output` through the filter on standard output (lines end with a
// newline; a last line without one counts too): the lines include, exclude
// or begin keep, or their count; for diff, the library's difference lines
// from `previous`, the command's output the last time it ran (null: it has
// not run, and nothing is printed); for none, the output as it is. Returns
// why the filter cannot run (a bad pattern, one line), and then prints
// nothing; empty when it ran.
std::string print_filtered(const output_filter &filter, const std::string &output, const std::string *previous);

} // namespace lumosh
