// SPDX-License-Identifier: MIT
// Command-line options of the tools, read with getopt_long so that they take
// the forms people expect: --root N and --root=N, options before or after the
// operands, "--" to end them, "-" as an operand, long options cut short
// while unambiguous.
#pragma once

#include <getopt.h>

#include <concepts>
#include <limits>
#include <string>

namespace lumo::tools {

// Starts a new scan: each scan reads its own words, whose first is the
// program's or the command's name.
void restart_options();

// How a fault names the option: bare, as lumotool writes it ("unknown option
// --x", "--root needs a value"), or quoted, as lumosh does ("unknown option
// '--x'", "option '--tree' needs a value").
enum class option_names { bare, quoted };

// The message for what getopt_long returned as `c` ('?' or ':') for the
// words `argv` under `longopts`: an unknown option, a missing value, or a
// value given to an option that takes none ("--json takes no value").
std::string option_fault(int c, char **argv, const option *longopts, option_names names = option_names::bare);

// A number option's value in the forms numbers take everywhere in the tools
// (decimal or 0x hexadecimal) within [low, high]; false when it is not one.
bool number_option(const char *text, long long low, long long high, long long &out);

// The same within the range of `T`, into a `T`.
template <std::integral T>
    requires(sizeof(T) < sizeof(long long))
bool number_option(const char *text, T &out)
{
    long long v = 0;
    if (!number_option(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
        return false;
    out = static_cast<T>(v);
    return true;
}

} // namespace lumo::tools
