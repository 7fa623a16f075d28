// SPDX-License-Identifier: MIT
// Command-line options of lumotool's commands, read with getopt_long so that
// they take the forms people expect: --root N and --root=N, options before or
// after the operands, "--" to end them, "-" as an operand.
#pragma once

#include <getopt.h>

#include <string>

namespace lumotool {

// Starts a new scan: each command scans its own words, whose first is the
// command's name.
void restart_options();

// The message for what getopt_long returned as `c` ('?' or ':') for the
// words `argv` under `longopts`: "unknown option --x", "--root needs a value",
// "--json takes no value".
std::string option_fault(int c, char **argv, const option *longopts);

// A number option's value in the forms numbers take everywhere in lumotool
// (decimal or 0x hexadecimal) within [low, high]; false when it is not one.
bool number_option(const char *text, long long low, long long high, long long &out);

} // namespace lumotool
