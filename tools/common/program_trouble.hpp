// SPDX-License-Identifier: MIT
// How a tool's program says that it cannot go on: one line on standard
// error, "PROGRAM: TEXT", and the trouble status; and its main, which turns
// an exception that escapes into such a line instead of an abort.
#pragma once

#include <string>

namespace lumo::tools {

// Prints "PROGRAM: TEXT" on standard error, the text escaped (names and
// arguments in it could steer the terminal); exit_trouble.
int program_trouble(const char *program, const std::string &text);

// `run(argc, argv)`, or program_trouble when it throws: "out of memory",
// or what the exception says.
int run_program(const char *program, int (*run)(int, char **), int argc, char **argv);

} // namespace lumo::tools
